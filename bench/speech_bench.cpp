// Time from Speak to the first audio sample handed to the sound output, for a 10-word text, with
// the real espeak-ng engine and the capture backend (no device needed). The median is reported as
// the counter median_us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/sound.h"
#include "platform/synth.h"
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
BENCHMARK(SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
