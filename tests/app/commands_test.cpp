#include <functional>

#include "app/mainwindow.h"
#include "app/program.h"
#include "frame_fixture.h"
#include "language/language.h"
#include "speech/speech.h"
#include "ui/window.h"
#include "vdj/settings.h"

namespace vc::app {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using testing::FrameTest;

struct CommandCase {
  const char* name;
  const char* script;  // headless script lines; the loop then gets a close request
  std::function<void(FrameTest&, const std::string& docs)> check;
};

class CommandTest : public FrameTest, public ::testing::WithParamInterface<CommandCase> {};

std::string Settings(const std::string& docs) { return fs::ReadFile(docs + "/settings.xml").value_or(""); }

bool Said(const std::string& text) {
  for (const auto& t : platform::synth::SpokenTexts())
    if (t == text) return true;
  return false;
}

bool BoxShown(const std::string& text) {
  for (const auto& b : hl::Boxes())
    if (b.text.find(text) != std::string::npos) return true;
  return false;
}

TEST_P(CommandTest, RunsItsAction) {
  const CommandCase& c = GetParam();
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  platform::synth::ClearRecording();
  std::string error;
  ASSERT_TRUE(hl::LoadScriptText(std::string(c.script) + "\nclose 100\n", &error)) << error;
  RunMainWindow();
  c.check(*this, docs_);
  Shutdown();
}

const CommandCase kCases[] = {
    {"VerbosityToggles", "key 200\nkey 200",
     [](FrameTest&, const std::string&) {
       EXPECT_TRUE(Said("More Speech Verbosity."));
       EXPECT_TRUE(Said("Less Speech Verbosity."));
       EXPECT_FALSE(speech::GetLessVerbosity());
     }},
    {"ExampleSpeech", "key 115",
     [](FrameTest&, const std::string&) { EXPECT_TRUE(Said(lang::Text("LangExampleSpeech"))); }},
    {"StatusSpoken", "key 57",
     [](FrameTest&, const std::string&) {
       bool found = false;
       for (const auto& t : platform::synth::SpokenTexts())
         found = found || t.rfind("When you start virtual DJ.\r\n", 0) == 0;
       EXPECT_TRUE(found);
     }},
    {"InstallationReportWindow", "key 105\nclose",
     [](FrameTest&, const std::string&) {
       // The window opened with the report's title and was closed again.
       std::string log = fs::ReadFile(std::getenv("VOCENTRA_UI_LOG")).value_or("");
       EXPECT_NE(log.find("\"Information\""), std::string::npos);
       EXPECT_FALSE(ui::IsWindow(876));
     }},
    {"PopupCodeAddedToTheList", "answer text 4711\nkey 100",
     [](FrameTest&, const std::string& docs) {
       EXPECT_TRUE(vdj::VDJSettingListHas(Settings(docs), "dontShowAgain", "4711"));
     }},
    {"PopupCodeCancelledChangesNothing", "answer cancel\nkey 100",
     [](FrameTest&, const std::string& docs) {
       EXPECT_FALSE(vdj::VDJSettingListHas(Settings(docs), "dontShowAgain", "4711"));
     }},
    {"SettingByName", "answer text cueMode\nanswer text hotcue\nkey 102",
     [](FrameTest&, const std::string& docs) { EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "cueMode"), "hotcue"); }},
    {"SettingByNameUnknown", "answer text noSuchSetting\nkey 102",
     [](FrameTest&, const std::string&) {
       EXPECT_TRUE(BoxShown("Could not find a setting matching your request."));
       EXPECT_EQ(hl::Boxes().back().kind, "message");
     }},
    {"ResetDeviceMapperFilesAlsoEditsTheSettings", "menu 119",
     [](FrameTest&, const std::string& docs) {
       EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "loadSecurity"), "silent");
       EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "checkUpdates"), "no");
       EXPECT_TRUE(fs::Exists(docs + "/Devices/Kestrovan.xml"));
     }},
    {"ClearRecordFile", "answer text recordFile\nanswer text /music/set.mp3\nkey 102\nmenu 122",
     [](FrameTest&, const std::string& docs) {
       EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "recordFile"), "Not Set");
     }},
    {"CustomAccessKeysAsDefault", "answer yes\nmenu 168",
     [](FrameTest&, const std::string& docs) {
       EXPECT_NE(Settings(docs).find("KEYBOARD - CustomAccessKeys"), std::string::npos);
       EXPECT_TRUE(BoxShown(lang::Text("LangCustomKeymapInfo")));
       EXPECT_EQ(ui::GetGadgetText(id::kStatusText).find(lang::Text("LangInformation2")), std::string::npos)
           << "the status text is refreshed";
     }},
    {"AccessKeysAsDefaultAgain", "answer yes\nanswer ok\nanswer yes\nmenu 168\nmenu 120",
     [](FrameTest&, const std::string& docs) {
       EXPECT_EQ(Settings(docs).find("KEYBOARD - CustomAccessKeys"), std::string::npos);
       EXPECT_NE(ui::GetGadgetText(id::kStatusText).find(lang::Text("LangInformation2")), std::string::npos);
     }},
    {"ChangeLogFromHelp", "menu 132\nclose",
     [](FrameTest&, const std::string& docs) {
       std::string log = fs::ReadFile(docs + "/../../ui.log").value_or("");
       EXPECT_NE(log.find("\"title\":\"Change Log\",\"parent\":100"), std::string::npos) << log;
     }},
    {"DisableLoginPanel", "menu 121",
     [](FrameTest&, const std::string& docs) { EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "dontLogin"), "yes"); }},
    {"NoCustomHelpPage", "menu 170",
     [](FrameTest&, const std::string&) { EXPECT_TRUE(BoxShown(lang::Text("LangNoCustomHelp"))); }},
    {"HelpCopyOfViewKeymapRunsTheSameCommand", "menu 1170",
     [](FrameTest&, const std::string&) { EXPECT_TRUE(BoxShown(lang::Text("LangNoCustomHelp"))); }},
    {"ResetCustomTemplateAnsweredNo", "answer no\nmenu 167",
     [](FrameTest&, const std::string& docs) {
       EXPECT_TRUE(BoxShown("Are you sure you want To reset the custom accessKeys mapper"));
       EXPECT_TRUE(fs::Exists(docs + "/Mappers/KEYBOARD - CustomAccessKeys.xml"));
     }},
    {"RateSlider", "set 104 7",
     [](FrameTest&, const std::string&) {
       EXPECT_EQ(speech::GetSpeechRate(), 7);
       EXPECT_EQ(ui::GetGadgetText(id::kRateLabel), "Rate: 7");
     }},
    {"VolumeSlider", "set 106 55",
     [](FrameTest&, const std::string&) {
       EXPECT_EQ(speech::GetSpeechVolume(), 55);
       EXPECT_EQ(ui::GetGadgetText(id::kVolumeLabel), "Volume: 55");
     }},
    {"PitchSlider", "set 102 4",
     [](FrameTest&, const std::string&) { EXPECT_EQ(ui::GetGadgetText(id::kPitchLabel), "Pitch: 4"); }},
    {"VoiceList", "gadget 111 focus\nset 111 en-us",
     [](FrameTest&, const std::string&) {
       EXPECT_TRUE(Said("Voice Lists, Use Up Down Cursor Keys, to Select Voice. Current Selected Voice is en"));
       EXPECT_TRUE(Said("Voice Changed to en-us"));
       EXPECT_EQ(speech::GetVoiceName(), "en-us");
     }},
    {"TranslatorShortcutsOutsideTestMode", "key 99\nkey 108",
     [](FrameTest&, const std::string&) { EXPECT_TRUE(hl::Boxes().empty()); }},
    // From Spanish, so that staying in the start language does not pass for a switch.
    {"EnglishItemSwitchesBack", "menu 152\nmenu 153",
     [](FrameTest&, const std::string&) { EXPECT_EQ(core::G().LanguageID.Get(), "en"); }},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, CommandTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Item 158 is in the menu only while a test language file exists, so the command is run directly:
// a test language that does not load falls back to English.
TEST_F(FrameTest, UnloadableTestLanguageFallsBackToEnglish) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  RunMenuCommand(152);
  ASSERT_EQ(core::G().LanguageID.Get(), "es");
  RunMenuCommand(158);
  EXPECT_EQ(core::G().LanguageID.Get(), "en");
  Shutdown();
}

TEST_F(FrameTest, RestoreReplacesSettingsWithTheBackupAndQuitsWithoutSaving) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  std::string backup = *fs::ReadFile(docs_ + "/settings.bak");
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueMenu(118);
  RunMainWindow();  // the command itself ends the loop
  EXPECT_EQ(*fs::ReadFile(docs_ + "/settings.xml"), backup);
  EXPECT_FALSE(fs::Exists(docs_ + "/settings.bak"));
  EXPECT_FALSE(fs::Exists(docs_ + "/Mappers/KEYBOARD - AccessKeys.xml"));
  Shutdown();
  EXPECT_FALSE(fs::Exists(docs_ + "/Qantor.bin"));
}

TEST_F(FrameTest, ExitWhileVirtualDJRunsAsksFirst) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  pid_t vdj = StartVirtualDJStandIn();
  hl::QueueAnswer(ui::Answer::No);
  hl::QueueMenu(117);  // No: keeps running
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueMenu(117);  // Yes: quits
  RunMainWindow();
  Stop(vdj);
  int asked = 0;
  for (const auto& b : hl::Boxes())
    if (b.text.find("Virtual DJ is still running") != std::string::npos) ++asked;
  EXPECT_EQ(asked, 2);
  Shutdown();
}

}  // namespace
}  // namespace vc::app
