// From a decoded VirtualDJ message to the text handed to the synthesizer: ProcessMidiData with the
// tagged-text announcer, the command table, the formatters and the speech layer, the synthesizer
// being the recording engine. Reported as the counters median_us and p99_us. LoadedDeckTextLogged
// is LoadedDeckText with the speech log on: the difference is what the hook costs the MIDI thread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "announcer/announcer.h"
#include "core/globals.h"
#include "link/commands.h"
#include "link/dispatch/dispatch.h"
#include "platform/clock.h"
#include "platform/synth.h"
#include "short.h"
#include "speech/speech.h"

namespace {

namespace synth = vc::platform::synth;
namespace clk = vc::platform::clock;
using Clock = std::chrono::steady_clock;

bool Prepare(benchmark::State& state) {
  clk::UseFakeClock(1'000'000);
  synth::UseRecordingEngine();
  vc::speech::SetSpeechDefaults();
  vc::core::ResetGlobals();
  vc::link::ResetDispatchState();
  vc::announcer::ResetState();
  if (!vc::speech::InitSpeech() || !vc::announcer::InitTagPattern() || !vc::link::SetupCommandData()) {
    state.SkipWithError("set-up failed");
    return false;
  }
  vc::core::G().VDJConnected = 1;
  vc::core::G().AutoVolume = 1;
  return true;
}

// Runs each message in turn; every one must reach the synthesizer. Returns the texts handed over.
std::size_t Run(benchmark::State& state, const std::string& header,
                const std::vector<std::string>& payloads) {
  std::vector<double> us;
  std::size_t i = 0, handed = 0;
  for (auto _ : state) {
    const std::string& payload = payloads[i++ % payloads.size()];
    clk::AdvanceFakeClock(5000);  // past the hold of the previous message
    synth::ClearRecording();
    auto t0 = Clock::now();
    vc::link::ProcessMidiData(header, payload, static_cast<int>(payload.size()));
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    us.push_back(seconds * 1e6);
    if (synth::SpokenTexts().empty()) {
      state.SkipWithError("nothing was spoken");
      return handed;
    }
    handed += synth::SpokenTexts().size();
  }
  if (us.empty()) return handed;
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  return handed;
}

const std::vector<std::string> kLoadedDeck = {
    "<TY:audio:><TI:Blue Monday:><AR:New Order:><BP:130.0:><KY:Am:><LE:7:29:><YR:1983:>",
    "<TY:audio:><TI:Around the World:><AR:Daft Punk:><BP:121.3:><KY:F#m:><LE:7:09:><YR:1997:>"};

void LoadedDeckText(benchmark::State& state) {
  if (!Prepare(state)) return;
  Run(state, "F0213F110701", kLoadedDeck);
}
BENCHMARK(LoadedDeckText)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(vc::bench::Iterations(20000));

// The same with VOCENTRA_SPEECH_LOG on; every handed text must have its line in the log.
void LoadedDeckTextLogged(benchmark::State& state) {
  const std::string log = vc::bench::NewLogFile("vc-dispatch-bench-log-");
  if (log.empty()) {
    state.SkipWithError("no log file");
    return;
  }
  setenv("VOCENTRA_SPEECH_LOG", log.c_str(), 1);
  const bool ready = Prepare(state);  // the log opens afresh with the first text
  std::size_t handed = ready ? Run(state, "F0213F110701", kLoadedDeck) : 0;
  unsetenv("VOCENTRA_SPEECH_LOG");
  vc::speech::SetSpeechDefaults();  // writes what is buffered and closes the log
  std::ifstream in(log);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) lines += line.starts_with("{\"ms\": ");
  std::remove(log.c_str());
  if (ready && lines != handed) state.SkipWithError("a handed text has no line in the speech log");
  state.counters["log_lines"] = static_cast<double>(lines);
}
BENCHMARK(LoadedDeckTextLogged)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(vc::bench::Iterations(20000));

// The browser's songs list, the most frequent display: no time tags, so no formatter words.
void BrowserText(benchmark::State& state) {
  if (!Prepare(state)) return;
  Run(state, "F0213F110600",
      {"<SW:0:><FP:/Music/One.mp3:><PA:Songs List:><CT:12:><TY:audio:><TI:One:><AR:Artist "
       "A:><BP:128:><YR:2001:>",
       "<SW:0:><FP:/Music/Two.mp3:><PA:Songs List:><CT:12:><TY:audio:><TI:Two:><AR:Artist "
       "B:><BP:124:><YR:1999:>"});
}
BENCHMARK(BrowserText)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(vc::bench::Iterations(20000));

void CommandValue(benchmark::State& state) {
  if (!Prepare(state)) return;
  const std::string header = vc::link::CommandAt(vc::link::FindCommandByName("@DeckOneVolume@"))->sysexId;
  vc::link::ProcessMidiData(header, "0.5", 3);  // the first value is only stored
  Run(state, header, {"0.25", "0.75", "0.5"});
}
BENCHMARK(CommandValue)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(vc::bench::Iterations(20000));

}  // namespace

BENCHMARK_MAIN();
