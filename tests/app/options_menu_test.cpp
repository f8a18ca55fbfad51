// The VDJ Options item of the main window: the editor through the running frame.
#include "app/mainwindow.h"
#include "app/program.h"
#include "frame_fixture.h"
#include "language/text.h"
#include "vdj/install.h"
#include "vdj/settings.h"

namespace vc::app {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using testing::FrameTest;

class OptionsMenu : public FrameTest {
 protected:
  // One run of the program in a child process (a second start-up in one process would meet the
  // first one's single-instance lock): start-up, the main window with the script, shutdown.
  // Returns the texts of spoken that were not spoken, joined by "|", or the failure.
  std::string RunProgram(const std::string& script, std::vector<std::string> spoken = {},
                         std::vector<std::string> unspoken = {}) {
    const std::string report = home_ + "/report.txt";
    fs::DeleteFile(report);
    const pid_t pid = fork();
    if (pid == 0) {
      platform::midi::fake::AddSource("Kestrovan");
      Start();
      platform::synth::ClearRecording();
      std::string error;
      if (!hl::LoadScriptText(script + "\nclose 100\n", &error)) _exit(2);
      RunMainWindow();
      Shutdown();
      std::string missing;
      for (const auto& t : spoken)
        if (!Spoken(t)) missing += "not spoken: " + t + "|";
      for (const auto& t : unspoken)
        if (Spoken(t)) missing += "spoken: " + t + "|";
      fs::WriteFileAtomic(report, missing + "done");
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return "the run ended with status " + std::to_string(status);
    const std::string text = fs::ReadFile(report).value_or("no report");
    return text == "done" ? "" : text;
  }
  std::string Settings() { return fs::ReadFile(docs_ + "/settings.xml").value_or(""); }
};

TEST_F(OptionsMenu, HintIsSpokenOnceAcrossARestart) {
  const std::string hint = "Virtual DJ Options, Press 'F1' for any help.";
  EXPECT_EQ(RunProgram("menu 142\nkey 27", {hint, "VDJ Options window closed."}), "");
  EXPECT_EQ(RunProgram("menu 142\nkey 27", {"VDJ Options window closed."}, {hint}), "");
}

TEST_F(OptionsMenu, TalkoverChangeReachesTheMapsAndSurvivesARestart) {
  const std::string map = docs_ + "/Mappers/KEYBOARD - Performance.xml";
  EXPECT_EQ(RunProgram("answer text 55\nmenu 142\nset 564 talkoverLevel\nkey 13\nkey 27",
                       {"updated talkoverLevel to 55"}),
            "");
  // Written after the first run, which installs the program's own maps.
  fs::WriteFileAtomic(
      map, "<mapper>\r\n<map action=\"set $dmmvt 1 &amp; mic_talkover 33% 1000ms\"/>\r\n</mapper>\r\n");
  EXPECT_EQ(RunProgram("menu 142\nkey 27"), "");
  EXPECT_EQ(fs::ReadFile(map).value_or(""),
            "<mapper>\r\n<map action=\"set $dmmvt 1 &amp; mic_talkover 55% 400ms\"/>\r\n</mapper>\r\n");
}

// Users' files: the run that changes one option differs from a run that only starts and stops
// (start-up edits a few settings itself) in that option's elements only.
TEST_F(OptionsMenu, RealSettingsChangeOnlyTheChosenOption) {
  auto files = fs::ListFolder(std::string(VC_SHARED_FIXTURES) + "/settings");
  if (!files) GTEST_SKIP() << "no shared fixtures";
  for (const auto& f : *files) {
    const std::string original =
        fs::ReadFile(std::string(VC_SHARED_FIXTURES) + "/settings/" + f.name).value_or("");
    ASSERT_FALSE(original.empty()) << f.name;
    WriteSettings(original);
    fs::DeleteFile(docs_ + "/settings.bak");
    ASSERT_EQ(RunProgram(""), "") << f.name;
    const std::string baseline = Settings();

    WriteSettings(original);
    fs::DeleteFile(docs_ + "/settings.bak");
    ASSERT_EQ(RunProgram("menu 142\nset 564 autoBPMMatch\nkey 13\nset 567 smart\nkey 13\nkey 27",
                         {"updated autoBPMMatch to smart"}),
              "")
        << f.name;
    const std::string edited = Settings();
    const auto before = lang::SplitLines(baseline), after = lang::SplitLines(edited);
    ASSERT_EQ(before.size(), after.size()) << f.name;
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i] == after[i]) continue;
      ++changed;
      EXPECT_NE(after[i].find("<autoBPMMatch modified=\"yes\">smart</autoBPMMatch>"), std::string_view::npos)
          << f.name << ": " << after[i];
    }
    EXPECT_GE(changed, 1) << f.name;
  }
}

}  // namespace
}  // namespace vc::app
