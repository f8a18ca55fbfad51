/*
 * Drives the speech functions against a recording engine and a fake clock, so a test can compare
 * the exact texts and parameter calls that reach the synthesizer. Speech state belongs to the
 * process, not to a test object, so the fixture resets it before each test: clock and engine
 * first, then defaults, then initialisation. Tests that swap the engine or turn on the transcript
 * log repeat the last two steps, because those pick up the change. The log tests read back the
 * file that the speech calls wrote, one of them from a child process.
 */
#include "speech/speech.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/clock.h"
#include "platform/synth.h"

namespace vc::speech {
namespace {

namespace synth = platform::synth;
using Texts = std::vector<std::string>;

class SpeechTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::clock::UseFakeClock(50000);
    synth::UseRecordingEngine({"en", "en-us", "Mbrola"});
    SetSpeechDefaults();
    ASSERT_TRUE(InitSpeech());
    // Drops whatever initialisation sent, so tests can compare whole lists of calls instead of
    // searching in them.
    synth::ClearRecording();
  }
  void TearDown() override { platform::clock::UseRealClock(); }
};

TEST_F(SpeechTest, CollectedTextsAreSpokenInFrontOfTheNext) {
  // Collected texts are joined without a separator, and the mode word matches in either case.
  Speak("A", "WaitForNext");
  Speak("B", "WAITFORNEXT");
  EXPECT_TRUE(synth::SpokenTexts().empty());
  EXPECT_EQ(GetPendingSpeech(), "AB");
  Speak("C", "");
  EXPECT_EQ(synth::SpokenTexts(), Texts{"ABC"});
  EXPECT_EQ(GetPendingSpeech(), "");
  // A mode that is not recognised speaks at once, just as an empty one does.
  Speak("D", "other mode");
  EXPECT_EQ(synth::SpokenTexts(), (Texts{"ABC", "D"}));
}

// Ten connects without a text between them: one bounded utterance, its newest part whole.
TEST_F(SpeechTest, CollectedTextsKeepOnlyTheNewest) {
  const std::string connect = "Connected to Virtual DJ. Using AccessKeysKeyboard Layout.. ";
  // Each round adds 59 + 2 + 1 + 1 = 63 bytes, 630 in all. The é takes two bytes in UTF-8, so
  // trimming by bytes alone could split it.
  for (int i = 0; i < 10; ++i) Speak(connect + "é" + std::to_string(i) + " ", "waitfornext");
  const std::string pending = GetPendingSpeech();
  EXPECT_LE(pending.size(), kMaxPendingSpeech);
  // Trimming may not fall 60 bytes or more below the limit, which is less than one 63-byte round.
  EXPECT_GT(pending.size(), kMaxPendingSpeech - 60);
  EXPECT_TRUE(pending.ends_with(connect + "é9 "));
  EXPECT_NE(pending.front(), ' ');
  // UTF-8 continuation bytes look like 10xxxxxx. The é is C3 A9: A9 & C0 gives 80 and would fail,
  // C3 & C0 gives C0 and passes.
  EXPECT_NE(static_cast<unsigned char>(pending.front()) & 0xC0, 0x80) << "never inside a character";
  Speak("Deck 1 playing");
  ASSERT_EQ(synth::SpokenTexts().size(), 1u);
  // The limit covers the collected part only; the new text follows it whole.
  EXPECT_EQ(synth::SpokenTexts()[0], pending + "Deck 1 playing");
  // Short collections are untouched.
  Speak("A", "waitfornext");
  EXPECT_EQ(GetPendingSpeech(), "A");
}

TEST_F(SpeechTest, EmptyTextIsStillHandedOver) {
  Speak("");
  EXPECT_EQ(synth::SpokenTexts(), Texts{""});
}

TEST_F(SpeechTest, NoInterruptWindowAndVerbosity) {
  // Opens a window from 50000 to 58000 ms and sends nothing itself. Until it ends, even a forced
  // stop is swallowed, as the calls at 57999 show.
  StopSpeech(false, 8000);
  platform::clock::AdvanceFakeClock(7999);
  StopSpeech(true, 0);
  StopSpeech(false, 0);
  EXPECT_TRUE(synth::SpokenTexts().empty());

  // At 58000 the window is over, its end being exclusive. A stop reaches the engine as a single
  // blank.
  platform::clock::AdvanceFakeClock(1);
  StopSpeech(false, 0);
  EXPECT_EQ(synth::SpokenTexts(), Texts{" "});

  // Less verbosity silences only the unforced stop; the forced one still cuts.
  SetLessVerbosity(true);
  StopSpeech(false, 0);
  EXPECT_EQ(synth::SpokenTexts().size(), 1u);
  StopSpeech(true, 0);
  EXPECT_EQ(synth::SpokenTexts(), (Texts{" ", " "}));
}

TEST_F(SpeechTest, ShorterHoldReplacesLongerWindow) {
  StopSpeech(false, 8000);
  platform::clock::AdvanceFakeClock(3000);
  // At 53000 this moves the end from 58000 to 54000, so the latest hold wins, not the longest. A
  // stop at 53999 is swallowed and one at 54000 passes.
  StopSpeech(false, 1000);
  platform::clock::AdvanceFakeClock(999);
  StopSpeech(true, 0);
  EXPECT_TRUE(synth::SpokenTexts().empty());
  platform::clock::AdvanceFakeClock(1);
  StopSpeech(true, 0);
  EXPECT_EQ(synth::SpokenTexts(), Texts{" "});
}

TEST_F(SpeechTest, CutKeepsCollectedText) {
  Speak("A", "waitfornext");
  // The blank goes out alone; the collected "A" stays behind and leads the next spoken text.
  StopSpeech(true, 0);
  Speak("B");
  EXPECT_EQ(synth::SpokenTexts(), (Texts{" ", "AB"}));
}

// A step stands for 90 + 20 * index words per minute: 0 gives 90, 5 gives 190, 20 gives 490.
// Indexes outside 0 to 20 are refused, not clamped.
TEST_F(SpeechTest, RateStepsAndRange) {
  struct Case {
    int32_t index;
    bool ok;
    const char* call;
  };
  for (const Case& c : {Case{0, true, "rate:90"}, Case{20, true, "rate:490"}, Case{5, true, "rate:190"},
                        Case{21, false, nullptr}, Case{-1, false, nullptr}}) {
    SCOPED_TRACE(c.index);
    synth::ClearRecording();
    // Starts from a known step, so a refused index can be seen to leave 3 in place. The second
    // clear removes this call's own record.
    SetSpeechRate(3);
    synth::ClearRecording();
    EXPECT_EQ(SetSpeechRate(c.index), c.ok);
    EXPECT_EQ(synth::RecordedCalls(), c.call ? Texts{c.call} : Texts{});
    EXPECT_EQ(GetSpeechRate(), c.ok ? c.index : 3);
  }
}

TEST_F(SpeechTest, OwnRateIsNoStepAndLeavesTheStepAlone) {
  EXPECT_EQ(GetSpeechRate(), 0);  // the engine's own 175 wpm is no table value
  ASSERT_TRUE(SpeechRateUp(1));   // so the stepper still starts from step 5
  // Step 6: 90 + 6 * 20 = 210.
  EXPECT_EQ(synth::RecordedCalls(), Texts{"rate:210"});
}

TEST_F(SpeechTest, SteppersStopAtTheEnds) {
  SetSpeechRate(20);
  synth::ClearRecording();
  EXPECT_FALSE(SpeechRateUp(1));
  EXPECT_TRUE(synth::RecordedCalls().empty());
  SetSpeechRate(19);
  EXPECT_TRUE(SpeechRateUp(1));
  EXPECT_EQ(synth::RecordedCalls().back(), "rate:490");
  SetSpeechRate(1);
  // Going down 5 from step 1 stops at 0 and still counts as a success because the step moved. Only
  // a stepper already at its end returns false.
  EXPECT_TRUE(SpeechRateDown(5));
  EXPECT_EQ(GetSpeechRate(), 0);
  EXPECT_FALSE(SpeechRateDown(1));

  SetSpeechVolume(98);
  // 98 + 5 is held at 100 percent, which the engine receives as 1.
  EXPECT_TRUE(SpeechVolumeUp(5));
  EXPECT_EQ(synth::RecordedCalls().back(), "volume:1");
  EXPECT_EQ(GetSpeechVolume(), 100);
  EXPECT_FALSE(SpeechVolumeUp(1));
  SetSpeechVolume(0);
  synth::ClearRecording();
  EXPECT_FALSE(SpeechVolumeDown(1));
  EXPECT_TRUE(synth::RecordedCalls().empty());
  // A huge step saturates rather than overflowing.
  EXPECT_TRUE(SpeechVolumeUp(std::numeric_limits<int32_t>::max()));
  EXPECT_EQ(GetSpeechVolume(), 100);
}

TEST_F(SpeechTest, VolumeInPercentAndRange) {
  EXPECT_TRUE(SetSpeechVolume(57));
  EXPECT_EQ(synth::RecordedCalls(), Texts{"volume:0.57"});
  EXPECT_EQ(GetSpeechVolume(), 57);
  synth::ClearRecording();
  // Out-of-range volume is refused and the old value stays, whereas pitch is clamped.
  EXPECT_FALSE(SetSpeechVolume(101));
  EXPECT_FALSE(SetSpeechVolume(-1));
  EXPECT_TRUE(synth::RecordedCalls().empty());
  EXPECT_EQ(GetSpeechVolume(), 57);
}

TEST_F(SpeechTest, PitchIsClamped) {
  for (auto [in, out] : {std::pair{-3, 0}, {25, 20}, {13, 13}, {0, 0}, {20, 20}}) {
    SetSpeechPitch(in);
    EXPECT_EQ(GetSpeechPitch(), out) << in;
  }
  // Pitch is only stored; setting it makes no engine call.
  EXPECT_TRUE(synth::RecordedCalls().empty());
}

TEST_F(SpeechTest, VoiceSelectionIsExact) {
  EXPECT_EQ(GetVoiceNames(), (Texts{"en", "en-us", "Mbrola"}));
  EXPECT_TRUE(SetSpeechVoice("en-us"));
  EXPECT_EQ(GetVoiceIndex(), 1);
  EXPECT_EQ(GetVoiceName(), "en-us");
  synth::ClearRecording();
  // An empty id, another case or a mere prefix matches nothing, and a failed choice keeps the
  // current voice.
  for (const char* id : {"", "EN-US", "mbrola", "en-"}) {
    EXPECT_FALSE(SetSpeechVoice(id)) << id;
  }
  EXPECT_TRUE(synth::RecordedCalls().empty());
  EXPECT_EQ(GetVoiceIndex(), 1);
  EXPECT_EQ(GetVoiceName(), "en-us");
  EXPECT_TRUE(SetSpeechVoice("Mbrola"));
  EXPECT_EQ(synth::RecordedCalls(), Texts{"voice:Mbrola"});
}

TEST_F(SpeechTest, WithoutSynthesizerNothingIsSent) {
  synth::UseNoEngine({"v1", "v2"});
  SetSpeechDefaults();
  EXPECT_FALSE(InitSpeech());
  EXPECT_EQ(GetVoiceNames(), (Texts{"v1", "v2"}));
  // The call reports failure without an engine, yet the chosen name is still remembered.
  EXPECT_FALSE(SetSpeechVoice("v2"));
  EXPECT_EQ(GetVoiceName(), "v2");
  EXPECT_TRUE(SetSpeechRate(7));
  // The getter does not return the stored step here, so 0 does not mean that step 7 was lost.
  EXPECT_EQ(GetSpeechRate(), 0);
  EXPECT_TRUE(SpeechRateUp(1));  // from the recorded step 7
  EXPECT_TRUE(SetSpeechVolume(40));
  EXPECT_EQ(GetSpeechVolume(), 0);
  Speak("hello");
  StopSpeech(true, 0);
  EXPECT_FALSE(IsSpeaking());
  EXPECT_TRUE(synth::SpokenTexts().empty());
}

TEST_F(SpeechTest, NoVoicesInstalled) {
  synth::UseRecordingEngine({});
  SetSpeechDefaults();
  // False does not block speaking: with no voices but a working engine, texts still go out.
  EXPECT_FALSE(InitSpeech());
  EXPECT_TRUE(GetVoiceNames().empty());
  Speak("still speaks");
  EXPECT_EQ(synth::SpokenTexts(), Texts{"still speaks"});
}

TEST_F(SpeechTest, IsSpeakingFollowsTheSynthesizer) {
  EXPECT_FALSE(IsSpeaking());
  Speak("hello");
  EXPECT_TRUE(IsSpeaking());
  StopSpeech(true, 0);
  EXPECT_FALSE(IsSpeaking());
}

TEST_F(SpeechTest, FixedAnswersAndStores) {
  EXPECT_EQ(GetSpeechHandler(), "Internal");
  SetSpeechHandler("jaws");
  EXPECT_EQ(GetSpeechHandler(), "JAWS");
  EXPECT_EQ(GetSpeechHandlerName(), "internal");
  SetBraille(true);
  EXPECT_TRUE(GetBrailleFlag());
  EXPECT_FALSE(GetBraille());
  EXPECT_FALSE(ListSpeechAudioDevices());
}

TEST_F(SpeechTest, TranscriptLogHasOneJsonLinePerHandedText) {
  auto path = std::filesystem::temp_directory_path() / ("vc_speech_log_" + std::to_string(getpid()));
  std::filesystem::remove(path);
  // Must be set before the defaults and initialisation below, which open the log.
  setenv("VOCENTRA_SPEECH_LOG", path.c_str(), 1);
  SetSpeechDefaults();
  ASSERT_TRUE(InitSpeech());
  int64_t before = platform::clock::MonotonicUs();
  // Collecting writes no line; this text appears in the log joined to the next one, so three calls
  // give two lines.
  Speak("Deck \"1\"\\", "waitfornext");
  Speak("\tloaded\n");
  platform::clock::AdvanceFakeClock(250);
  StopSpeech(true, 0);
  unsetenv("VOCENTRA_SPEECH_LOG");
  SetSpeechDefaults();  // closes the log

  std::ifstream in(path);
  std::string l1, l2, l3;
  ASSERT_TRUE(std::getline(in, l1));
  ASSERT_TRUE(std::getline(in, l2));
  EXPECT_FALSE(std::getline(in, l3));
  EXPECT_TRUE(l1.starts_with("{\"ms\": 50000, \"us\": ")) << l1;
  EXPECT_TRUE(l1.ends_with(", \"text\": \"Deck \\\"1\\\"\\\\\\u0009loaded\\u000a\"}")) << l1;
  EXPECT_GE(std::stoll(l1.substr(l1.find("\"us\": ") + 6)), before);
  EXPECT_TRUE(l2.starts_with("{\"ms\": 50250, ")) << l2;
  // The recording engine still speaks the first text: the blank cuts it, and the line says so.
  EXPECT_TRUE(l2.ends_with("\"text\": \" \", \"cut\": true}")) << l2;
  std::filesystem::remove(path);
}

// The program ends with std::_Exit (no exit handlers): the line handed just before must be in the log.
TEST_F(SpeechTest, TranscriptLogKeepsTheLastLineBeforeAQuickExit) {
  auto path = std::filesystem::temp_directory_path() / ("vc_speech_exit_log_" + std::to_string(getpid()));
  std::filesystem::remove(path);
  setenv("VOCENTRA_SPEECH_LOG", path.c_str(), 1);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // Failed expectations in the child would not reach the parent, so the child only acts and the
  // parent judges by the file.
  if (pid == 0) {
    SetSpeechDefaults();
    InitSpeech();
    Speak("Refused");
    FlushSpeechLog();
    // Spoken after the flush to show that flushing leaves the log open and that later lines also
    // survive the quick exit.
    Speak("after the flush");
    std::_Exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  unsetenv("VOCENTRA_SPEECH_LOG");
  ASSERT_TRUE(WIFEXITED(status));
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find("\"text\": \"Refused\""), std::string::npos) << all;
  EXPECT_NE(all.find("\"text\": \"after the flush\""), std::string::npos) << all;
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vc::speech
