/*
 * Runs the main window's commands as a user would raise them, by key, menu item or gadget, and
 * checks what was spoken, shown in boxes and written to the settings and mapper files. Most cases
 * are rows of a table: one parameterized test starts the program, loads the row's script, runs the
 * window loop until its close request and calls the row's check before Shutdown. Commands that
 * need another setup, such as a changed settings file or a running VirtualDJ, have tests of their
 * own on the same fixture. One more test goes through the command table itself and looks for rows
 * that collide or can't be reached.
 */
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>

#include "app/mainwindow.h"
#include "app/program.h"
#include "frame_fixture.h"
#include "language/language.h"
#include "speech/speech.h"
#include "ui/window.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::app {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using testing::FrameTest;

// One row of the table. The name becomes part of the test's name, so it has to be unique and made
// of letters and digits; check runs after the loop has ended and before Shutdown.
struct CommandCase {
  const char* name;
  const char* script;  // headless script lines; the loop then gets a close request
  std::function<void(FrameTest&, const std::string& docs)> check;
};

class CommandTest : public FrameTest, public ::testing::WithParamInterface<CommandCase> {};

// A file that can't be read gives an empty text, in which a check for an expected value fails.
std::string Settings(const std::string& docs) { return fs::ReadFile(docs + "/settings.xml").value_or(""); }

// Compares the whole spoken text, whereas BoxShown is content with a part of the box's text.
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

// What a menu item did, spoken and shown, times times.
void ExpectTold(std::string_view key, int times = 1) {
  // The language text goes through LineBreaks first, as the comparison below is for the whole
  // text, line ends included.
  const std::string text = vdj::text::LineBreaks(lang::Text(key));
  int said = 0, shown = 0;
  // A match adds 1, so the counts are exact: a text told twice fails just as one not told at all.
  for (const auto& t : platform::synth::SpokenTexts()) said += t == text;
  for (const auto& b : hl::Boxes()) shown += b.text == text;
  EXPECT_EQ(said, times) << key;
  EXPECT_EQ(shown, times) << key;
}

TEST_P(CommandTest, RunsItsAction) {
  const CommandCase& c = GetParam();
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  // The start speaks too; without this its texts would count as the command's.
  platform::synth::ClearRecording();
  std::string error;
  // The close request for window 100 comes after the row's own lines and ends the loop, which
  // would otherwise wait for more input.
  ASSERT_TRUE(hl::LoadScriptText(std::string(c.script) + "\nclose 100\n", &error)) << error;
  RunMainWindow();
  // Before Shutdown, because Shutdown changes the files in the documents folder that many checks
  // read.
  c.check(*this, docs_);
  Shutdown();
}

// In a script the answers stand before the key or menu item that asks, and they are used up in the
// order in which the boxes appear.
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
       // Only the start of the text is compared: rfind with position 0 can match nowhere but at
       // the front.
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
       // A failed ASSERT leaves this function only. It keeps the index below from reading an empty
       // list, and the test still goes on to Shutdown.
       ASSERT_EQ(hl::Boxes().size(), 1u) << "the key arrived and asked";
       EXPECT_EQ(hl::Boxes()[0].answer, "cancel");
       EXPECT_FALSE(vdj::VDJSettingListHas(Settings(docs), "dontShowAgain", "4711"));
     }},
    {"SettingByName", "answer text cueMode\nanswer text hotcue\nkey 102",
     [](FrameTest&, const std::string& docs) {
       // The first answer names the setting, the second gives its new value.
       EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "cueMode"), "hotcue");
     }},
    {"SettingByNameUnknown", "answer text noSuchSetting\nkey 102",
     [](FrameTest&, const std::string&) {
       EXPECT_TRUE(BoxShown("Could not find a setting matching your request."));
       // The message is the last box, so no question for a value follows an unknown name.
       EXPECT_EQ(hl::Boxes().back().kind, "message");
     }},
    {"ResetDeviceMapperFilesAlsoEditsTheSettings", "menu 119",
     [](FrameTest&, const std::string& docs) {
       EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "loadSecurity"), "silent");
       EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "checkUpdates"), "no");
       EXPECT_TRUE(fs::Exists(docs + "/Devices/Kestrovan.xml"));
       ExpectTold("LangMapperFilesCreated");
     }},
    {"ClearRecordFile", "answer text recordFile\nanswer text /music/set.mp3\nkey 102\nmenu 122",
     [](FrameTest&, const std::string& docs) {
       // The script first sets a record file through key 102, so that menu item 122 has something
       // to clear.
       EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "recordFile"), "Not Set");
       ExpectTold("LangRecordFileCleared");
     }},
    {"ClearRecordFileAgain", "menu 122\nmenu 122",
     [](FrameTest&, const std::string& docs) {
       EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "recordFile"), "Not Set");
       ExpectTold("LangRecordFileAlreadyClear", 2);  // a fresh settings.xml names none
     }},
    {"CustomAccessKeysAsDefault", "answer yes\nmenu 168",
     [](FrameTest&, const std::string& docs) {
       EXPECT_NE(Settings(docs).find("KEYBOARD - CustomAccessKeys"), std::string::npos);
       EXPECT_TRUE(BoxShown(lang::Text("LangCustomKeymapInfo")));
       // This text stands in the status only while the default layout is in use; the next row
       // checks that it comes back.
       EXPECT_EQ(ui::GetGadgetText(id::kStatusText).find(lang::Text("LangInformation2")), std::string::npos)
           << "the status text is refreshed";
     }},
    {"AccessKeysAsDefaultAgain", "answer yes\nanswer ok\nanswer yes\nmenu 168\nmenu 120",
     [](FrameTest&, const std::string& docs) {
       // Three answers serve two commands: yes and ok for the question and the information box of
       // item 168, then yes for the question of item 120.
       EXPECT_EQ(Settings(docs).find("KEYBOARD - CustomAccessKeys"), std::string::npos);
       EXPECT_NE(ui::GetGadgetText(id::kStatusText).find(lang::Text("LangInformation2")), std::string::npos);
       ExpectTold("LangAccessKeysNowDefault");
     }},
    // The default layout already set: no question, and the item says so.
    {"AccessKeysAlreadyDefault", "menu 120",
     [](FrameTest&, const std::string& docs) {
       EXPECT_NE(Settings(docs).find("mapper=\"KEYBOARD - AccessKeys\""), std::string::npos);
       // The one box is the notice that ExpectTold looks for, which proves that no question came
       // before it.
       EXPECT_EQ(hl::Boxes().size(), 1u);
       ExpectTold("LangAccessKeysAlreadyDefault");
     }},
    {"ChangeLogFromHelp", "menu 132\nclose",
     [](FrameTest&, const std::string& docs) {
       // The window is found by its entry in the log of the interface, two folders above the
       // documents; its parent has to be 100, the main window.
       std::string log = fs::ReadFile(docs + "/../../ui.log").value_or("");
       EXPECT_NE(log.find("\"title\":\"Change Log\",\"parent\":100"), std::string::npos) << log;
     }},
    {"DisableLoginPanel", "menu 121",
     [](FrameTest&, const std::string& docs) {
       EXPECT_EQ(vdj::GetValueFromTags(Settings(docs), "dontLogin"), "yes");
       ExpectTold("LangLoginPanelDisabled");
     }},
    {"DisableLoginPanelAgain", "menu 121\nmenu 121",
     [](FrameTest&, const std::string&) {
       // Each text has to be told exactly once: the first run disables the panel, and the second
       // must say that it already is and not repeat the first notice.
       ExpectTold("LangLoginPanelDisabled");
       ExpectTold("LangLoginPanelAlreadyDisabled");
     }},
    // In a fresh home the custom map is the default one: replacing it asks first.
    {"PerformanceKeymapInstalled", "answer yes\nanswer yes\nmenu 169",
     [](FrameTest&, const std::string& docs) {
       const std::string map = fs::ReadFile(docs + "/Mappers/KEYBOARD - CustomAccessKeys.xml").value_or("");
       EXPECT_NE(map.find("(ckid)zentq(/ckid)"), std::string::npos);
       // The installed map has to name its keys with CMD+CTRL, and no CTRL+ALT key may be left in
       // it.
       EXPECT_NE(map.find("<map value=\"CMD+CTRL+A\""), std::string::npos);
       EXPECT_EQ(map.find("\"CTRL+ALT+"), std::string::npos);
       EXPECT_NE(map.find("set $dmmvt 1 &amp; mic_talkover 33% 1000ms"), std::string::npos);
       // The path is quoted because the file's name has spaces. The check needs xmllint on the
       // machine; its exit status is 0 only if the file is well-formed.
       const std::string check = "xmllint --noout '" + docs + "/Mappers/KEYBOARD - CustomAccessKeys.xml'";
       EXPECT_EQ(std::system(check.c_str()), 0);
       EXPECT_GT(fs::FileSize(docs + "/Mappers/ckmhelp.html"), 0);
       // The replaced map must have been kept as a backup, and not as an empty one.
       EXPECT_GT(fs::FileSize(docs + "/Mappers/KEYBOARD - CustomAccessKeys.before-contributed.bak"), 0);
       EXPECT_NE(Settings(docs).find("mapper=\"KEYBOARD - CustomAccessKeys\""), std::string::npos);
       EXPECT_TRUE(BoxShown(lang::Text("LangCustomKeymapInfo")));
     }},
    {"PerformanceKeymapAnsweredNo", "answer no\nmenu 169",
     [](FrameTest&, const std::string& docs) {
       const std::string map = fs::ReadFile(docs + "/Mappers/KEYBOARD - CustomAccessKeys.xml").value_or("");
       // After a no, the marker of the contributed map, its help page, the backup and the entry in
       // the settings must all be absent.
       EXPECT_EQ(map.find("zentq"), std::string::npos);
       EXPECT_FALSE(fs::Exists(docs + "/Mappers/ckmhelp.html"));
       EXPECT_FALSE(fs::Exists(docs + "/Mappers/KEYBOARD - CustomAccessKeys.before-contributed.bak"));
       EXPECT_EQ(Settings(docs).find("KEYBOARD - CustomAccessKeys"), std::string::npos);
       EXPECT_EQ(hl::Boxes().size(), 1u);  // the question only
     }},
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
       // A slider has to reach two places: the speech engine's value and the label beside it.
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
       // The focus is given before the list is changed, so this names the voice the start had
       // chosen, "en", and the next text the new one.
       EXPECT_TRUE(
           Said("Voice Lists, Use Up Down Cursor Keys, to Select Voice. Current Selected Voice is en"));
       EXPECT_TRUE(Said("Voice Changed to en-us"));
       EXPECT_EQ(speech::GetVoiceName(), "en-us");
     }},
    // Only a press starts VirtualDJ (not installed here: the error box says so); a Tab onto the
    // start buttons starts nothing.
    {"FocusOnTheStartButtonsStartsNothing", "gadget 107 focus\ngadget 107 lostfocus\ngadget 108 focus",
     [](FrameTest&, const std::string&) { EXPECT_TRUE(hl::Boxes().empty()); }},
    {"StartButtonPressed", "answer ok\ngadget 107 click",
     [](FrameTest&, const std::string&) {
#ifdef __linux__
       // The message depends on the platform the test is built for.
       EXPECT_TRUE(BoxShown("Virtual DJ cannot run on this system"));
#else
       EXPECT_TRUE(BoxShown("Virtual DJ cannot be started from here"));
#endif
     }},
    {"TranslatorShortcutsOutsideTestMode", "key 99\nkey 108",
     [](FrameTest&, const std::string&) { EXPECT_TRUE(hl::Boxes().empty()); }},
    // From Spanish, so that staying in the start language does not pass for a switch.
    {"EnglishItemSwitchesBack", "menu 152\nmenu 153",
     [](FrameTest&, const std::string&) { EXPECT_EQ(core::G().LanguageID.Get(), "en"); }},
};

// The generator takes the test's name from the row, so a failure shows the row's name in place of
// its index.
INSTANTIATE_TEST_SUITE_P(MainWindow, CommandTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A settings file without the element the item sets: nothing changes, and the item says so.
TEST_F(FrameTest, ASettingTheFileLacksIsToldNotDone) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  for (const char* key : {"dontLogin", "recordFile"}) {
    std::string text = Settings(docs_);
    // Without a closing bracket the search finds the element both with a value and in the empty
    // form.
    const std::size_t at = text.find("<" + std::string(key));
    ASSERT_NE(at, std::string::npos) << key;
    // Erases from the tag up to the line's end and keeps the line break, so the rest of the file
    // stays as it was.
    text.erase(at, text.find('\n', at) - at);
    ASSERT_TRUE(fs::WriteFileAtomic(docs_ + "/settings.xml", text));
  }
  // Taken after both elements are gone: the commands have to leave exactly this text.
  const std::string before = Settings(docs_);
  platform::synth::ClearRecording();
  std::string error;
  ASSERT_TRUE(hl::LoadScriptText("menu 121\nmenu 122\nclose 100\n", &error)) << error;
  RunMainWindow();
  // Both menu items give the same notice, one time each.
  ExpectTold("LangSettingNotInSettingsFile", 2);
  EXPECT_EQ(Settings(docs_), before);
  Shutdown();
}

// Rows that other rows or the toolkit would collide with: a number twice, a shortcut twice, a
// label without its language key, a menu item without a place.
// Starting VirtualDJ from the window rewrites the program's files first (here the start itself
// fails: the executable is not one).
TEST_F(FrameTest, StartingVirtualDJRewritesTheDeviceFilesFirst) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  // The file exists but holds no program, so the start gets as far as launching it and fails
  // there.
  ASSERT_TRUE(fs::WriteFileAtomic(home_ + "/NotVirtualDJ", "not a program"));
  vdj::state().VDJExePath = home_ + "/NotVirtualDJ";
  // Start has written this file already. It is deleted so that finding it again below proves that
  // the start command wrote it.
  ASSERT_TRUE(fs::DeleteFile(docs_ + "/Devices/Kestrovan.xml"));
  ASSERT_TRUE(hl::LoadScriptText("answer ok\nkey 50\nclose 100\n"));
  RunMainWindow();
  EXPECT_TRUE(fs::Exists(docs_ + "/Devices/Kestrovan.xml"));
  // Only the first 20 bytes of the language text have to appear in the box.
  EXPECT_TRUE(BoxShown(lang::Text("LangVDJNotStarting").substr(0, 20)));
  Shutdown();
}

// The positive control of TranslatorShortcutsOutsideTestMode: the same two keys act in test mode.
TEST_F(FrameTest, TranslatorShortcutsActInTestMode) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  // Test mode is on until a point in local time, in seconds; an hour ahead outlasts the run.
  core::G().TestModeUntil = static_cast<int32_t>(platform::clock::LocalNowSeconds() + 3600);
  // The no belongs to the question of key 108; key 99 asks for no answer and saves the language
  // file.
  ASSERT_TRUE(hl::LoadScriptText("answer no\nkey 108\nkey 99\nclose 100\n"));
  RunMainWindow();
  EXPECT_TRUE(BoxShown("You are about to enable language test mode."));
  EXPECT_TRUE(BoxShown("Current Language File Saved."));
  Shutdown();
}

TEST(MainWindowCommandTable, RowsAreConsistent) {
  // The known language keys, for checking that each menu level and label of a row can be looked
  // up.
  std::set<std::string> keys;
  for (const auto& k : lang::LanguageKeys().texts) keys.insert(k.key);
  std::set<int> ids;
  std::set<std::pair<int, unsigned>> shortcuts;
  for (const MenuCommand& c : MainWindowCommands()) {
    SCOPED_TRACE(c.id);
    // insert gives false in second when the number is already in the set, so the later of two
    // equal rows is the one reported.
    EXPECT_TRUE(ids.insert(c.id).second) << "number used twice";
    EXPECT_FALSE(c.id >= 4999 && c.id <= 5999) << "inside the toolkit's stock ids";
    EXPECT_NE(c.run, nullptr);
    // Key 0 means that the row has no shortcut. Key and modifiers count as a pair, so the same key
    // may serve again with other modifiers.
    if (c.key != 0) {
      EXPECT_TRUE(shortcuts.insert({c.key, c.modifiers}).second) << "shortcut used twice";
    }
    // Such a row has no place in a menu, so its key is the only way to raise it and must not be 0.
    // The menu checks below don't apply to it.
    if (c.presence == Presence::kShortcutOnly) {
      EXPECT_EQ(c.menu, nullptr);
      EXPECT_NE(c.key, 0) << "a command nothing can raise";
      continue;
    }
    // ASSERT and not EXPECT, since the loop below reads through this pointer.
    ASSERT_NE(c.menu, nullptr);
    ASSERT_NE(c.menu[0], nullptr);
    // The menu path is an array of language keys that ends with a null pointer, one entry for each
    // level.
    for (int level = 0; c.menu[level]; ++level) EXPECT_TRUE(keys.count(c.menu[level])) << c.menu[level];
    // A label comes either from a language key, which must be known, or from a fixed text, which
    // must then be present.
    if (c.label_key) {
      EXPECT_TRUE(keys.count(c.label_key)) << c.label_key;
    } else {
      EXPECT_NE(c.label_text, nullptr);
    }
  }
  EXPECT_EQ(FindMainWindowCommand(id::kHelpViewKeymap)->run,
            FindMainWindowCommand(id::kViewPerformanceKeymap)->run)
      << "Help's copy runs the same command";
  // A number outside the table gives a null pointer.
  EXPECT_EQ(FindMainWindowCommand(4242), nullptr);
}

// The test language item is in the menu only while a test language file exists, so the command is run
// directly: a test language that does not load falls back to English.
TEST_F(FrameTest, UnloadableTestLanguageFallsBackToEnglish) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  // Spanish comes first because the start language is English: without the change, ending in "en"
  // would not show a fallback.
  RunMenuCommand(id::kLanguageSpanish);
  ASSERT_EQ(core::G().LanguageID.Get(), "es");
  RunMenuCommand(id::kLanguageTest);
  EXPECT_EQ(core::G().LanguageID.Get(), "en");
  Shutdown();
}

TEST_F(FrameTest, RestoreReplacesSettingsWithTheBackupAndQuitsWithoutSaving) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  // Read before the command runs, because the command removes the backup.
  std::string backup = *fs::ReadFile(docs_ + "/settings.bak");
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueMenu(id::kRestoreBackupAndExit);
  RunMainWindow();  // the command itself ends the loop
  EXPECT_EQ(*fs::ReadFile(docs_ + "/settings.xml"), backup);
  EXPECT_FALSE(fs::Exists(docs_ + "/settings.bak"));
  EXPECT_FALSE(fs::Exists(docs_ + "/Mappers/KEYBOARD - AccessKeys.xml"));
  Shutdown();
  // Shutdown must not write the program's own settings file after a restore.
  EXPECT_FALSE(fs::Exists(docs_ + "/Qantor.bin"));
}

TEST_F(FrameTest, ExitWhileVirtualDJRunsAsksFirst) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  // A process that passes for a running VirtualDJ, which makes the exit command ask. It has to
  // last through both questions and is stopped after the loop.
  pid_t vdj = StartVirtualDJStandIn();
  hl::QueueAnswer(ui::Answer::No);
  hl::QueueMenu(id::kExit);  // No: keeps running
  // No close request is queued: the loop goes on after the no and is ended by this yes. Two
  // questions are therefore expected.
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueMenu(id::kExit);  // Yes: quits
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
