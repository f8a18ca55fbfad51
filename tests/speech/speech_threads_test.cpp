// Two threads speaking, collecting and cutting at once lose and duplicate nothing.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <thread>

#include "platform/clock.h"
#include "platform/synth.h"
#include "speech/speech.h"

namespace vc::speech {
namespace {

namespace synth = platform::synth;

TEST(SpeechThreads, ConcurrentSpeakAndStopKeepEveryText) {
  platform::clock::UseFakeClock(0);
  synth::UseRecordingEngine();
  SetSpeechDefaults();
  ASSERT_TRUE(InitSpeech());
  constexpr int kTexts = 3000;

  std::thread midi([] {
    for (int i = 0; i < kTexts; ++i) {
      Speak("P" + std::to_string(i) + ";", "WaitForNext");
      StopSpeech(true, 0);
      SpeechRateUp(1);
    }
  });
  for (int i = 0; i < kTexts; ++i) {
    Speak("A" + std::to_string(i) + ";");
    SpeechRateDown(1);
  }
  midi.join();
  Speak("END;");

  int cuts = 0;
  std::vector<std::string> pieces;
  for (const std::string& t : synth::SpokenTexts()) {
    if (t == " ") {
      ++cuts;
      continue;
    }
    std::stringstream ss(t);
    for (std::string p; std::getline(ss, p, ';');) pieces.push_back(p);
  }
  EXPECT_EQ(cuts, kTexts);
  // Every spoken piece exactly once, and each thread's pieces in the order it spoke them. Collected
  // pieces beyond the newest few hundred bytes may go (the oldest first, a cut one at the front of
  // its utterance), never the last.
  std::map<char, int> next{{'A', 0}, {'P', 0}};
  for (const std::string& p : pieces) {
    if (p == "END") continue;
    if (p[0] != 'A' && p[0] != 'P') continue;  // the cut remainder of a dropped collected piece
    const int n = std::stoi(p.substr(1));
    if (p[0] == 'A')
      ASSERT_EQ(n, next['A']++) << p;
    else
      ASSERT_GE(n, next['P']) << p;
    if (p[0] == 'P') next['P'] = n + 1;
  }
  EXPECT_EQ(next['A'], kTexts);
  EXPECT_EQ(next['P'], kTexts);
  for (const std::string& t : synth::SpokenTexts()) EXPECT_LE(t.size(), kMaxPendingSpeech + 16);
  EXPECT_EQ(pieces.back(), "END");
  EXPECT_EQ(GetPendingSpeech(), "");
  int step = GetSpeechRate();
  EXPECT_GE(step, 0);
  EXPECT_LE(step, 20);
  platform::clock::UseRealClock();
}

}  // namespace
}  // namespace vc::speech
