// Time from Speak to the first audio sample handed to the sound output, for a 10-word text, with
// the real espeak-ng engine and the capture backend (no device needed). The median is reported as
// the counter median_us. HandCutAndText: what the MIDI thread spends handing a text over as the
// message path does (the cut, a blank, then the text) to the real engine while it speaks, with the
// speech log off (0) and on (1): the difference is what the hook costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound.h"
#include "platform/synth.h"
#include "short.h"
#include "speech/speech.h"

namespace {

namespace sound = vc::platform::sound;
namespace synth = vc::platform::synth;
using Clock = std::chrono::steady_clock;

void SpeakToFirstSample(benchmark::State& state) {
  sound::UseCaptureBackend();
  synth::UseSystemEngine();
  vc::speech::SetSpeechDefaults();
  if (!vc::speech::InitSpeech()) {
    state.SkipWithError("no synthesizer");
    return;
  }
  vc::speech::SetSpeechRate(5);
  const char* kText = "Deck two loaded, tempo one hundred twenty eight, A minor.";
  std::vector<double> us;
  for (auto _ : state) {
    uint64_t before = sound::StreamSamplesWritten();
    auto t0 = Clock::now();
    vc::speech::Speak(kText);
    while (sound::StreamSamplesWritten() == before) {
    }
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    us.push_back(seconds * 1e6);
    // Let the synthesizer finish before the next round, outside the measured time.
    while (synth::IsSynthesizing()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  if (us.empty()) return;
  std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
  state.counters["median_us"] = us[us.size() / 2];
}
BENCHMARK(SpeakToFirstSample)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(vc::bench::Iterations(200));

void HandCutAndText(benchmark::State& state) {
  const bool logged = state.range(0) != 0;
  const std::string log = logged ? vc::bench::NewLogFile("vc-speech-bench-log-") : "";
  if (logged) {
    if (log.empty()) {
      state.SkipWithError("no log file");
      return;
    }
    setenv("VOCENTRA_SPEECH_LOG", log.c_str(), 1);
  }
  sound::UseCaptureBackend();
  synth::UseSystemEngine();
  vc::speech::SetSpeechDefaults();  // the log opens afresh with the first text
  if (!vc::speech::InitSpeech()) {
    unsetenv("VOCENTRA_SPEECH_LOG");
    state.SkipWithError("no synthesizer");
    return;
  }
  vc::speech::SetSpeechRate(5);
  std::vector<double> us;
  int n = 0;
  for (auto _ : state) {
    const std::string text = "Deck two loaded, track " + std::to_string(n++) + ".";
    uint64_t before = sound::StreamSamplesWritten();
    auto t0 = Clock::now();
    vc::speech::StopSpeech(true, 0);
    vc::speech::Speak(text);
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    us.push_back(seconds * 1e6);
    // Speaking when the next round cuts it, as in a set.
    while (sound::StreamSamplesWritten() == before)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  unsetenv("VOCENTRA_SPEECH_LOG");
  vc::speech::SetSpeechDefaults();  // writes what is buffered and closes the log
  if (logged) {
    std::ifstream in(log);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) lines += line.starts_with("{\"ms\": ");
    std::remove(log.c_str());
    // Each round hands two texts: the blank and the text.
    if (lines != 2 * us.size()) state.SkipWithError("a handed text has no line in the speech log");
  }
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
}
BENCHMARK(HandCutAndText)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(vc::bench::Iterations(2000));

}  // namespace

BENCHMARK_MAIN();
