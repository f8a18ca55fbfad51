// The Help menu's pages and links, and the About window, with a stand-in for the desktop's opener
// that records what it was handed.
#include "update/help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <map>
#include <thread>

#include "../support/temp_dir.h"
#include "base/build_settings.h"
#include "base/embedded.h"
#include "core/globals.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "stand_in_opener.h"
#include "ui/headless/headless.h"
#include "ui/window.h"

namespace vc::update {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::CreateFolders(dir_ / "bin"));
    ASSERT_TRUE(fs::CreateFolders(dir_ / "run"));
    ASSERT_TRUE(opener_.Install(dir_ / "bin", dir_ / "opened"));
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
    hl::Reset();
    platform::synth::UseRecordingEngine({"en"});
    speech::SetSpeechDefaults();
    core::ResetGlobals();
  }
  void TearDown() override {
    // Runs while dir_ still exists, because members are destroyed only after TearDown; the help
    // folder lies inside it, under run.
    RemoveHelpFolder();
    hl::Reset();
  }
  // The one argument the opener was started with; "" when it was not started (within 5 s).
  std::string Opened() {
    const std::string file = dir_ / "opened";
    // The opener is a separate process, so its record may appear some time after the call under
    // test returns: up to 500 waits of 10 ms make the 5 s.
    for (int i = 0; i < 500 && !fs::Exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = fs::ReadFile(file).value_or("");
    // Each record is used up by reading it. Left in place, it would be returned at once for the
    // next page and would make NothingOpened fail.
    fs::DeleteFile(file);
    const size_t first = text.find('\n');
    if (first == std::string::npos) return "";
    std::string args = text.substr(first + 1);
    if (!args.empty() && args.back() == '\n') args.pop_back();
    return args;
  }
  bool NothingOpened() {
    // Gives a wrongly started opener time to write its record; looking at once could miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return !fs::Exists(dir_ / "opened");
  }
  vc::test::TempDir dir_;
  test::StandInOpener opener_;
};

TEST_F(HelpTest, InsidePagesGoIntoAPrivateFolderAndOutsideLinksAreHandedOver) {
  VDJKeyboardHelpHTML("FirstUse");
  const std::string opened = Opened();
  const std::string folder = HelpFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(opened, folder + "/KestroVanHelpFile.html");
  EXPECT_EQ(fs::Parent(folder), dir_.path() + "/run");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits that stat also reports. What remains must be 0700: full
  // access for the owner, none for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::string page = fs::ReadFile(opened).value_or("");
  // The two fallbacks differ on purpose: a page file that cannot be read gives "" and a missing
  // embedded page gives "-", so the two failures together cannot pass as equal.
  EXPECT_EQ(page, std::string(core::EmbeddedFile("update/first_use.html").value_or("-")));
  EXPECT_EQ(page.rfind("<html>\r\n", 0), 0u);
  // The first line feed must directly follow the first carriage return. A page with no line break
  // fails too, since npos + 1 wraps to 0.
  EXPECT_EQ(page.find("\n"), page.find("\r\n") + 1);
  for (size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', at + 1))
    ASSERT_EQ(page[at - 1], '\r') << "a line without CR at " << at;

  const struct {
    const char* page;
    const char* setting;
  } links[] = {{"SupportPage", "VOCENTRA_SUPPORT_URL"},
               {"SupportPageSpanish", "VOCENTRA_SUPPORT_URL_ES"},
               {"OneDriveRepository", "VOCENTRA_DOWNLOADS_URL"}};
  // An outside link must reach the opener as the bare address from the build settings, not as a
  // file in the help folder.
  for (const auto& l : links) {
    VDJKeyboardHelpHTML(l.page);
    EXPECT_EQ(Opened(), core::BuildSetting(l.setting)) << l.page;
  }
  // The same folder serves the next page, replacing the first; other names, in any letter case, do nothing.
  VDJKeyboardHelpHTML("KeyboardCommands");
  EXPECT_EQ(Opened(), folder + "/KestroVanHelpFile.html");
  EXPECT_EQ(fs::ReadFile(folder + "/KestroVanHelpFile.html").value_or(""),
            std::string(core::EmbeddedFile("update/keyboard_commands.html").value_or("-")));
  VDJKeyboardHelpHTML("firstuse");
  VDJKeyboardHelpHTML("Nothing");
  EXPECT_TRUE(NothingOpened());
  VDJKeyboardHelpHTML("FirstUse");
  EXPECT_EQ(Opened(), folder + "/KestroVanHelpFile.html");
  // Removal both deletes the folder on disk and makes HelpFolder return "" again.
  RemoveHelpFolder();
  EXPECT_FALSE(fs::Exists(folder));
  EXPECT_EQ(HelpFolder(), "");
}

class AboutTest : public HelpTest {
 protected:
  // The script has to be loaded before OpenAboutWindow, since the window is already closed when
  // that call returns. Each script must therefore contain a step that closes it.
  void Run(const std::string& script) {
    ui::WindowSpec main;
    main.id = 100;
    ASSERT_TRUE(ui::OpenWindow(main));
    std::string error;
    ASSERT_TRUE(hl::LoadScriptText(script, &error)) << error;
    EXPECT_EQ(OpenAboutWindow(100), 0);
    EXPECT_FALSE(ui::IsWindow(kAboutWindow));
  }
  static std::vector<std::string> Spoken() {
    std::vector<std::string> out;
    // Texts of a single space are left out, so the expectations list only real words.
    for (const auto& t : platform::synth::SpokenTexts())
      if (t != " ") out.push_back(t);
    return out;
  }
};

TEST_F(AboutTest, HeadingRowsAndNames) {
  core::G().VersionString.Set("2206212 (Test Version)");
  std::map<int, std::string> texts;
  int focus = -1;
  // Posted before Run so that it is carried out while the About window is open and its gadgets can
  // still be read. It writes to locals by reference, which works because Run returns before they
  // go out of scope.
  ui::post([&] {
    for (int id : {877, 878, 910, 879}) texts[id] = ui::GetGadgetText(id);
    focus = ui::GetActiveGadget();
  });
  Run("key 27\n");
  EXPECT_EQ(focus, kAboutClose) << "the window opens on a control with a name, not on nothing";
  // The version string brings its own parentheses and is wrapped in another pair, hence the double
  // "))" at the end.
  EXPECT_EQ(texts[877], "Kestrovan Virtual DJ Vocentra (Version 2206212 (Test Version))");
  EXPECT_EQ(texts[878], core::BuildSetting("VOCENTRA_COPYRIGHT"));
  EXPECT_EQ(texts[879], "Close");
  EXPECT_TRUE(Spoken().empty());  // opening and closing say nothing
}

TEST_F(AboutTest, CopyAndOpenUseTheBareValues) {
  const std::string email = core::BuildSetting("VOCENTRA_ABOUT_EMAIL");
  std::string lower = email;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // If the configured address were already in lower case, the checks below could not tell whether
  // the window lowers it.
  ASSERT_NE(email, lower) << "the default address should show its mixed case";
  Run("gadget 900\nkey 27\n");  // Copy on the e-mail row
  EXPECT_EQ(ui::GetClipboardText(), lower);
  EXPECT_EQ(Spoken(), std::vector<std::string>{"Copied To Clipboard."});

  struct Case {
    const char* script;
    std::string opened;
  };
  // "gadget N" alone works the control, while "gadget N focus" only moves to it and needs a key
  // step to work it. Both ways must hand over the same address.
  const Case cases[] = {
      {"gadget 899 focus\nkey 13\nkey 27\n", "mailto:" + lower},
      {"gadget 910\nkey 27\n", core::BuildSetting("VOCENTRA_DONATE_URL")},
      {"gadget 910 focus\nkey 32\nkey 27\n", core::BuildSetting("VOCENTRA_DONATE_URL")},
      {"gadget 901\nkey 27\n", core::BuildSetting("VOCENTRA_ABOUT_TWITTER_URL")},
      {"gadget 907\nkey 27\n", core::BuildSetting("VOCENTRA_ABOUT_TELEGRAM_INVITE")},
  };
  for (const Case& c : cases) {
    hl::Reset();
    Run(c.script);
    EXPECT_EQ(Opened(), c.opened) << c.script;
  }
  hl::Reset();
  Run("gadget 902\nkey 27\n");
  // The link is copied exactly as configured, unlike the e-mail address, which is lowered first.
  EXPECT_EQ(ui::GetClipboardText(), core::BuildSetting("VOCENTRA_ABOUT_TWITTER_URL"));
}

// Without a desktop opener on the search path, every page and link says so, with its address.
TEST_F(AboutTest, WithoutAnOpenerEveryPageSaysSo) {
  // An existing but empty folder as the whole search path means no opener can be found, not even
  // the one in bin.
  ASSERT_TRUE(fs::CreateFolders(dir_ / "empty"));
  ::setenv("PATH", (dir_ / "empty").c_str(), 1);
  const auto told = [](const std::string& address) {
    return vc::lang::ReplaceAll(lang::Text("LangNoDesktopOpener"), "@@", address);
  };
  struct Case {
    const char* page;
    std::string address;
  };
  // An empty address marks a page of the program's own. Its path depends on the help folder, so it
  // is worked out in the loop, after the page has been asked for.
  const Case cases[] = {{"SupportPage", core::BuildSetting("VOCENTRA_SUPPORT_URL")},
                        {"SupportPageSpanish", core::BuildSetting("VOCENTRA_SUPPORT_URL_ES")},
                        {"OneDriveRepository", core::BuildSetting("VOCENTRA_DOWNLOADS_URL")},
                        {"KeyboardCommands", ""}};
  for (const Case& c : cases) {
    hl::Reset();
    // The comparison with Spoken expects exactly one text, so each case starts with a fresh
    // recording.
    platform::synth::UseRecordingEngine({"en"});
    VDJKeyboardHelpHTML(c.page);
    const std::string address = c.address.empty() ? HelpFolder() + "/KestroVanHelpFile.html" : c.address;
    // Stops the test here when there is no box, because the next line reads the first one.
    ASSERT_EQ(hl::Boxes().size(), 1u) << c.page;
    EXPECT_EQ(hl::Boxes()[0].text, told(address)) << c.page;
    EXPECT_EQ(Spoken(), std::vector<std::string>{told(address)}) << c.page;
  }
  hl::Reset();
  // The message box appears while the About window is still open, so it is answered before key 27
  // closes the window.
  Run("gadget 910\nanswer ok\nkey 27\n");  // the donation button
  ASSERT_EQ(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].text, told(core::BuildSetting("VOCENTRA_DONATE_URL")));
  EXPECT_TRUE(NothingOpened());
}

TEST_F(AboutTest, WaysToCloseAndAFailedCopy) {
  for (const char* script : {"key 27\n", "gadget 879\n", "gadget 879 focus\nkey 13\n", "close 876\n",
                             "gadget 880 focus\nkey 13\nkey 32\nkey 27\n"}) {
    hl::Reset();
    platform::synth::ClearRecording();
    Run(script);
    // Shows that the window closed on the last step and not earlier. In the last script, keys 13
    // and 32 on gadget 880 must do nothing; had either closed the window, later steps would be
    // left over.
    EXPECT_EQ(hl::PendingSteps(), 0u) << script;
    EXPECT_TRUE(Spoken().empty()) << script;
  }
  EXPECT_TRUE(NothingOpened());
  hl::Reset();
  hl::SetClipboardFails(true);
  Run("gadget 898\nkey 27\n");
  // The loop above left the recording empty, so the failure message must be the only text.
  EXPECT_EQ(Spoken(), std::vector<std::string>{"Could not copy to the clipboard."});
  // The main window's close request closes it and still reaches the main loop.
  hl::Reset();
  Run("close 100\n");
  EXPECT_EQ(ui::WaitEvent(0).window, 100);
}

}  // namespace
}  // namespace vc::update
