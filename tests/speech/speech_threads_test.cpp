// Two threads speaking, collecting and cutting at once lose and duplicate nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// A reader of the log while the program runs (the end-to-end checks and the benches) sees every
// handed text soon, as a whole line, in the order the texts were handed over, from both threads.
TEST(SpeechThreads, TranscriptLinesReachTheFileWhileTheProgramRuns) {
  platform::clock::UseFakeClock(0);
  synth::UseRecordingEngine();
  auto path = std::filesystem::temp_directory_path() / ("vc_speech_live_" + std::to_string(getpid()));
  std::filesystem::remove(path);
  setenv("VOCENTRA_SPEECH_LOG", path.c_str(), 1);
  SetSpeechDefaults();
  ASSERT_TRUE(InitSpeech());
  constexpr int kEach = 2000;
  auto speak = [](const char* who) {
    for (int i = 0; i < kEach; ++i) Speak(std::string(who) + " " + std::to_string(i));
  };
  std::thread midi(speak, "midi");
  speak("main");
  midi.join();
  Speak("last");

  // Read without closing the log: every line arrives on its own.
  std::vector<std::string> lines;
  for (int waited = 0; waited < 10000; waited += 10) {
    lines.clear();
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() == 2 * kEach + 1 && lines.back().ends_with("\"text\": \"last\", \"cut\": true}")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  unsetenv("VOCENTRA_SPEECH_LOG");
  SetSpeechDefaults();
  ASSERT_EQ(lines.size(), 2u * kEach + 1);
  // The recording engine still speaks each text when the next comes: each one cuts.
  EXPECT_TRUE(lines.back().ends_with("\"text\": \"last\", \"cut\": true}")) << lines.back();
  int next_main = 0, next_midi = 0;
  for (const std::string& line : lines) {
    ASSERT_TRUE(line.starts_with("{\"ms\": ") && line.ends_with("}")) << line;
    const auto at = line.find("\"text\": \"");
    ASSERT_NE(at, std::string::npos) << line;
    const std::string text = line.substr(at + 9, line.find('"', at + 9) - at - 9);
    if (text.starts_with("main ")) {
      EXPECT_EQ(text, "main " + std::to_string(next_main++));
    } else if (text.starts_with("midi ")) {
      EXPECT_EQ(text, "midi " + std::to_string(next_midi++));
    }
  }
  EXPECT_EQ(next_main, kEach);
  EXPECT_EQ(next_midi, kEach);
  std::filesystem::remove(path);
  platform::clock::UseRealClock();
}

}  // namespace
}  // namespace vc::speech
