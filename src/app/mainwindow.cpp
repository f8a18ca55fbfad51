#include "app/mainwindow.h"

#include <functional>

#include "app/debuglog.h"
#include "app/preferences.h"
#include "app/program.h"
#include "broadcast/broadcast.h"
#include "browserinfo/browserinfo.h"
#include "core/build_settings.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/language_io.h"
#include "language/text.h"
#include "link/commands.h"
#include "link/dispatch/dispatch.h"
#include "pads/pads.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "sampler/sampler.h"
#include "speech/speech.h"
#include "ui/ui.h"
#include "ui/text_window.h"
#include "ui/window.h"
#include "update/help.h"
#include "vdj/edits.h"
#include "vdj/install.h"
#include "vdj/options.h"
#include "vdj/settings.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::app {
namespace fs = platform::fs;
using core::G;
using lang::Text;

namespace {

// Menu items with a language key, for building and relabelling.
struct ItemText {
  int id;
  const char* key;
};
const ItemText kItemTexts[] = {
    {117, "LangMenuExit"},
    {118, "LangMenuRestoreBackupAndExit"},
    {119, "LangMenuCreateMapperFIles"},
    {120, "LangMenuSetAccessKeysDefault"},
    {145, "LangBrowserTrackAnnounceEditor"},
    {121, "LangMenuDisableLoginPanel"},
    {122, "LangMenuResetRecordingSettings"},
    {124, "LangMenuImportCustomControllerMap"},
    {174, "LangMenuControllerEditor"},
    {129, "LangMenuEditCustomPadPage"},
    {127, "LangMenuPadManager"},
    {128, "LangMenuQuickSelectPadPages"},
    {168, "LangMenuSetCustomKeymapAsDefault"},
    {125, "Langimportcustomaccesskeysfile"},
    {169, "LangMenuUsePerformanceKeymap"},
    {170, "LangMenuViewPerformanceKeymap"},
    {167, "LangMenuResetCustomKeymapTemplate"},
    {142, "LangMenuVDJOptions"},
    {144, "LangMenuVDJBroadcastConfiguration"},
    {161, "LangMenuSamplerClearRecordBank"},
    {162, "LangMenuSamplerConvertRecordBankToPermanent"},
    {165, "LangMenuSamplerBankEditor"},
    {163, "LangMenuSamplerExportSampleBank"},
    {164, "LangMenuSamplerImportSampleBank"},
    {160, "LangMenuSampleBankQuickSelect"},
    {131, "LangMenuAbout"},
    {134, "LangHelpVDJKeyboardHelp"},
    {172, "LangMenuFileRepository"},
    {135, "LangMenuFirstUse"},
    {136, "LangHelpSupportWebpage"},
    {137, "LangHelpSupportWebpageSpanish"},
    {132, "LangMenuViewChangeLog"},
};

std::string ItemKey(int id) {
  for (const auto& t : kItemTexts)
    if (t.id == id) return t.key;
  return "";
}

void Item(int id) { ui::MenuItem(id, Text(ItemKey(id))); }

bool HoldsBytes(const std::string& path) { return fs::FileSize(path) > 0; }

std::string TestLanguageFile() {
  return fs::Join(fs::Join(platform::paths::CurrentFolder(), "Languages"), "test.lang");
}

bool TwoButtonLayout() { return vdj::state().VDJExePath.size() > 1 && vdj::state().VDJ32ExePath.size() > 1; }

std::string Label(const char* key, int value) { return Text(key) + ": " + std::to_string(value); }

void SetSpeechLabels() {
  ui::SetGadgetText(id::kVoiceLabel, Text("LangVoice") + ": ");
  ui::SetGadgetText(id::kRateLabel, Label("LangRate", speech::GetSpeechRate()));
  ui::SetGadgetText(id::kPitchLabel, Label("LangPitch", speech::GetSpeechPitch()));
  ui::SetGadgetText(id::kVolumeLabel, Label("LangVolume", speech::GetSpeechVolume()));
}

void SetStartButtonTexts() {
  if (TwoButtonLayout()) {
    ui::SetGadgetText(id::kStart32, Text("LangStartVDJ32"));
    ui::SetGadgetText(id::kStart64, Text("LangStartVDJ64"));
  } else {
    ui::SetGadgetText(id::kStart64, Text("LangStartVDJ"));
  }
}

// The conditional entries of the menu bar, decided once when the window is set up: a later
// language switch, a Pads folder made later or the end of the test mode changes nothing until the
// next start.
struct MenuConditions {
  bool pad_pages = false;
  bool test_language = false;
  bool spanish_support = false;
};
MenuConditions g_menu_conditions;

MenuConditions DecideMenuConditions() {
  MenuConditions c;
  c.pad_pages = fs::IsFolder(fs::Join(vdj::state().VDJDocsPath, "Pads"));
  c.test_language = HoldsBytes(TestLanguageFile()) && TestModeActive();
  c.spanish_support = G().LanguageID.Get() == "es";
  return c;
}

void BuildMenuBar() {
  if (!ui::CreateMenuBar(id::kMenuBar, id::kMainWindow)) return;
  const MenuConditions& c = g_menu_conditions;
  ui::MenuTitle(Text("LangMenuFile"));
  Item(117);
  Item(118);
  ui::MenuTitle(Text("LangMenuTools"));
  for (int i : {119, 120, 145, 121, 122}) Item(i);
  ui::OpenSubMenu(Text("LangMenuController"));
  Item(124);
  Item(174);
  ui::CloseSubMenu();
  if (c.pad_pages) {
    ui::OpenSubMenu(Text("LangMenuPadPages"));
    for (int i : {129, 127, 128}) Item(i);
    ui::CloseSubMenu();
  }
  ui::OpenSubMenu(Text("LangMenuCustomKeys"));
  Item(168);
  Item(125);
  ui::OpenSubMenu(Text("LangMenuUserKeyMaps"));
  Item(169);
  Item(170);
  ui::CloseSubMenu();
  Item(167);
  ui::CloseSubMenu();
  ui::MenuTitle(Text("LangMenuSettings"));
  Item(142);
  Item(144);
  ui::OpenSubMenu(Text("LangMenuLanguageOptions"));
  ui::MenuItem(153, "English");
  ui::MenuItem(152, "Español");
  ui::MenuItem(155, "Deutsch");
  ui::MenuItem(156, "Português (Brazil)");
  ui::MenuItem(157, "français");
  if (c.test_language) ui::MenuItem(158, "Test Language");
  ui::CloseSubMenu();
  ui::MenuTitle(Text("LangMenuSampler"));
  for (int i : {161, 162, 165, 163, 164, 160}) Item(i);
  ui::MenuTitle(Text("LangHelp"));
  for (int i : {131, 134, 172, 135, 136}) Item(i);
  if (c.spanish_support) Item(137);
  // The Help copy of item 170 keeps its own state: it carries an alias that the loop reads as 170.
  ui::MenuItem(id::kHelpViewKeymap, Text(ItemKey(170)));
  Item(132);
}

void RelabelMenus() {
  // Menu titles and submenus are relabelled by rebuilding the bar with the conditions of the set-up:
  // the item states are then set again by the caller through the twins.
  BuildMenuBar();  // a menu bar made again under its number replaces the old one
}

void CreateGadgets() {
  using ui::GadgetKind;
  auto make = [](int gid, GadgetKind kind, int x, int y, int w, int h, std::string text, unsigned flags = 0,
                 int min = 0, int max = 100, std::string name = "") {
    ui::GadgetSpec s;
    s.id = gid;
    s.window = id::kMainWindow;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.text = std::move(text);
    s.flags = flags;
    s.min = min;
    s.max = max;
    s.name = std::move(name);
    ui::CreateGadget(s);
    ui::SetGadgetFont(gid, 1);
  };
  make(id::kStatusText, GadgetKind::Text, 20, 25, 600, 300, Text("LangScreenReaderMode"), ui::kCentre);
  make(id::kVoiceLabel, GadgetKind::Text, 20, 25, 200, 40, Text("LangVoice") + ": ");
  make(id::kVoiceList, GadgetKind::Choice, 220, 25, 390, 40, "", 0, 0, 100, Text("LangVoice"));
  for (const auto& v : speech::GetVoiceNames()) ui::AddGadgetItem(id::kVoiceList, -1, v);
  ui::SetGadgetState(id::kVoiceList, speech::GetVoiceIndex());
  make(id::kRateLabel, GadgetKind::Text, 20, 85, 200, 40, Label("LangRate", speech::GetSpeechRate()));
  make(id::kRateSlider, GadgetKind::TrackBar, 220, 85, 390, 40, "", 0, 0, 20, Text("LangRate"));
  ui::SetGadgetState(id::kRateSlider, speech::GetSpeechRate());
  make(id::kPitchLabel, GadgetKind::Text, 20, 135, 200, 40, Label("LangPitch", speech::GetSpeechPitch()));
  make(id::kPitchSlider, GadgetKind::TrackBar, 220, 135, 390, 40, "", 0, 0, 20, Text("LangPitch"));
  ui::SetGadgetState(id::kPitchSlider, speech::GetSpeechPitch());
  make(id::kVolumeLabel, GadgetKind::Text, 20, 185, 200, 40, Label("LangVolume", speech::GetSpeechVolume()));
  make(id::kVolumeSlider, GadgetKind::TrackBar, 220, 185, 390, 40, "", 0, 0, 100, Text("LangVolume"));
  ui::SetGadgetState(id::kVolumeSlider, speech::GetSpeechVolume());
  if (TwoButtonLayout()) {
    make(id::kStart32, GadgetKind::Button, 20, 245, 300, 40, Text("LangStartVDJ32"));
    make(id::kStart64, GadgetKind::Button, 350, 245, 255, 40, Text("LangStartVDJ64"));
  } else {
    make(id::kStart64, GadgetKind::Button, 20, 245, 590, 40, Text("LangStartVDJ"));
  }
  ui::CreateStatusBar(id::kStatusBar, id::kMainWindow, {300});
}

void AddShortcuts() {
  using ui::kCommand;
  using ui::kOption;
  using ui::kShift;
  const int w = id::kMainWindow;
  ui::AddShortcut(w, 'l', kCommand | kOption | kShift, id::kCmdImport);
  ui::AddShortcut(w, 'i', kCommand | kOption | kShift, id::kCmdInstallInfo);
  ui::AddShortcut(w, 'c', kCommand | kOption | kShift, id::kCmdExport);
  ui::AddShortcut(w, 'd', kCommand | kOption, id::kCmdPopupCode);
  ui::AddShortcut(w, 's', kCommand | kOption, id::kCmdSettingByName);
  ui::AddShortcut(w, ui::key::Return, ui::kNone, id::kCmdReturn);
  ui::AddShortcut(w, 's', ui::kNone, id::kCmdExample);
  ui::AddShortcut(w, 'v', ui::kNone, id::kCmdVerbosity);
  ui::AddShortcut(w, 'i', ui::kNone, id::kCmdStatus);
  ui::AddShortcut(w, '1', ui::kNone, id::kCmdStart32);
  ui::AddShortcut(w, '2', ui::kNone, id::kCmdStart64);
}

// After a change of VirtualDJ's keyboard map: the status text and the message path's copy of the
// map's name follow it.
void KeyboardMapChanged() {
  ui::SetGadgetText(id::kStatusText, BuildStatusInformation(false));
  link::SetCachedKeyboardMapName(vdj::GetKeyboardMapName());
}

// The main controls while VirtualDJ is connected (enable false) and after: the speech controls and
// the menu items that change VirtualDJ's files. Items whose files are missing stay disabled, and a
// start button without its executable keeps its state.
void SetMainControlsNow(bool enable) {
  const bool off = !enable;
  const std::string docs = vdj::state().VDJDocsPath;
  const std::string sampler = fs::Join(docs, "Sampler");
  ui::DisableMenuItem(118, off || !HoldsBytes(fs::Join(docs, "settings.bak")));
  for (int i : {119, 120, 121, 145, 122, 124, 174, 129, 127, 128, 168, 169, 170, 167, 125, 142, 144})
    ui::DisableMenuItem(i, off);
  ui::HideGadget(id::kStatusText, true);
  for (int g : {id::kVoiceLabel, id::kVoiceList, id::kPitchLabel, id::kPitchSlider, id::kRateLabel, id::kRateSlider,
                id::kVolumeLabel, id::kVolumeSlider})
    ui::HideGadget(g, false);
  for (int g : {id::kVoiceList, id::kPitchSlider, id::kRateSlider, id::kVolumeSlider}) ui::DisableGadget(g, off);
  for (int i : {153, 152, 156, 155, 157}) ui::DisableMenuItem(i, off);
  if (HoldsBytes(TestLanguageFile())) ui::DisableMenuItem(158, off);
  const bool recordings = enable && fs::IsFolder(fs::Join(sampler, "Recordings"));
  ui::DisableMenuItem(161, !recordings);
  ui::DisableMenuItem(162, !(recordings && HoldsBytes(fs::Join(sampler, "Recordings Bank.xml"))));
  for (int i : {165, 163, 164, 160}) ui::DisableMenuItem(i, off);
  if (off || vdj::state().VDJExePath.size() > 1) ui::DisableGadget(id::kStart64, off);
  if (off || vdj::state().VDJ32ExePath.size() > 1) ui::DisableGadget(id::kStart32, off);
}

// Runs fn now on the main thread, or posts it there from any other thread.
void OnMainThread(std::function<void()> fn) {
  if (IsMainThread())
    fn();
  else
    ui::post(std::move(fn));
}

bool ConfirmQuitWhileVDJRuns() {
  return ui::MessageBox("", Text("LangVDJisStillOpenDoYouWantToExit"), ui::Buttons::YesNo) == ui::Answer::Yes;
}

void LanguageItem(const std::string& lang_id) {
  G().LanguageID.Set(lang_id);
  if (!ChangeLanguage(lang_id)) G().LanguageID.Set("en");
}

void PopupCode() {
  auto answer = ui::InputBox(Text("LangDontShowAgainTitle"), Text("LangDontShowAgainMessage"), "");
  if (!answer || answer->empty()) return;
  std::string text = vdj::AddToVDJSettingList(vdj::ReadVDJSettings(), "dontShowAgain", *answer);
  if (text.size() > 20) vdj::WriteVDJSettings(text);
}

void SettingByName() {
  auto name = ui::InputBox(Text("LangGetVDJSettingTitle"), Text("LangGetVDJSettingMessage"), "");
  if (!name || name->empty()) return;
  std::string value = vdj::GetValueFromTags("", *name);
  if (value.empty() || value == "Not Available") {
    ui::MessageBox(Text("LangError"), Text("LangNoVDJSettingFound"));
    return;
  }
  auto answer = ui::InputBox(lang::ReplaceAll(Text("LangGetVDJSettingValueTitle"), "@@", *name),
                             lang::ReplaceAll(Text("LangGetVDJSettingValueMessage"), "@@", *name), value);
  if (!answer || answer->empty()) return;
  // Accepting the preset of an empty element changes nothing.
  if (*answer == "Not Set" && value == "Not Set") return;
  std::string text = vdj::SetValueInTags("", *name, *answer);
  if (text.size() > 1000) vdj::WriteVDJSettings(text);
}

void ImportTestLanguage() {
  if (!TestModeActive()) return;
  std::string text =
      "You are about to enable language test mode.\r\n"
      "This is for translators to import there test language files.\r\n"
      "If you are not a translator, then select 'no'.\r\n"
      "If you would like To help With translating, Please contact me at:\r\n" +
      core::BuildSetting("VOCENTRA_TRANSLATORS_CONTACT") + "\r\n\r\nDo you have a test language file to import?";
  if (ui::MessageBox("WARNING!", text, ui::Buttons::YesNo) != ui::Answer::Yes) return;
  if (lang::ImportLanguageFile(1, 1))
    ui::MessageBox("Language Menu",
                   "In the Language menu, there will now be a language named 'test Language', Found under the "
                   "settings / Language menu, this will be available next time this program is started.");
  else
    ui::MessageBox("Error", "Could not create Language Files.");
}

void RestoreAndQuit(bool* quit) {
  if (ui::MessageBox(Text("LangExitAndRestoreTitle"), Text("LangExitAndRestore"), ui::Buttons::YesNo) !=
      ui::Answer::Yes)
    return;
  std::string docs = vdj::state().VDJDocsPath;
  std::string bak = fs::Join(docs, "settings.bak");
  // One rename replaces settings.xml, so no moment exists without a settings file.
  if (fs::FileSize(bak) > 1) fs::Rename(bak, fs::Join(docs, "settings.xml"));
  fs::DeleteFile(fs::Join(docs, "Qantor.prefs"));
  fs::DeleteFile(fs::Join(fs::Join(docs, "Devices"), "Kestrovan.xml"));
  fs::DeleteFile(fs::Join(fs::Join(docs, "Mappers"), "Kestrovan.xml"));
  fs::DeleteFile(fs::Join(fs::Join(docs, "Mappers"), "KEYBOARD - AccessKeys.xml"));
  G().RestoredFlag = 1;
  *quit = true;
}

void ViewCustomKeymapHelp() {
  std::string page = fs::Join(fs::Join(vdj::state().VDJDocsPath, "Mappers"), "ckmhelp.html");
  if (fs::FileSize(page) > 0)
    platform::process::OpenWithDesktop(page);
  else
    ui::MessageBox("", Text("LangNoCustomHelp"));
}

bool CloseRequest() {
  if (IsVirtualDJRunning()) return ConfirmQuitWhileVDJRuns();
  if (!IsVirtualDJRunning() && G().VDJConnected.load() == 1)
    ui::MessageBox("", Text("LangVDJClosedButNoDiscoonectCommand"));
  return true;
}

void GadgetAction(const ui::Event& e) {
  switch (e.id) {
    case id::kVoiceList:
      if (e.gadget_event == ui::GadgetEvent::Focus) {
        speech::Speak("Voice Lists, Use Up Down Cursor Keys, to Select Voice. Current Selected Voice is " +
                      ui::GetGadgetText(id::kVoiceList));
      } else if (e.gadget_event == ui::GadgetEvent::Change) {
        if (speech::SetSpeechVoice(ui::GetGadgetText(id::kVoiceList)))
          speech::Speak("Voice Changed to " + speech::GetVoiceName());
      }
      break;
    case id::kVolumeSlider:
      speech::SetSpeechVolume(ui::GetGadgetState(id::kVolumeSlider));
      ui::SetGadgetText(id::kVolumeLabel, Label("LangVolume", speech::GetSpeechVolume()));
      break;
    case id::kRateSlider:
      speech::SetSpeechRate(ui::GetGadgetState(id::kRateSlider));
      ui::SetGadgetText(id::kRateLabel, Label("LangRate", speech::GetSpeechRate()));
      break;
    case id::kPitchSlider:
      speech::SetSpeechPitch(ui::GetGadgetState(id::kPitchSlider));
      ui::SetGadgetText(id::kPitchLabel, Label("LangPitch", speech::GetSpeechPitch()));
      break;
    case id::kStart64:
      vdj::LaunchVirtualDJ("64");
      break;
    case id::kStart32:
      vdj::LaunchVirtualDJ("32");
      break;
    default:
      break;
  }
}

}  // namespace

void ShowSpeechValue(int slider, int value, int label, const std::string& text) {
  OnMainThread([slider, value, label, text] {
    ui::SetGadgetState(slider, value);
    ui::SetGadgetText(label, text);
  });
}

int DisableMainControls() {
  OnMainThread([] { SetMainControlsNow(false); });
  return 0;
}

int EnableMainControls() {
  OnMainThread([] { SetMainControlsNow(true); });
  return 0;
}

std::string BuildStatusInformation(bool speak) {
  std::string settings = vdj::ReadVDJSettings();
  std::string text = Text("LangInformation1") + "\r\n";
  if (settings.find("KEYBOARD - AccessKeys") != std::string::npos)
    text += Text("LangInformation2") + "\r\n";
  else if (settings.find("KEYBOARD - CustomAccessKeys") != std::string::npos)
    text += lang::ReplaceAll(Text("LangInformation3"), "@@", vdj::GetCustomAccessKeysInfo()) + "\r\n";
  else
    text += Text("LangInformation4") + "\r\n";
  std::string handler = core::ToLowerAscii(speech::GetSpeechHandler());
  if (handler == "internal")
    text += Text("LangInformation5") + "\r\n";
  else if (handler == "nvda")
    text += Text("LangInformation6") + "\r\n";
  else if (handler == "jaws")
    text += Text("LangInformation7") + "\r\n";
  if (speak) speech::Speak(text);
  return text;
}

bool ChangeLanguage(const std::string& languageId) {
  if (!lang::ApplyLanguage(languageId)) return false;
  if (!link::ApplyCommandLanguage(languageId)) return true;
  vdjfiles::XtractVDJFiles(1, 0);
  if (ui::IsWindow(id::kMainWindow)) {
    RelabelMenus();
    SetMainControlsNow(!G().VDJConnected.load());
    ui::SetGadgetText(id::kStatusText, Text("LangScreenReaderMode"));
    SetSpeechLabels();
    SetStartButtonTexts();
  }
  if (G().SWFirstLanguageText.load() != 0 && languageId != "en") {
    ui::MessageBox(Text("LangGreetingsDJ"), lang::ReplaceAll(Text("LangGreetingsDJText"), "^", "\r"));
    G().SWFirstLanguageText = 0;
  }
  return true;
}

bool RunMenuCommand(int command) {
  bool quit = false;
  if (command == id::kHelpViewKeymap) command = 170;
  switch (command) {
    case id::kCmdReturn: {
      int focus = ui::GetActiveGadget();
      if (focus == id::kStart64)
        vdj::LaunchVirtualDJ("64");
      else if (focus == id::kStart32)
        vdj::LaunchVirtualDJ("32");
      break;
    }
    case id::kCmdStart32:
      vdj::LaunchVirtualDJ("32");
      break;
    case id::kCmdStart64:
      vdj::LaunchVirtualDJ("64");
      break;
    case id::kCmdStatus:
      BuildStatusInformation(true);
      break;
    case id::kCmdVerbosity:
      if (speech::GetLessVerbosity()) {
        speech::SetLessVerbosity(false);
        speech::Speak(Text("LangLessVerbosity"));
      } else {
        speech::SetLessVerbosity(true);
        speech::Speak(Text("LangMoreVerbosity"));
      }
      break;
    case id::kCmdPopupCode:
      PopupCode();
      break;
    case id::kCmdSettingByName:
      SettingByName();
      break;
    case id::kCmdExample:
      speech::Speak(Text("LangExampleSpeech"));
      break;
    case id::kCmdImport:
      ImportTestLanguage();
      break;
    case id::kCmdExport:
      if (TestModeActive()) {
        lang::ExportLanguageFile();
        ui::MessageBox("", "Current Language File Saved.");
      }
      break;
    case id::kCmdInstallInfo:
      ui::ShowTextWindow("Information", vdj::GetInstallationInfo(), id::kMainWindow);
      break;
    case 117:
      quit = !IsVirtualDJRunning() || ConfirmQuitWhileVDJRuns();
      break;
    case 118:
      RestoreAndQuit(&quit);
      break;
    case 119:
      vdjfiles::XtractVDJFiles(1, 0);
      vdjfiles::XtractPadPages(1);
      for (const char* edit : {"LoadSecurity", "CheckUpdatesOff", "Controller", "CoverFlowOff", "DontShowAgain",
                               "BrowseFirstLetterOff", "showTutorials", "showTipOfTheDay", "exclusiveAudioAccess"})
        vdj::ChangeVDJSettings(edit);
      break;
    case 120:
      vdj::ChangeVDJSettings("Controller");
      KeyboardMapChanged();
      break;
    case 145: {
      std::string old_tags = G().BrowserTags.Get();
      std::string tags = vdjfiles::FilterBrowserTags(browserinfo::EditBrowserTags(old_tags));
      if (tags != old_tags && tags.size() > 3) {
        G().BrowserTags.Set(tags);
        vdjfiles::XtractVDJFiles(1, 0);
        SaveSettings();
      }
      break;
    }
    case 121:
      vdj::ChangeVDJSettings("dontLoginYes");
      break;
    case 122:
      vdj::ChangeVDJSettings("ClearRecordSettings");
      break;
    case 124:
      vdjfiles::ImportControllerMap();
      break;
    case 174:
      vdjfiles::EditControllerMap();
      break;
    case 129:
      pads::EditCustomPadPage();
      break;
    case 127:
      pads::OpenPadPagesPanel(0, "manage", id::kMainWindow);
      break;
    case 128:
      pads::EditQuickSelectPadPages();
      vdjfiles::XtractVDJFiles(1, 0);
      SaveSettings();
      break;
    case 168:
      vdj::ChangeVDJSettings("CustomController");
      KeyboardMapChanged();
      ui::MessageBox("", Text("LangCustomKeymapInfo"));
      break;
    case 125:
      vdjfiles::ImportCustomAccessKeys();
      KeyboardMapChanged();
      break;
    case 169:
      vdjfiles::WriteContributedKeyMap("zentq");
      vdj::ChangeVDJSettings("CustomController");
      KeyboardMapChanged();
      ui::MessageBox("", Text("LangCustomKeymapInfo"));
      break;
    case 170:
      ViewCustomKeymapHelp();
      break;
    case 167:
      if (ui::MessageBox("", Text("LangRUsureUwantResetCustomAccessKeys"), ui::Buttons::YesNo) == ui::Answer::Yes) {
        vdjfiles::XtractVDJFiles(1, 1);
        KeyboardMapChanged();
      }
      break;
    case 142:
      vdj::OpenSettingsPanel();
      break;
    case 144:
      broadcast::OpenBroadcastSettingsPanel();
      break;
    case 153:
      LanguageItem("en");
      break;
    case 152:
      LanguageItem("es");
      break;
    case 155:
      LanguageItem("de");
      break;
    case 156:
      LanguageItem("bz");
      break;
    case 157:
      LanguageItem("fr");
      break;
    case 158:
      LanguageItem("test");
      break;
    case 161:
      sampler::ClearRecordingsSamplerBank();
      break;
    case 162:
      sampler::SaveRecordingsAsSamplerBank();
      break;
    case 165:
      sampler::OpenSamplerEditor();
      break;
    case 163:
      sampler::ExportSamplerBank();
      break;
    case 164:
      sampler::ImportSampleBank();
      break;
    case 160:
      sampler::QuickSelectSamplerBankWindow();
      vdjfiles::XtractVDJFiles(1, 0);
      SaveSettings();
      break;
    case 131:
      update::OpenAboutWindow(id::kMainWindow);
      break;
    case 134:
      update::VDJKeyboardHelpHTML("KeyboardCommands");
      break;
    case 172:
      update::VDJKeyboardHelpHTML("OneDriveRepository");
      break;
    case 135:
      update::VDJKeyboardHelpHTML("FirstUse");
      break;
    case 136:
      update::VDJKeyboardHelpHTML("SupportPage");
      break;
    case 137:
      update::VDJKeyboardHelpHTML("SupportPageSpanish");
      break;
    case 132:
      ui::ShowTextWindow("Change Log", ChangeLogText(), id::kMainWindow);
      break;
    default:
      break;
  }
  return quit;
}

int RunMainWindow() {
  DebugLog("Add", "Check for audio Configuration.");
  ui::WindowSpec w;
  w.id = id::kMainWindow;
  w.title = std::string(core::kProgramTitle) + " " + G().VersionString.Get();
  w.width = 630;
  w.height = 380;
  bool opened = ui::OpenWindow(w);
  DebugLog("Add", "Open Window.");
  if (!opened) return 0;
  AddShortcuts();
  DebugLog("Add", "Create Menus.");
  g_menu_conditions = DecideMenuConditions();
  BuildMenuBar();
  DebugLog("Add", "Create Window components.");
  CreateGadgets();
  DebugLog("Add", "Enable all components.");
  EnableMainControls();
  platform::clock::Pause(1000);
  speech::Speak(Text("LangSpeechSystemready"));
  ui::SetGadgetText(id::kStatusText, BuildStatusInformation(false));
  DebugLog("Add", "Enter Event Loop.");

  bool quit = false;
  while (!quit) {
    ui::Event e = ui::WaitEvent(4);
    switch (e.type) {
      case ui::EventType::Menu:
        quit = RunMenuCommand(e.id);
        break;
      case ui::EventType::Gadget:
        if (e.window == id::kMainWindow || e.window < 0) GadgetAction(e);
        break;
      case ui::EventType::Close:
        quit = CloseRequest();
        break;
      default:
        break;
    }
  }
  DebugLog("Add", "Exit Event Loop.");
  return 0;
}

}  // namespace vc::app
