// The frame's parts of the audio configuration: the detected-device log written at start, and the
// main window's Ctrl+Alt+A that opens the editor.
#include <regex>

#include "../audio/ui_log.h"
#include "app/mainwindow.h"
#include "audio/audio.h"
#include "frame_fixture.h"
#include "language/language.h"

namespace vc::app {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using testing::FrameTest;

// Two device lines and one that is no device, each with a time in front and CR LF at its end. The
// log expected below drops the times and the last line and ends its lines with LF.
const char* const kReport =
    "[10:00:00] Audio device found: name=\"Speakers (Realtek)\" hardwareID:\"{s1}\"\r\n"
    "[10:00:01] Audio device found: asio=\"ASIO4ALL v2\" hardwareID:\"{a1}\"\r\n"
    "[10:00:02] Skin loaded\r\n";

class AudioConfigFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    audio::ResetState();
    platform::midi::fake::AddSource("Kestrovan");
  }
  std::string DeviceLog() const { return docs_ + "/DetectedAudioDevices.log"; }
};

// The report has to be in place before Start, which is what reads it.
TEST_F(AudioConfigFrameTest, StartWritesTheDetectedDeviceLog) {
  fs::WriteFileAtomic(docs_ + "/Log Report.txt", kReport);
  Start();
  const std::string log = fs::ReadFile(DeviceLog()).value_or("");
  // The number after LS is free, but \1 demands the same one on both lines. regex_match covers the
  // whole text, so a third line would fail it.
  const std::regex form(
      "Audio device found: name=\"Speakers \\(Realtek\\)\" hardwareID:\"\\{s1\\}\" : <LS:(\\d+):>\n"
      "Audio device found: asio=\"ASIO4ALL v2\" hardwareID:\"\\{a1\\}\" : <LS:\\1:>\n");
  EXPECT_TRUE(std::regex_match(log, form)) << log;
  EXPECT_EQ(audio::state().AudioSourceList.size(), 15u) << "the routing tables are loaded";
  Shutdown();
}

TEST_F(AudioConfigFrameTest, StartWithoutAReportLeavesAnEmptyLog) {
  Start();
  EXPECT_EQ(fs::FileSize(DeviceLog()), 0);
  Shutdown();
}

TEST_F(AudioConfigFrameTest, CtrlAltAOpensTheEditor) {
  fs::WriteFileAtomic(docs_ + "/Log Report.txt", kReport);
  Start();
  // Read after Start, so that only what the editor does can make a difference.
  const std::string before = fs::ReadFile(docs_ + "/settings.xml").value_or("");
  // Speech from the start is dropped here, so the check below hears only what follows the chord.
  platform::synth::ClearRecording();
  hl::PressKey('a', ui::kCommand | ui::kOption);
  // The queued input is used in this order: A and then Escape for the editor, and at last the
  // close request for window 100, which ends the loop.
  hl::QueueKey(97);  // A in the editor: config 1 is a safety setup
  hl::QueueKey(27);
  hl::QueueClose(100);
  RunMainWindow();
  EXPECT_EQ(audio::testing::UiLog(log_).Titles(audio::id::kEditorWindow),
            std::vector<std::string>{"VDJ Audio Configuration: Current Configuration  config 1"});
  EXPECT_TRUE(Spoken(lang::Text("LangNoProcessThisConfig")));
  EXPECT_EQ(fs::ReadFile(docs_ + "/settings.xml").value_or(""), before) << "nothing written";
  Shutdown();
}

TEST_F(AudioConfigFrameTest, WhileVirtualDJIsConnectedTheChordOnlySaysWhy) {
  fs::WriteFileAtomic(docs_ + "/Log Report.txt", kReport);
  Start();
  // Set after Start, so the program starts unconnected and only the chord meets the flag.
  core::G().VDJConnected = 1;
  hl::PressKey('a', ui::kCommand | ui::kOption);
  hl::QueueClose(100);
  RunMainWindow();
  EXPECT_TRUE(Spoken(lang::Text("LangAudioConfigVDJConnected")));
  EXPECT_TRUE(audio::testing::UiLog(log_).Titles(audio::id::kEditorWindow).empty());
  // The flag is global and is put back before Shutdown.
  core::G().VDJConnected = 0;
  Shutdown();
}

}  // namespace
}  // namespace vc::app
