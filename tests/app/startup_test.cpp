#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "app/commands.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/program.h"
#include "core/prefs_file.h"
#include "frame_fixture.h"
#include "language/language.h"
#include "language/text.h"
#include "link/midi_input.h"
#include "platform/sound.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "ui/headless/headless.h"
#include "ui/window.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::app {
namespace {
namespace fs = platform::fs;
using testing::FrameTest;

std::string ReadAll(const std::string& path) { return fs::ReadFile(path).value_or(""); }

int CountItems(const std::string& outline) {
  int n = 0;
  std::istringstream in(outline);
  for (std::string line; std::getline(in, line);)
    if (line.find('[') != std::string::npos && line.find(']') != std::string::npos) ++n;
  return n;
}

class StartUpTest : public FrameTest {};

TEST_F(StartUpTest, NormalStartWritesTheDeviceFilesSpeaksAndShutsDownInOrder) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  EXPECT_TRUE(fs::Exists(docs_ + "/Devices/Kestrovan.xml"));
  EXPECT_TRUE(fs::Exists(docs_ + "/Mappers/Kestrovan.xml"));
  EXPECT_TRUE(fs::Exists(docs_ + "/Mappers/KEYBOARD - AccessKeys.xml"));
  EXPECT_TRUE(platform::midi::fake::IsOpen("Kestrovan"));
  EXPECT_TRUE(Spoken("Please wait, Checking For Updates"));

  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  EXPECT_TRUE(Spoken("speech system ready."));
  EXPECT_EQ(ui::GetWindowTitle(id::kMainWindow), "Kestrovan VDJ Vocentra  220621");
  // No Pads folder, English, no test language: the 34 unconditional items.
  EXPECT_EQ(CountItems(ui::headless::MenuOutline(id::kMainWindow)), 34);
  EXPECT_NE(ui::GetGadgetText(id::kStatusText).find("Default Access Keys Layout"), std::string::npos);

  ASSERT_TRUE(platform::sound::PlaySound(1, 0));
  Shutdown();
  EXPECT_FALSE(platform::sound::PlaySound(0, 0)) << "the cue sounds are freed at shutdown";
  EXPECT_FALSE(platform::sound::PlaySound(1, 0));
  EXPECT_TRUE(Spoken("closing speech system."));
  EXPECT_FALSE(platform::midi::fake::IsOpen("Kestrovan"));
  EXPECT_FALSE(fs::Exists(docs_ + "/Devices/Kestrovan.xml"));
  EXPECT_FALSE(fs::Exists(docs_ + "/Mappers/Kestrovan.xml"));
  EXPECT_TRUE(fs::Exists(docs_ + "/Qantor.bin"));
}

// The whole menu bar with the Pad Pages items and Spanish support, but no test language: titles,
// submenus, order, no "&".
TEST_F(StartUpTest, MenuConditionsFollowTheirTable) {
  platform::midi::fake::AddSource("Kestrovan");
  fs::CreateFolders(docs_ + "/Pads");
  Start();
  core::G().LanguageID.Set("es");
  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  EXPECT_EQ(ui::headless::MenuOutline(id::kMainWindow), R"(File
  Exit [117]
  Restore Backup of VDJ Settings And Exit [118]
Tools
  Reset/Create Device Mapper Files [119]
  Set AccessKeys as Default Keyboardd Layout [120]
  Browser Track Information Announcement Editor. [145]
  Disable Login Panel Don't Show Login Panel For Home Users. [121]
  Clear / Reset Record File. [122]
  External Controllers >
    Import And use Custom Controller Map [124]
    Edit Custom Controller Map [174]
  Pad Pages >
    Edit Custom Pad Page [129]
    Manage Pad Pages [127]
    Quick Select Pad Pages Editor [128]
  Custom AccessKeys (for advanced users) >
    Set Custom AccessKeys as Default Keyboard Layout [168]
    Import Custom AccessKeys file [125]
    User created Custom Keyboard Maps >
      Use Grayowl Performance Keymap As Custom Keymap. [169]
      View Help and Keyboard Commands for current Custom Keymap. [170]
    Reset Custom Access Keys Mapper Template [167]
Settings
  VDJ Options [142]
  VDJ Broadcast Options [144]
  Language >
    English [153]
    Español [152]
    Deutsch [155]
    Português (Brazil) [156]
    français [157]
Sampler
  Delete All 'Record Bank' Samples [161] (disabled)
  Convert 'Record Bank' to Permanent Sample Bank [162] (disabled)
  Sample Bank Editor. [165]
  Export Sample Bank [163]
  Import Sample Bank [164]
  Sample Bank Quick Select Manager. [160]
Help
  About [131]
  List of VDJ Keyboard Commands [134]
  File Repository (Hosted on OneDrive) [172]
  Things a New User Should Know. [135]
  Support Group/Forum. [136]
  Spanish Support Group/Forum. [137]
  View Help and Keyboard Commands for current Custom Keymap. [1170]
  View change log history [132]
)");
  Shutdown();
}

TEST_F(StartUpTest, LanguageSwitchRelabelsWithoutRedecidingTheConditions) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  ui::headless::QueueMenu(id::kLanguageSpanish);
  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  ASSERT_EQ(core::G().LanguageID.Get(), "es");
  std::string outline = ui::headless::MenuOutline(id::kMainWindow);
  EXPECT_NE(outline.find(lang::Text("LangMenuExit")), std::string::npos) << outline;
  EXPECT_EQ(outline.find("[" + std::to_string(id::kSupportPageSpanish) + "]"), std::string::npos) << outline;
  EXPECT_EQ(CountItems(outline), 34);
  Shutdown();
}

TEST_F(StartUpTest, DebugLogRecordsTheStepsInOrder) {
  platform::midi::fake::AddSource("Kestrovan");
  std::string log = home_ + "/Documents/Kestrovan Debug.log";
  ASSERT_TRUE(fs::WriteFileAtomic(log, ""));
  Start();
  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  Shutdown();
  // The frame's own entries, in the order of the run (other libraries' entries may lie between).
  const char* steps[] = {"*** Debug Log Started ***\r",
                         "Init Languages.",
                         "Init VDJ Options Editor.",
                         "Init Sampler Library",
                         "Init Browser Info Editor Library",
                         "Init Catch Sound.",
                         "Check if another instance of speech software is open.",
                         "Load Settings.",
                         "Create Language Data.",
                         "Load Initial Language Data.",
                         "Check if VDJ is already Open.",
                         "Check if we have VDJ Home Docs Folder.",
                         "Get VDJ Executable Folder.",
                         "Check if Dual VDJ Installed.",
                         "Starting update check.",
                         "Setup Speech Script Commands List.",
                         "Init Midi Ports.",
                         "Check Keyboard Mapper.",
                         "Check custom keymap ID.",
                         "Load Language data for commands.",
                         "Read VDJ Setings File.",
                         "Extract Kestrovan Device files for VDJ.",
                         "Check for audio Configuration.",
                         "Open Window.",
                         "Create Menus.",
                         "Create Window components.",
                         "Enable all components.",
                         "Enter Event Loop.",
                         "Exit Event Loop.",
                         "Check if received any midi data from VDJ.",
                         "Close Midi Ports.",
                         "Close Sound Routines.",
                         "Save Current Settings.",
                         "Programe Execution exiting Normally.",
                         "Installation Information.\r"};
  std::istringstream in(ReadAll(log));
  size_t next = 0;
  for (std::string line; next < std::size(steps) && std::getline(in, line);)
    if (line == steps[next]) ++next;
  EXPECT_EQ(next, std::size(steps)) << "missing or out of order: "
                                    << steps[std::min(next, std::size(steps) - 1)];
}

// The states the two twins give the menu items and controls while VirtualDJ is connected and after.
TEST_F(StartUpTest, ConnectAndDisconnectSetTheControlStates) {
  platform::midi::fake::AddSource("Kestrovan");
  fs::CreateFolders(docs_ + "/Pads");
  fs::CreateFolders(docs_ + "/Sampler");
  ASSERT_TRUE(
      fs::WriteFileAtomic(docs_ + "/Sampler/Recordings Bank.xml", "<bank/>"));  // no Recordings folder
  Start();
  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  using namespace id;
  const int always_enabled[] = {kExit,     kAbout,       kKeyboardHelp,   kFileRepository,
                                kFirstUse, kSupportPage, kHelpViewKeymap, kChangeLog};
  const int switched[] = {
      kCreateMapperFiles,    kAccessKeysAsDefault,   kBrowserTagsEditor,     kDisableLoginPanel,
      kResetRecordSettings,  kImportControllerMap,   kControllerEditor,      kEditCustomPadPage,
      kManagePadPages,       kQuickSelectPadPages,   kCustomKeymapAsDefault, kImportCustomAccessKeys,
      kUsePerformanceKeymap, kViewPerformanceKeymap, kResetCustomKeymap,     kVDJOptions,
      kBroadcastOptions,     kLanguageEnglish,       kLanguageSpanish,       kLanguageGerman,
      kLanguagePortuguese,   kLanguageFrench,        kSamplerBankEditor,     kExportSampleBank,
      kImportSampleBank,     kSampleBankQuickSelect};
  const int conditional[] = {kRestoreBackupAndExit, kClearRecordBank, kConvertRecordBank};
  const int speech_controls[] = {id::kVoiceList, id::kPitchSlider, id::kRateSlider, id::kVolumeSlider};
  const int labels[] = {id::kVoiceLabel, id::kPitchLabel, id::kRateLabel, id::kVolumeLabel};
  auto expect_shown = [&] {
    EXPECT_TRUE(ui::IsGadgetHidden(id::kStatusText));
    for (int g : labels) EXPECT_FALSE(ui::IsGadgetHidden(g)) << g;
    for (int g : speech_controls) EXPECT_FALSE(ui::IsGadgetHidden(g)) << g;
  };
  ASSERT_FALSE(ui::headless::IsGadgetDisabled(id::kStart64));  // no executable found: created enabled

  DisableMainControls();
  for (int i : always_enabled) EXPECT_FALSE(ui::IsMenuItemDisabled(i)) << i;
  for (int i : switched) EXPECT_TRUE(ui::IsMenuItemDisabled(i)) << i;
  for (int i : conditional) EXPECT_TRUE(ui::IsMenuItemDisabled(i)) << i;
  for (int g : speech_controls) EXPECT_TRUE(ui::headless::IsGadgetDisabled(g)) << g;
  EXPECT_TRUE(ui::headless::IsGadgetDisabled(id::kStart64));
  expect_shown();

  // An empty backup and no Recordings folder keep their items disabled.
  ASSERT_TRUE(fs::WriteFileAtomic(docs_ + "/settings.bak", ""));
  EnableMainControls();
  for (int i : always_enabled) EXPECT_FALSE(ui::IsMenuItemDisabled(i)) << i;
  for (int i : switched) EXPECT_FALSE(ui::IsMenuItemDisabled(i)) << i;
  for (int i : conditional) EXPECT_TRUE(ui::IsMenuItemDisabled(i)) << i;
  for (int g : speech_controls) EXPECT_FALSE(ui::headless::IsGadgetDisabled(g)) << g;
  EXPECT_TRUE(ui::headless::IsGadgetDisabled(id::kStart64)) << "no executable: the button keeps its state";
  expect_shown();

  ASSERT_TRUE(fs::WriteFileAtomic(docs_ + "/settings.bak", "<settings/>"));
  fs::CreateFolders(docs_ + "/Sampler/Recordings");
  EnableMainControls();
  for (int i : conditional) EXPECT_FALSE(ui::IsMenuItemDisabled(i)) << i;
  fs::DeleteFile(docs_ + "/Sampler/Recordings Bank.xml");
  EnableMainControls();
  EXPECT_FALSE(ui::IsMenuItemDisabled(kClearRecordBank));
  EXPECT_TRUE(ui::IsMenuItemDisabled(kConvertRecordBank));
  Shutdown();
}

TEST_F(StartUpTest, BothInstallationsGetAStartButtonEach) {
  platform::midi::fake::AddSource("Kestrovan");
  vdj::state().system_root = home_ + "/root";
  for (std::string app :
       {home_ + "/root/Applications/VirtualDJ 81.app", home_ + "/Applications/VirtualDJ.app"}) {
    fs::CreateFolders(app + "/Contents/MacOS");
    ASSERT_TRUE(fs::WriteFileAtomic(app + "/Contents/MacOS/VirtualDJ", "#!/bin/sh\n"));
  }
  Start();
  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  EXPECT_EQ(ui::GetGadgetText(id::kStart32), "Start VDJ 32Bit");
  EXPECT_EQ(ui::GetGadgetText(id::kStart64), "Start VDJ 64Bit");
  DisableMainControls();
  EnableMainControls();
  EXPECT_FALSE(ui::headless::IsGadgetDisabled(id::kStart32));
  EXPECT_FALSE(ui::headless::IsGadgetDisabled(id::kStart64));
  Shutdown();
}

TEST_F(StartUpTest, OneInstallationGetsOneStartButton) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  EXPECT_EQ(ui::GetGadgetText(id::kStart64), "Start VDJ");
  EXPECT_FALSE(ui::IsGadget(id::kStart32));
  Shutdown();
}

// Start-up offers the program's keyboard map only when settings.xml names none of the program's maps.
class KeyboardMapOfferTest : public StartUpTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeyboardMapOfferTest, AsksOnlyForAForeignMap) {
  const std::string mapper = GetParam();
  const bool ours = mapper == "KEYBOARD - AccessKeys";
  std::string settings(vdj::DefaultVDJSettingsTemplate());
  ASSERT_NE(settings.find("mapper=\"KEYBOARD - AccessKeys\""), std::string::npos);
  WriteSettings(lang::ReplaceAll(settings, "KEYBOARD - AccessKeys", mapper));
  platform::midi::fake::AddSource("Kestrovan");
  if (!ours) ui::headless::QueueAnswer(ui::Answer::Yes);
  Start();
  bool asked = false;
  for (const auto& b : ui::headless::Boxes())
    asked = asked || b.text.find("change to the default speech keyboard layout") != std::string::npos;
  EXPECT_EQ(asked, !ours);
  EXPECT_NE(ReadAll(docs_ + "/settings.xml").find("mapper=\"KEYBOARD - AccessKeys\""), std::string::npos);
  Shutdown();
}

INSTANTIATE_TEST_SUITE_P(StartUp, KeyboardMapOfferTest,
                         ::testing::Values("KEYBOARD - AccessKeys", "KEYBOARD - Other"));

// What the stored LastVersion decides at start-up: the first run of a newer build, and the
// verbosity and warning reset for preferences older than build 210501.
struct FirstRunCase {
  const char* name;
  int32_t last_version;  // 0: no LastVersion stored
  bool first_run;
  bool old_preferences;
};

class FirstRunTest : public StartUpTest, public ::testing::WithParamInterface<FirstRunCase> {};

TEST_P(FirstRunTest, FollowsTheStoredBuildNumber) {
  const FirstRunCase& c = GetParam();
  platform::midi::fake::AddSource("Kestrovan");
  core::PrefsDocument prefs;
  prefs.SelectGroup("Speech");
  prefs.WriteNumber("LessVerbosity", 1);
  prefs.SelectGroup("VDJ Store");
  prefs.WriteNumber("WarningNotifications", 0);
  if (c.last_version != 0) prefs.WriteNumber("LastVersion", c.last_version);
  ASSERT_TRUE(fs::WriteFileAtomic(docs_ + "/Qantor.prefs", prefs.Serialize({})));
  std::string log = home_ + "/Documents/Kestrovan Debug.log";
  ASSERT_TRUE(fs::WriteFileAtomic(log, ""));
  Start();
  bool change_log = ReadAll(log_).find("\"title\":\"Change Log\"") != std::string::npos;
  EXPECT_EQ(change_log, c.first_run);
  // The first run switches the debug log off and deletes it.
  EXPECT_EQ(fs::Exists(log), !c.first_run);
  EXPECT_EQ(speech::GetLessVerbosity(), !c.old_preferences);
  EXPECT_EQ(core::G().WarningNotifications.load(), c.old_preferences ? 1 : 0);
  Shutdown();
}

const FirstRunCase kFirstRunCases[] = {
    {"PreferencesOfAnOldBuild", 200510, true, true},
    {"PreferencesOfANewerButOlderBuild", 2111121, true, false},
    {"PreferencesOfThisBuild", core::kVersionNumber, false, false},
    {"NoStoredBuild", 0, false, false},
};

INSTANTIATE_TEST_SUITE_P(StartUp, FirstRunTest, ::testing::ValuesIn(kFirstRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A write killed before its rename left its temporary: the next start takes it away.
TEST_F(StartUpTest, TemporariesOfKilledWritesAreRemovedAtStart) {
  platform::midi::fake::AddSource("Kestrovan");
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string stale = docs_ + "/settings.xml.tmp" + std::to_string(dead) + "_0";
  const std::string bank = docs_ + "/Sampler/Bank/x.xml.tmp" + std::to_string(dead) + "_3";
  const std::string other = docs_ + "/my.tmp" + std::to_string(dead) + "_notes";
  fs::CreateFolders(docs_ + "/Sampler/Bank");
  for (const auto& f : {stale, bank, other}) ASSERT_TRUE(fs::WriteFileAtomic(f, "half"));
  Start();
  EXPECT_FALSE(fs::Exists(stale));
  EXPECT_FALSE(fs::Exists(bank));
  EXPECT_TRUE(fs::Exists(other));
  Shutdown();
}

// At start-up VirtualDJ is not running: an empty settings.xml is damaged, not being rewritten.
TEST_F(StartUpTest, EmptySettingsFileIsKeptAsideAndTheDefaultWritten) {
  platform::midi::fake::AddSource("Kestrovan");
  WriteSettings("");
  Start();
  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  EXPECT_TRUE(Spoken("speech system ready."));
  EXPECT_EQ(ReadAll(docs_ + "/settings.xml"), vdj::DefaultVDJSettingsTemplate());
  EXPECT_TRUE(fs::IsFile(docs_ + "/settings.damaged.xml"));
  EXPECT_EQ(fs::FileSize(docs_ + "/settings.damaged.xml"), 0);
  Shutdown();
}

// The user protected settings.xml (mode 0444): it is never replaced, and the failed edits are told.
TEST_F(StartUpTest, ReadOnlySettingsFileIsLeftAloneAndTheFailureTold) {
  platform::midi::fake::AddSource("Kestrovan");
  std::string text(vdj::DefaultVDJSettingsTemplate());
  const std::string on = "<createMidiLog modified=\"yes\">yes</createMidiLog>";
  text.replace(text.find(on), on.size(), "<createMidiLog>no</createMidiLog>");
  WriteSettings(text);
  ASSERT_EQ(chmod((docs_ + "/settings.xml").c_str(), 0444), 0);
  Start();
  EXPECT_EQ(ReadAll(docs_ + "/settings.xml"), text);
  struct stat st {};
  ASSERT_EQ(stat((docs_ + "/settings.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  const std::string message = vdj::text::LineBreaks(lang::Text("LangSettingsNotSaved"));
  int told = 0;
  for (const auto& box : ui::headless::Boxes()) told += box.text == message;
  EXPECT_EQ(told, 1) << "the start-up edits are written, and fail, once";
  EXPECT_TRUE(Spoken(message));
  Shutdown();
}

// settings.xml kept private (0600: it holds broadcast passwords): the copies made of it at start
// are as private.
struct PrivateCopyCase {
  const char* name;
  const char* settings;  // what settings.xml holds; "" for the default text
  const char* copy;
};

class PrivateCopyTest : public StartUpTest, public ::testing::WithParamInterface<PrivateCopyCase> {};

TEST_P(PrivateCopyTest, IsAsPrivateAsTheSettingsFile) {
  platform::midi::fake::AddSource("Kestrovan");
  const PrivateCopyCase& c = GetParam();
  WriteSettings(*c.settings ? std::string(c.settings) : std::string(vdj::DefaultVDJSettingsTemplate()));
  ASSERT_EQ(chmod((docs_ + "/settings.xml").c_str(), 0600), 0);
  Start();
  struct stat st {};
  ASSERT_EQ(stat((docs_ + "/" + c.copy).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  Shutdown();
}

INSTANTIATE_TEST_SUITE_P(StartUp, PrivateCopyTest,
                         ::testing::Values(PrivateCopyCase{"Backup", "", "settings.bak"},
                                           PrivateCopyCase{"Damaged", "<settings>cut off",
                                                           "settings.damaged.xml"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Folders of VirtualDJ's folder that are links: followed into the user's own files (inside the
// home folder), refused, and said, when they lead anywhere else; a linked file is written through.
TEST_F(StartUpTest, LinkedFoldersAreWrittenOnlyInsideTheHomeFolder) {
  platform::midi::fake::AddSource("Kestrovan");
  test::TempDir elsewhere;
  const std::string synced = home_ + "/Sync";
  ASSERT_TRUE(fs::CreateFolders(synced + "/Mappers") && fs::CreateFolder(elsewhere / "Pads"));
  ASSERT_EQ(symlink((synced + "/Mappers").c_str(), (docs_ + "/Mappers").c_str()), 0);
  ASSERT_EQ(symlink((elsewhere / "Pads").c_str(), (docs_ + "/Pads").c_str()), 0);
  // settings.xml itself lives in the synced folder; the start-up's edit switches VirtualDJ's MIDI log on.
  std::string text(vdj::DefaultVDJSettingsTemplate());
  const std::string on = "<createMidiLog modified=\"yes\">yes</createMidiLog>";
  text.replace(text.find(on), on.size(), "<createMidiLog>no</createMidiLog>");
  ASSERT_TRUE(fs::WriteFileAtomic(synced + "/settings.xml", text));
  ASSERT_TRUE(fs::DeleteFile(docs_ + "/settings.xml"));
  ASSERT_EQ(symlink((synced + "/settings.xml").c_str(), (docs_ + "/settings.xml").c_str()), 0);
  Start();
  const std::string told = lang::ReplaceAll(lang::Text("LangLinkedFolderRefused"), "@@", docs_ + "/Pads");
  int shown = 0;
  for (const auto& box : ui::headless::Boxes()) shown += box.text == told;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Spoken(told));
  auto names = [](const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::ListFolder(folder).value_or(std::vector<fs::Entry>{})) out.push_back(e.name);
    return out;
  };
  EXPECT_EQ(names(elsewhere / "Pads"), std::vector<std::string>{})
      << "pad pages written outside the home folder";
  EXPECT_TRUE(fs::IsFile(synced + "/Mappers/KEYBOARD - AccessKeys.xml"));
  EXPECT_TRUE(fs::IsSymlink(docs_ + "/settings.xml"));
  // The start-up edits went through the link into the synced file.
  EXPECT_NE(ReadAll(synced + "/settings.xml").find(on), std::string::npos);
  Shutdown();
  fs::LimitLinkedFolders("", "");
}

// A quick selection rewrites VirtualDJ's files; a full or read-only disk then is a failed save
// like any other: the old files stay, the DJ hears why, and the set goes on.
TEST_F(StartUpTest, AQuickSelectionOnAFullOrReadOnlyDiskLeavesTheProgramRunning) {
  platform::midi::fake::AddSource("Kestrovan");
  for (const char* folder : {"Pads", "Sampler", "Mappers", "Devices"})
    fs::CreateFolders(docs_ + "/" + folder);
  Start();
  const std::string map = docs_ + "/Mappers/KEYBOARD - AccessKeys.xml";
  const std::string device = docs_ + "/Devices/Kestrovan.xml";
  struct Case {
    const char* name;
    const char* failed;  // the language key of the step that failed
  } cases[] = {// The device file's text does not change with a quick selection, so it is not written: on
               // the full disk too it is the keyboard map's write that fails.
               {"read-only", "LangErrorCreatingAccessKeysFile"},
               {"full", "LangErrorCreatingAccessKeysFile"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string map_before = ReadAll(map), device_before = ReadAll(device);
    ASSERT_FALSE(map_before.empty());
    ui::headless::Reset();
    platform::synth::ClearRecording();
    std::string error;
    ASSERT_TRUE(ui::headless::LoadScriptText("set 423 3\nkey 13\nset 563 dmx\nkey 13\nkey 27", &error))
        << error;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const bool full = std::string(c.name) == "full";
    if (full) {
      // The program's own start ignores the limit's signal; the disk is full after 1 KB.
      rlimit small = old;
      small.rlim_cur = 1024;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    } else {
      ASSERT_EQ(chmod(map.c_str(), 0444), 0);
    }
    RunMenuCommand(id::kQuickSelectPadPages);
    setrlimit(RLIMIT_FSIZE, &old);
    chmod(map.c_str(), 0644);
    const std::string told =
        vdj::text::LineBreaks(lang::Text(c.failed) + "^" + lang::Text("LangVDJFilesNotRenewed"));
    int shown = 0;
    for (const auto& box : ui::headless::Boxes()) shown += box.text == told;
    EXPECT_EQ(shown, 1) << LastBoxText();
    EXPECT_TRUE(Spoken(told));
    EXPECT_EQ(ReadAll(map), map_before);
    EXPECT_EQ(ReadAll(device), device_before);
    EXPECT_EQ(core::G().QuickSelectPadPages.Get()[2].value, "dmx") << "the choice itself is kept";
  }
  // The set goes on: the main window still runs, and closes as always.
  ui::headless::Reset();
  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  Shutdown();
  EXPECT_FALSE(fs::Exists(device));
}

// A full disk at exit: the preferences are not saved, and the user is told before the end.
TEST_F(StartUpTest, PreferencesThatCannotBeSavedAtExitAreTold) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 64;  // the disk is full after 64 bytes
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Shutdown();
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(fs::Exists(docs_ + "/Qantor.bin"));
  const std::string message = vdj::text::LineBreaks(lang::Text("LangPreferencesNotSaved"));
  EXPECT_EQ(LastBoxText(), message);
  EXPECT_TRUE(Spoken(message));
  EXPECT_FALSE(fs::Exists(docs_ + "/Devices/Kestrovan.xml"));
}

// The shutdown's checks: the warning when VirtualDJ was started but never connected, and the
// deletion of a large VirtualDJ log report.
struct ShutdownCase {
  const char* name;
  int64_t since_launch_ms;  // 0: VirtualDJ was not started by the program
  int connected;
  int64_t report_bytes;
  bool warned;
  bool report_deleted;
};

class ShutdownTest : public StartUpTest, public ::testing::WithParamInterface<ShutdownCase> {};

TEST_P(ShutdownTest, WarnsAndTidiesAsItsChecksSay) {
  const ShutdownCase& c = GetParam();
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  std::string report = docs_ + "/Log Report.txt";
  ASSERT_TRUE(fs::WriteFileAtomic(report, std::string(static_cast<size_t>(c.report_bytes), 'x')));
  int64_t now = platform::clock::NowMs();
  if (c.since_launch_ms > 0) core::G().ConnectTimeMs = now - c.since_launch_ms;
  core::G().VDJConnected = c.connected;
  core::G().MidiDataReceived = c.connected;
  Shutdown();
  EXPECT_EQ(Spoken("no Midi Data was received from Virtual DJ"), c.warned);
  // The warning is followed by 5 s, the closing text by 2 s.
  EXPECT_EQ(platform::clock::NowMs() - now, c.warned ? 7000 : 2000);
  EXPECT_EQ(fs::Exists(report), !c.report_deleted);
}

const ShutdownCase kShutdownCases[] = {
    {"LaunchedExactlyTenSecondsAgo", 10000, 0, 30000, false, false},
    {"LaunchedLongerAgoAndNeverConnected", 10001, 0, 30001, true, true},
    {"LaunchedAndConnected", 60000, 1, 0, false, false},
    {"NeverLaunched", 0, 0, 100, false, false},
};

INSTANTIATE_TEST_SUITE_P(Frame, ShutdownTest, ::testing::ValuesIn(kShutdownCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TestModeTitleTest : public StartUpTest, public ::testing::WithParamInterface<int64_t> {};

// The stored end of the translators' test mode, relative to now, marks the window title.
TEST_P(TestModeTitleTest, MarksTheTitleOnlyWhileItLasts) {
  platform::midi::fake::AddSource("Kestrovan");
  core::PrefsDocument prefs;
  prefs.SelectGroup("VDJ Store");
  if (GetParam() != 0) prefs.WriteNumber("TM", platform::clock::LocalNowSeconds() + GetParam());
  ASSERT_TRUE(fs::WriteFileAtomic(docs_ + "/Qantor.prefs", prefs.Serialize({})));
  Start();
  ui::headless::QueueClose(id::kMainWindow);
  RunMainWindow();
  EXPECT_EQ(ui::GetWindowTitle(id::kMainWindow), GetParam() > 0
                                                     ? "Kestrovan VDJ Vocentra  220621 (Test Version)"
                                                     : "Kestrovan VDJ Vocentra  220621");
  Shutdown();
}

INSTANTIATE_TEST_SUITE_P(StartUp, TestModeTitleTest, ::testing::Values(0, -3600, 3600));

struct Refusal {
  const char* name;
  int status;
  const char* box_text;  // "" when no box is shown
};

class RefusalTest : public StartUpTest {
 protected:
  // Runs start-up in a child process and returns its exit status; boxes are read from the UI log.
  // What the child wrote on standard error, when asked for.
  int RunChild(std::string* errors = nullptr) {
    // The sound output's thread of an earlier test may hold its lock at the moment of the fork;
    // the child would then wait for it for ever.
    platform::sound::Stop();
    const std::string err = home_ + "/stderr.txt";
    pid_t pid = fork();
    if (pid == 0) {
      if (errors) std::freopen(err.c_str(), "w", stderr);
      Start();
      _exit(99);  // start-up went through
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (errors) *errors = ReadAll(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// Run by hand without a display, the refusal says on the terminal why it stopped.
TEST_F(RefusalTest, NoVirtualBus) {
  std::string errors;
  EXPECT_EQ(RunChild(&errors), 1);
  EXPECT_NE(ReadAll(log_).find("box"), std::string::npos);
  EXPECT_FALSE(fs::Exists(docs_ + "/Devices/Kestrovan.xml"));
  EXPECT_EQ(errors.rfind("vocentra: Error: Cannot find a virtual midi port on this computer.\n\n1. ", 0), 0u)
      << errors;
  EXPECT_NE(errors.find("VOCENTRA_MIDI_API=jack"), std::string::npos) << errors;
}

// The refusal says where it looked and what was missing: the folder, or only its Languages folder.
TEST_F(RefusalTest, NoVirtualDJAtAll) {
  platform::midi::fake::AddSource("Kestrovan");
  for (bool whole_folder : {false, true}) {
    fs::DeleteFile(log_);
    fs::DeleteTree(whole_folder ? docs_ : docs_ + "/Languages");
    const std::string missing = whole_folder ? docs_ : docs_ + "/Languages";
    std::string errors;
    EXPECT_EQ(RunChild(&errors), 1);
    EXPECT_NE(ReadAll(log_).find("You need To have at least one version of Virtual DJ installed"),
              std::string::npos)
        << ReadAll(log_);
    EXPECT_NE(errors.find("Looked for Virtual DJ's documents folder: " + missing + " was not found."),
              std::string::npos)
        << errors;
    EXPECT_FALSE(fs::Exists(docs_ + "/Devices"));
  }
}

TEST_F(RefusalTest, VirtualDJInstalledButItsDataFolderMissing) {
  fs::DeleteTree(docs_ + "/Languages");
  std::string app = home_ + "/Applications/VirtualDJ.app/Contents/MacOS";
  fs::CreateFolders(app);
  fs::WriteFileAtomic(app + "/VirtualDJ", "#!/bin/sh\n");
  platform::midi::fake::AddSource("Kestrovan");
  EXPECT_EQ(RunChild(), 1);
  EXPECT_NE(ReadAll(log_).find("Cannot find VDJ Data folder"), std::string::npos) << ReadAll(log_);
  EXPECT_NE(ReadAll(log_).find(docs_ + "/Languages was not found."), std::string::npos) << ReadAll(log_);
}

// The other copy runs from another login: its XDG folders differ, the home folder is the same.
TEST_F(RefusalTest, SecondCopyGetsOnlyTheCues) {
  platform::midi::fake::AddSource("Kestrovan");
  const std::string lock = home_ + "/.local/state/vocentra/vocentra.lock";
  pid_t holder = fork();
  if (holder == 0) {
    setenv("XDG_RUNTIME_DIR", (home_ + "/other-run").c_str(), 1);
    setenv("XDG_STATE_HOME", (home_ + "/other-state").c_str(), 1);
    AcquireSingleInstanceLock();
    pause();
    _exit(0);
  }
  test::WaitForFile(lock, 1000);
  usleep(50000);
  int status = RunChild();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(ReadAll(log_).find("\"box\""), std::string::npos);

  // Killed, it holds nothing: its lock file is still there, and the next start goes through.
  Stop(holder);  // SIGKILL
  EXPECT_TRUE(fs::Exists(lock));
  EXPECT_EQ(RunChild(), 99);
}

// The key-map stage fails after the device and mapper files were written: they go on the way out.
TEST_F(RefusalTest, FailureAfterTheDeviceFilesLeavesNoneBehind) {
  platform::midi::fake::AddSource("Kestrovan");
  const std::string map = docs_ + "/Mappers/KEYBOARD - AccessKeys.xml";
  fs::CreateFolders(docs_ + "/Mappers");
  ASSERT_TRUE(fs::WriteFileAtomic(map, "the user's own"));
  ASSERT_EQ(chmod(map.c_str(), 0444), 0);  // the write fails as on a full disk
  EXPECT_EQ(RunChild(), 1);
  EXPECT_NE(ReadAll(log_).find("\"box\""), std::string::npos);
  EXPECT_FALSE(fs::Exists(docs_ + "/Devices/Kestrovan.xml"));
  EXPECT_FALSE(fs::Exists(docs_ + "/Mappers/Kestrovan.xml"));
  EXPECT_EQ(ReadAll(map), "the user's own");
}

// A settings.xml that is a link to /dev/zero, a pipe, or far too large is not read (the start once
// grew to a gigabyte, or waited for ever): the start ends with a box, also spoken, saying what was
// wrong, and the file is left as it is.
TEST_F(RefusalTest, SettingsFileOfTheWrongKindOrSizeIsRefusedWithAMessage) {
  platform::midi::fake::AddSource("Kestrovan");
  const std::string settings = docs_ + "/settings.xml";
  const std::string speech = home_ + "/speech.jsonl";
  setenv("VOCENTRA_SPEECH_LOG", speech.c_str(), 1);
  struct Case {
    const char* name;
    void (*arrange)(const std::string& path);
    const char* key;
  } cases[] = {
      {"link to /dev/zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
       "LangFileNotRegular"},
      {"pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "LangFileNotRegular"},
      {"over 64 MB",
       [](const std::string& p) {
         ASSERT_TRUE(fs::WriteFileAtomic(p, std::string(vdj::DefaultVDJSettingsTemplate())));
         ASSERT_EQ(truncate(p.c_str(), static_cast<off_t>(vdj::kMaxSettingsBytes) + 1), 0);
       },
       "LangFileTooLarge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::DeleteFile(settings);
    c.arrange(settings);
    fs::WriteFileAtomic(log_, "");
    fs::WriteFileAtomic(speech, "");
    struct stat before {};
    ASSERT_EQ(lstat(settings.c_str(), &before), 0);
    // The old reader never came back from the pipe: the alarm ends such a start.
    alarm(60);
    EXPECT_EQ(RunChild(), 1);
    alarm(0);
    const std::string message = lang::ReplaceAll(lang::Text(c.key), "@@", settings);
    EXPECT_NE(ReadAll(log_).find(message), std::string::npos) << ReadAll(log_);
    EXPECT_NE(ReadAll(speech).find(message), std::string::npos) << ReadAll(speech);
    struct stat after {};
    ASSERT_EQ(lstat(settings.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_FALSE(fs::Exists(docs_ + "/settings.damaged.xml"));
  }
  unsetenv("VOCENTRA_SPEECH_LOG");
}

TEST_F(RefusalTest, VirtualDJAlreadyRunning) {
  platform::midi::fake::AddSource("Kestrovan");
  pid_t vdj = StartVirtualDJStandIn();
  int status = RunChild();
  Stop(vdj);
  EXPECT_EQ(status, 1);
  EXPECT_NE(ReadAll(log_).find("It looks like VirtualDJ is already running."), std::string::npos)
      << ReadAll(log_);
  EXPECT_FALSE(fs::Exists(docs_ + "/Qantor.bin"));
}

}  // namespace
}  // namespace vc::app
