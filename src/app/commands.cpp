/*
 * Supplies the main window's commands as one static table, together with the functions its rows
 * run. A command number leads to a row, and the row's run function is called with a quit flag,
 * which only the exit and restore rows write. The helpers ask the questions, keep the steps in
 * order and tell the outcome, while the vdj, vdjfiles, pads, sampler and update modules do the
 * work. Items that select, import or reset a keyboard map call KeyboardMapChanged afterwards, so
 * that the status text and the message path do not keep an old map name.
 */
#include "app/commands.h"

#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/program.h"
#include "audio/audio.h"
#include "base/build_settings.h"
#include "broadcast/broadcast.h"
#include "browserinfo/browserinfo.h"
#include "core/globals.h"
#include "language/language.h"
#include "language/language_io.h"
#include "language/text.h"
#include "link/dispatch/dispatch.h"
#include "pads/pads.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "sampler/sampler.h"
#include "speech/speech.h"
#include "ui/text_window.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "update/help.h"
#include "vdj/edits.h"
#include "vdj/install.h"
#include "vdj/options.h"
#include "vdj/settings.h"
#include "vdj/text.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::app {
namespace fs = platform::fs;
using core::G;
using lang::Text;

namespace {

// After a change of VirtualDJ's keyboard map: the status text and the message path's copy of the
// map's name follow it.
void KeyboardMapChanged() {
  // Passing false here uses the returned text. The status shortcut passes true and drops the
  // result, so that form is called for its effect alone.
  ui::SetGadgetText(id::kStatusText, BuildStatusInformation(false));
  link::SetCachedKeyboardMapName(vdj::GetKeyboardMapName());
}

// Stores the choice before the language is loaded. If ChangeLanguage returns false, the stored ID
// falls back to "en", so a language that could not be loaded does not stay selected.
void LanguageItem(const std::string& lang_id) {
  G().LanguageID.Set(lang_id);
  if (!ChangeLanguage(lang_id)) G().LanguageID.Set("en");
}

// Adds the typed code to VirtualDJ's dontShowAgain list. A cancelled box gives no value and an
// empty one gives "", and both leave settings.xml untouched.
void PopupCode() {
  auto answer = ui::InputBox(Text("LangDontShowAgainTitle"), Text("LangDontShowAgainMessage"), "");
  if (!answer || answer->empty()) return;
  vdj::EditVDJSettings(
      [&](std::string& text) { text = vdj::AddToVDJSettingList(text, "dontShowAgain", *answer); },
      {.longer_than = 20});
}

// Looks up one settings.xml element by a name the user types, then offers its current value as the
// preset of a second box. Two special values can come back from the lookup: "Not Available" for a
// missing element and "Not Set" for one that is there but empty.
void SettingByName() {
  auto name = ui::InputBox(Text("LangGetVDJSettingTitle"), Text("LangGetVDJSettingMessage"), "");
  if (!name || name->empty()) return;
  std::string value = vdj::GetValueFromTags("", *name);
  // Stopping here means that this command edits existing elements and does not go on to ask for
  // the value of a name that was not found.
  if (value.empty() || value == "Not Available") {
    ui::MessageBox(Text("LangError"), Text("LangNoVDJSettingFound"));
    return;
  }
  // Both texts carry "@@" as the place of the element's name, so a translation can put the name
  // wherever its grammar needs it.
  auto answer = ui::InputBox(lang::ReplaceAll(Text("LangGetVDJSettingValueTitle"), "@@", *name),
                             lang::ReplaceAll(Text("LangGetVDJSettingValueMessage"), "@@", *name), value);
  // An empty answer counts as a cancel, so an element cannot be emptied through this box.
  if (!answer || answer->empty()) return;
  // Accepting the preset of an empty element changes nothing.
  if (*answer == "Not Set" && value == "Not Set") return;
  vdj::EditVDJSettings([&](std::string& text) { text = vdj::SetValueInTags(text, *name, *answer); },
                       {.longer_than = 1000});
}

// The shortcut's row is enabled at all times, so the test mode has to be checked here, when the
// key is pressed. Nothing is imported without a Yes, and either result of the import is shown.
void ImportTestLanguage() {
  if (!TestModeActive()) return;
  std::string text =
      "You are about to enable language test mode.\r\n"
      "This is for translators to import there test language files.\r\n"
      "If you are not a translator, then select 'no'.\r\n"
      "If you would like To help With translating, Please contact me at:\r\n" +
      core::BuildSetting("VOCENTRA_TRANSLATORS_CONTACT") +
      "\r\n\r\nDo you have a test language file to import?";
  if (ui::MessageBox("WARNING!", text, ui::Buttons::YesNo) != ui::Answer::Yes) return;
  if (lang::ImportLanguageFile(1, 1))
    ui::MessageBox(
        "Language Menu",
        "In the Language menu, there will now be a language named 'test Language', Found under the "
        "settings / Language menu, this will be available next time this program is started.");
  else
    ui::MessageBox("Error", "Could not create Language Files.");
}

// Does nothing outside the test mode, for the same reason as ImportTestLanguage: the row itself is
// never disabled.
void ExportLanguage() {
  if (!TestModeActive()) return;
  lang::ExportLanguageFile();
  ui::MessageBox("", "Current Language File Saved.");
}

// Puts the saved settings.xml back, deletes the files named below from VirtualDJ's documents
// folder and asks the main loop to end. Any answer other than Yes returns before the first change
// and leaves quit as it was.
void RestoreAndQuit(bool& quit) {
  if (ui::MessageBox(Text("LangExitAndRestoreTitle"), Text("LangExitAndRestore"), ui::Buttons::YesNo) !=
      ui::Answer::Yes)
    return;
  std::string docs = vdj::state().VDJDocsPath;
  // The rename uses up the backup, so a second restore finds none until another settings.bak is
  // made. A missing, empty or one-byte backup fails the size test, and the current settings.xml
  // then stays.
  std::string bak = fs::Join(docs, "settings.bak");
  // One rename replaces settings.xml, so no moment exists without a settings file.
  if (fs::FileSize(bak) > 1) fs::Rename(bak, fs::Join(docs, "settings.xml"));
  // The deletions do not depend on the rename: they run even when there was no usable backup.
  fs::DeleteFile(fs::Join(docs, "Qantor.prefs"));
  fs::DeleteFile(fs::Join(fs::Join(docs, "Devices"), "Kestrovan.xml"));
  fs::DeleteFile(fs::Join(fs::Join(docs, "Mappers"), "Kestrovan.xml"));
  fs::DeleteFile(fs::Join(fs::Join(docs, "Mappers"), "KEYBOARD - AccessKeys.xml"));
  // Set before quit, so the flag is already there when the main loop acts on quit and the program
  // starts to close.
  G().RestoredFlag = 1;
  quit = true;
}

// What a menu item did, spoken and shown (as a failed write is told).
void Tell(std::string_view key) {
  // The line breaks are converted once, so speech and box get the same text. Speech comes first
  // because MessageBox returns only after the user has answered.
  const std::string shown = vdj::text::LineBreaks(Text(key));
  speech::Speak(shown);
  ui::MessageBox("", shown);
}

void CreateMapperFiles() {
  vdjfiles::XtractVDJFiles(1, 0);
  vdjfiles::XtractPadPages(1);
  // One read and one write, so a settings.xml that cannot be written is reported once.
  const vdj::SettingsEdit edit = vdj::ApplyVDJSettingsEdits(
      {"LoadSecurity", "CheckUpdatesOff", "Controller", "CoverFlowOff", "DontShowAgain",
       "BrowseFirstLetterOff", "showTutorials", "showTipOfTheDay", "exclusiveAudioAccess"});
  KeyboardMapChanged();
  if (edit == vdj::SettingsEdit::Written || edit == vdj::SettingsEdit::Unchanged)
    Tell("LangMapperFilesCreated");
}

// A menu item's edit of one settings.xml element, told: done, already so (the element holds what
// the edit sets), or not possible (the file has no such element); a failed write was told by the
// edit itself.
void EditAndTell(std::string_view edit_name, std::string_view key, std::string_view done_key,
                 std::string_view already_key) {
  // Unchanged has two causes that the edit does not tell apart: the element already holds the
  // value, or the file has no such element. For example, if dontLogin is missing, "dontLoginYes"
  // gives Unchanged, the second lookup gives "Not Available", and the user hears that the setting
  // is not in the file instead of that it is already disabled.
  const vdj::SettingsEdit edit = vdj::ApplyVDJSettingsEdits({edit_name});
  if (edit == vdj::SettingsEdit::Written) {
    Tell(done_key);
  } else if (edit == vdj::SettingsEdit::Unchanged) {
    // An empty text means that nothing could be read, and it is treated like a missing element, so
    // "already done" is not claimed without proof.
    const std::string settings = vdj::ReadVDJSettings(vdj::ReadMode::Quiet);
    const bool present = !settings.empty() && vdj::GetValueFromTags(settings, key) != "Not Available";
    Tell(present ? already_key : "LangSettingNotInSettingsFile");
  }
}

// Selects the AccessKeys map through the same "Controller" edit that CreateMapperFiles uses. The
// name is refreshed before the result is told, so the status text is current while the box is
// open.
void AccessKeysAsDefault() {
  const vdj::SettingsEdit edit = vdj::ApplyVDJSettingsEdits({"Controller"});
  KeyboardMapChanged();
  if (edit == vdj::SettingsEdit::Written) {
    Tell("LangAccessKeysNowDefault");
  } else if (edit == vdj::SettingsEdit::Unchanged && vdj::GetKeyboardMapName() == "AccessKeys") {
    // (Unchanged with another map: the user said no to the question, and knows.)
    Tell("LangAccessKeysAlreadyDefault");
  }
}

// Lets the user edit the browser tags and keeps the result only if it differs after filtering and
// is at least four bytes long. A filtered result of three bytes or fewer, including an empty one,
// leaves the old tags in force.
void EditBrowserTags() {
  std::string old_tags = G().BrowserTags.Get();
  std::string tags = vdjfiles::FilterBrowserTags(browserinfo::EditBrowserTags(old_tags));
  if (tags != old_tags && tags.size() > 3) {
    // XtractVDJFiles is not given the tags, so the setting has to change before the files are
    // written. Saving comes last.
    G().BrowserTags.Set(tags);
    vdjfiles::XtractVDJFiles(1, 0);
    SaveSettingsOrReport();
  }
}

// A quick selection changes what VirtualDJ's files offer: they are written again and the choice
// is stored.
void AfterQuickSelection() {
  // Both quick-selection rows call this after their window returns, without looking at a result,
  // so the files are also rewritten when nothing was changed.
  vdjfiles::XtractVDJFiles(1, 0);
  SaveSettingsOrReport();
}

// Shared by the custom keymap item and the performance keymap item. The information box appears
// whatever the edit returned.
void CustomKeymapAsDefault() {
  vdj::ChangeVDJSettings("CustomController");
  KeyboardMapChanged();
  ui::MessageBox("", Text("LangCustomKeymapInfo"));
}

// Also Help's copy of the item: one function, so both rows run the same command.
void ViewCustomKeymapHelp(bool&) {
  // The page lies in VirtualDJ's Mappers folder and may not exist. A missing or empty page leads
  // to a message instead of a blank browser window.
  std::string page = fs::Join(fs::Join(vdj::state().VDJDocsPath, "Mappers"), "ckmhelp.html");
  if (fs::FileSize(page) > 0)
    update::OpenPage(page);
  else
    ui::MessageBox("", Text("LangNoCustomHelp"));
}

// Asks first because the user's own key assignments are replaced.
void ResetCustomKeymap() {
  if (ui::MessageBox("", Text("LangRUsureUwantResetCustomAccessKeys"), ui::Buttons::YesNo) != ui::Answer::Yes)
    return;
  // The second argument is 1 here, while the other calls in this module pass 0; those calls run
  // without asking about the custom map.
  vdjfiles::XtractVDJFiles(1, 1);
  KeyboardMapChanged();
}

// Gives the Return key a meaning that depends on the focus: it starts the 64-bit or the 32-bit
// VirtualDJ when that button has the focus, and does nothing anywhere else.
void StartFocusedButton() {
  int focus = ui::GetActiveGadget();
  if (focus == id::kStart64)
    StartVirtualDJ("64");
  else if (focus == id::kStart32)
    StartVirtualDJ("32");
}

void ToggleVerbosity() {
  const bool less = !speech::GetLessVerbosity();
  speech::SetLessVerbosity(less);
  speech::Speak(Text(less ? "LangMoreVerbosity" : "LangLessVerbosity"));
}

using P = Presence;
using E = Enable;
// Places in the menu bar: the title, then the submenus.
constexpr const char* kFile[] = {"LangMenuFile", nullptr};
// Each path ends with nullptr because a row holds only a pointer and no length. Whoever walks the
// path stops at that mark, so a new path needs it too.
constexpr const char* kTools[] = {"LangMenuTools", nullptr};
constexpr const char* kController[] = {"LangMenuTools", "LangMenuController", nullptr};
constexpr const char* kPads[] = {"LangMenuTools", "LangMenuPadPages", nullptr};
constexpr const char* kCustomKeys[] = {"LangMenuTools", "LangMenuCustomKeys", nullptr};
// The deepest path, three levels: the Tools title, the custom keys submenu, and the user key maps
// submenu inside it.
constexpr const char* kUserKeyMaps[] = {"LangMenuTools", "LangMenuCustomKeys", "LangMenuUserKeyMaps",
                                        nullptr};
constexpr const char* kSettings[] = {"LangMenuSettings", nullptr};
constexpr const char* kLanguages[] = {"LangMenuSettings", "LangMenuLanguageOptions", nullptr};
constexpr const char* kSampler[] = {"LangMenuSampler", nullptr};
constexpr const char* kHelp[] = {"LangHelp", nullptr};
// A null pointer, not an empty path: a reader has to test the pointer itself before looking at its
// first entry.
constexpr const char* const* kNoMenu = nullptr;

// The fields are filled by position, and rows that leave out the last two have no shortcut. The
// lambdas capture nothing, which is what lets them convert to plain function pointers. Numbers
// must stay unique, because the lookup stops at the first match. Keys alone are not unique: 's'
// and 'i' each appear twice and differ only in their modifiers, so a shortcut must be matched on
// both.
const MenuCommand kCommands[] = {
    {id::kExit, kFile, "LangMenuExit", nullptr, P::kAlways, E::kAlways,
     [](bool& quit) { quit = !IsVirtualDJRunning() || ConfirmQuitWhileVDJRuns(); }},
    {id::kRestoreBackupAndExit, kFile, "LangMenuRestoreBackupAndExit", nullptr, P::kAlways,
     E::kWhileIdleWithBackup, [](bool& quit) { RestoreAndQuit(quit); }},

    {id::kCreateMapperFiles, kTools, "LangMenuCreateMapperFIles", nullptr, P::kAlways, E::kWhileIdle,
     [](bool&) { CreateMapperFiles(); }},
    {id::kAccessKeysAsDefault, kTools, "LangMenuSetAccessKeysDefault", nullptr, P::kAlways, E::kWhileIdle,
     [](bool&) { AccessKeysAsDefault(); }},
    {id::kBrowserTagsEditor, kTools, "LangBrowserTrackAnnounceEditor", nullptr, P::kAlways, E::kWhileIdle,
     [](bool&) { EditBrowserTags(); }},
    {id::kDisableLoginPanel, kTools, "LangMenuDisableLoginPanel", nullptr, P::kAlways, E::kWhileIdle,
     [](bool&) {
       // The first argument names the edit to apply, the second the element that is looked up when
       // the edit changes nothing.
       EditAndTell("dontLoginYes", "dontLogin", "LangLoginPanelDisabled", "LangLoginPanelAlreadyDisabled");
     }},
    {id::kResetRecordSettings, kTools, "LangMenuResetRecordingSettings", nullptr, P::kAlways, E::kWhileIdle,
     [](bool&) {
       // The edit is called ClearRecordSettings, but recordFile is the element that decides
       // between "already clear" and "not in the settings file".
       EditAndTell("ClearRecordSettings", "recordFile", "LangRecordFileCleared", "LangRecordFileAlreadyClear");
     }},
    {id::kImportControllerMap, kController, "LangMenuImportCustomControllerMap", nullptr, P::kAlways,
     E::kWhileIdle, [](bool&) { vdjfiles::ImportControllerMap(); }},
    {id::kControllerEditor, kController, "LangMenuControllerEditor", nullptr, P::kAlways, E::kWhileIdle,
     [](bool&) { vdjfiles::EditControllerMap(); }},
    {id::kEditCustomPadPage, kPads, "LangMenuEditCustomPadPage", nullptr, P::kPadsFolder, E::kWhileIdle,
     [](bool&) { pads::EditCustomPadPage(); }},
    {id::kManagePadPages, kPads, "LangMenuPadManager", nullptr, P::kPadsFolder, E::kWhileIdle,
     [](bool&) { pads::OpenPadPagesPanel(0, "manage", id::kMainWindow); }},
    {id::kQuickSelectPadPages, kPads, "LangMenuQuickSelectPadPages", nullptr, P::kPadsFolder, E::kWhileIdle,
     [](bool&) {
       // The selection must be finished before the files are written, since they are built from
       // the new choice.
       pads::EditQuickSelectPadPages();
       AfterQuickSelection();
     }},
    {id::kCustomKeymapAsDefault, kCustomKeys, "LangMenuSetCustomKeymapAsDefault", nullptr, P::kAlways,
     E::kWhileIdle, [](bool&) { CustomKeymapAsDefault(); }},
    {id::kImportCustomAccessKeys, kCustomKeys, "Langimportcustomaccesskeysfile", nullptr, P::kAlways,
     E::kWhileIdle,
     [](bool&) {
       // The name is refreshed whether or not a file was imported; with an unchanged map this sets
       // the same text again.
       vdjfiles::ImportCustomAccessKeys();
       KeyboardMapChanged();
     }},
    {id::kUsePerformanceKeymap, kUserKeyMaps, "LangMenuUsePerformanceKeymap", nullptr, P::kAlways,
     E::kWhileIdle,
     [](bool&) {
       // The custom map becomes the default only after the key map was written. Otherwise
       // settings.xml could select a map whose file was not put in place.
       if (vdjfiles::WriteContributedKeyMap("zentq")) CustomKeymapAsDefault();
     }},
    {id::kViewPerformanceKeymap, kUserKeyMaps, "LangMenuViewPerformanceKeymap", nullptr, P::kAlways,
     E::kWhileIdle, ViewCustomKeymapHelp},
    {id::kResetCustomKeymap, kCustomKeys, "LangMenuResetCustomKeymapTemplate", nullptr, P::kAlways,
     E::kWhileIdle, [](bool&) { ResetCustomKeymap(); }},

    {id::kVDJOptions, kSettings, "LangMenuVDJOptions", nullptr, P::kAlways, E::kWhileIdle,
     [](bool&) { vdj::OpenSettingsPanel(); }},
    {id::kBroadcastOptions, kSettings, "LangMenuVDJBroadcastConfiguration", nullptr, P::kAlways,
     E::kWhileIdle, [](bool&) { broadcast::OpenBroadcastSettingsPanel(); }},
    {id::kLanguageEnglish, kLanguages, nullptr, "English", P::kAlways, E::kWhileIdle,
     [](bool&) { LanguageItem("en"); }},
    {id::kLanguageSpanish, kLanguages, nullptr, "Español", P::kAlways, E::kWhileIdle,
     [](bool&) { LanguageItem("es"); }},
    {id::kLanguageGerman, kLanguages, nullptr, "Deutsch", P::kAlways, E::kWhileIdle,
     [](bool&) { LanguageItem("de"); }},
    {id::kLanguagePortuguese, kLanguages, nullptr, "Português (Brazil)", P::kAlways, E::kWhileIdle,
     [](bool&) { LanguageItem("bz"); }},
    {id::kLanguageFrench, kLanguages, nullptr, "français", P::kAlways, E::kWhileIdle,
     [](bool&) { LanguageItem("fr"); }},
    {id::kLanguageTest, kLanguages, nullptr, "Test Language", P::kTestLanguage, E::kWhileIdleTestFile,
     [](bool&) { LanguageItem("test"); }},

    {id::kClearRecordBank, kSampler, "LangMenuSamplerClearRecordBank", nullptr, P::kAlways,
     E::kWithRecordings, [](bool&) { sampler::ClearRecordingsSamplerBank(); }},
    {id::kConvertRecordBank, kSampler, "LangMenuSamplerConvertRecordBankToPermanent", nullptr, P::kAlways,
     E::kWithRecordingsBank, [](bool&) { sampler::SaveRecordingsAsSamplerBank(); }},
    {id::kSamplerBankEditor, kSampler, "LangMenuSamplerBankEditor", nullptr, P::kAlways, E::kWhileIdle,
     [](bool&) { sampler::OpenSamplerEditor(); }},
    {id::kExportSampleBank, kSampler, "LangMenuSamplerExportSampleBank", nullptr, P::kAlways, E::kWhileIdle,
     [](bool&) { sampler::ExportSamplerBank(); }},
    {id::kImportSampleBank, kSampler, "LangMenuSamplerImportSampleBank", nullptr, P::kAlways, E::kWhileIdle,
     [](bool&) { sampler::ImportSampleBank(); }},
    {id::kSampleBankQuickSelect, kSampler, "LangMenuSampleBankQuickSelect", nullptr, P::kAlways,
     E::kWhileIdle,
     [](bool&) {
       sampler::QuickSelectSamplerBankWindow();
       AfterQuickSelection();
     }},

    {id::kAbout, kHelp, "LangMenuAbout", nullptr, P::kAlways, E::kAlways,
     [](bool&) { update::OpenAboutWindow(id::kMainWindow); }},
    {id::kKeyboardHelp, kHelp, "LangHelpVDJKeyboardHelp", nullptr, P::kAlways, E::kAlways,
     [](bool&) { update::VDJKeyboardHelpHTML("KeyboardCommands"); }},
    {id::kFileRepository, kHelp, "LangMenuFileRepository", nullptr, P::kAlways, E::kAlways,
     [](bool&) { update::VDJKeyboardHelpHTML("OneDriveRepository"); }},
    {id::kFirstUse, kHelp, "LangMenuFirstUse", nullptr, P::kAlways, E::kAlways,
     [](bool&) { update::VDJKeyboardHelpHTML("FirstUse"); }},
    {id::kSupportPage, kHelp, "LangHelpSupportWebpage", nullptr, P::kAlways, E::kAlways,
     [](bool&) { update::VDJKeyboardHelpHTML("SupportPage"); }},
    {id::kSupportPageSpanish, kHelp, "LangHelpSupportWebpageSpanish", nullptr, P::kSpanish, E::kAlways,
     [](bool&) { update::VDJKeyboardHelpHTML("SupportPageSpanish"); }},
    {id::kHelpViewKeymap, kHelp, "LangMenuViewPerformanceKeymap", nullptr, P::kAlways, E::kAlways,
     ViewCustomKeymapHelp},
    {id::kChangeLog, kHelp, "LangMenuViewChangeLog", nullptr, P::kAlways, E::kAlways,
     [](bool&) { ui::ShowTextWindow("Change Log", ChangeLogText(), id::kMainWindow); }},

    {id::kCmdImport, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { ImportTestLanguage(); }, 'l', ui::kCommand | ui::kOption | ui::kShift},
    {id::kCmdInstallInfo, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { ui::ShowTextWindow("Information", vdj::GetInstallationInfo(), id::kMainWindow); }, 'i',
     ui::kCommand | ui::kOption | ui::kShift},
    {id::kCmdExport, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { ExportLanguage(); }, 'c', ui::kCommand | ui::kOption | ui::kShift},
    {id::kCmdPopupCode, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { PopupCode(); }, 'd', ui::kCommand | ui::kOption},
    {id::kCmdSettingByName, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { SettingByName(); }, 's', ui::kCommand | ui::kOption},
    {id::kCmdReturn, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { StartFocusedButton(); }, ui::key::Return, ui::kNone},
    {id::kCmdExample, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { speech::Speak(Text("LangExampleSpeech")); }, 's', ui::kNone},
    {id::kCmdVerbosity, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { ToggleVerbosity(); }, 'v', ui::kNone},
    {id::kCmdStatus, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { BuildStatusInformation(true); }, 'i', ui::kNone},
    {id::kCmdStart32, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { StartVirtualDJ("32"); }, '1', ui::kNone},
    {id::kCmdStart64, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) { StartVirtualDJ("64"); }, '2', ui::kNone},
    // VirtualDJ writes settings.xml again when it closes: no audio edit while it is connected.
    {id::kCmdAudioConfig, kNoMenu, nullptr, nullptr, P::kShortcutOnly, E::kAlways,
     [](bool&) {
       // The row is never disabled, so the connection is tested at the moment the key is pressed.
       // The user hears why the editor does not open.
       if (G().VDJConnected.load())
         speech::Speak(Text("LangAudioConfigVDJConnected"));
       else
         audio::EditAudioConfigs();
     },
     'a', ui::kCommand | ui::kOption},
};

}  // namespace

// The exit row calls this only when VirtualDJ is running, since its test stops at the first true
// condition. Any answer other than Yes keeps the program open.
bool ConfirmQuitWhileVDJRuns() {
  return ui::MessageBox("", Text("LangVDJisStillOpenDoYouWantToExit"), ui::Buttons::YesNo) == ui::Answer::Yes;
}

// The span points at a static array, so it stays valid for the whole run and the caller owns
// nothing.
std::span<const MenuCommand> MainWindowCommands() { return kCommands; }

// Searches the table from the top. Items 170 and 1170 show why a copy needs its own number: both
// run ViewCustomKeymapHelp, but the one under Tools is disabled while VirtualDJ is connected and
// the one under Help is not.
const MenuCommand* FindMainWindowCommand(int command) {
  for (const MenuCommand& c : kCommands)
    if (c.id == command) return &c;
  // Callers must test for null before using the row, because a number may belong to no command
  // here.
  return nullptr;
}

}  // namespace vc::app
