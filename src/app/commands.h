#pragma once
// The main window's command table: every menu item and keyboard shortcut of window 100, with its
// number, label, place in the menu bar, the rule for when it is disabled and what it runs. The menu
// bar, its relabelling, the enabling of the main controls and the dispatch all read this table.
#include <span>

namespace vc::app {

// Command numbers of the main window (the menu-event space of window 100).
namespace id {
// File
inline constexpr int kExit = 117, kRestoreBackupAndExit = 118;
// Tools
inline constexpr int kCreateMapperFiles = 119, kAccessKeysAsDefault = 120, kDisableLoginPanel = 121,
                     kResetRecordSettings = 122, kBrowserTagsEditor = 145;
inline constexpr int kImportControllerMap = 124, kControllerEditor = 174;
inline constexpr int kEditCustomPadPage = 129, kManagePadPages = 127, kQuickSelectPadPages = 128;
inline constexpr int kCustomKeymapAsDefault = 168, kImportCustomAccessKeys = 125, kUsePerformanceKeymap = 169,
                     kViewPerformanceKeymap = 170, kResetCustomKeymap = 167;
// Settings
inline constexpr int kVDJOptions = 142, kBroadcastOptions = 144;
inline constexpr int kLanguageEnglish = 153, kLanguageSpanish = 152, kLanguageGerman = 155,
                     kLanguagePortuguese = 156, kLanguageFrench = 157, kLanguageTest = 158;
// Sampler
inline constexpr int kClearRecordBank = 161, kConvertRecordBank = 162, kSamplerBankEditor = 165,
                     kExportSampleBank = 163, kImportSampleBank = 164, kSampleBankQuickSelect = 160;
// Help
inline constexpr int kAbout = 131, kKeyboardHelp = 134, kFileRepository = 172, kFirstUse = 135,
                     kSupportPage = 136, kSupportPageSpanish = 137, kChangeLog = 132;
inline constexpr int kHelpViewKeymap = 1170;  // Help's copy of item 170, same command
// Keyboard shortcuts without a menu item.
inline constexpr int kCmdReturn = 13, kCmdStart32 = 49, kCmdStart64 = 50, kCmdStatus = 57;
inline constexpr int kCmdExport = 99, kCmdPopupCode = 100, kCmdSettingByName = 102;
inline constexpr int kCmdInstallInfo = 105, kCmdImport = 108, kCmdExample = 115;
inline constexpr int kCmdVerbosity = 200;    // the V key
inline constexpr int kCmdAudioConfig = 143;  // the audio configuration editor
}  // namespace id

// Whether a command is in the menu bar, decided once when the window is set up: a later language
// switch, a Pads folder made later or the end of the test mode changes nothing until the next start.
enum class Presence {
  kAlways,
  kPadsFolder,    // Documents/VirtualDJ/Pads exists
  kTestLanguage,  // a test language file holds bytes and the translators' test mode lasts
  kSpanish,       // the language is Spanish
  kShortcutOnly,  // no menu item
};

// When an item is disabled (the main controls' two states: VirtualDJ connected or not).
enum class Enable {
  kAlways,               // never disabled
  kWhileIdle,            // disabled while VirtualDJ is connected
  kWhileIdleWithBackup,  // ... and while settings.bak holds nothing
  kWhileIdleTestFile,    // ... set only while a test language file holds bytes
  kWithRecordings,       // enabled only while idle and Sampler/Recordings exists
  kWithRecordingsBank,   // ... and "Recordings Bank.xml" holds bytes
};

struct MenuCommand {
  int id;
  // The language keys of the menu title and the submenus it sits in, ending with nullptr
  // (nullptr itself with kShortcutOnly).
  const char* const* menu;
  const char* label_key;  // the label's language key; nullptr: label_text as it stands
  const char* label_text;
  Presence presence;
  Enable enable;
  void (*run)(bool& quit);  // sets quit when the main loop is to end
  int key = 0;              // a shortcut of window 100 (0: none) and its modifiers
  unsigned modifiers = 0;
};

// The table, in menu-bar order (shortcut-only commands last).
std::span<const MenuCommand> MainWindowCommands();
// The row of a command number; nullptr when there is none.
const MenuCommand* FindMainWindowCommand(int id);

// Asks whether to quit while VirtualDJ still runs; true for Yes.
bool ConfirmQuitWhileVDJRuns();

}  // namespace vc::app
