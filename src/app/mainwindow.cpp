/*
 * Builds the main window from the shared command table and runs its event loop. RunMainWindow
 * opens the window, fixes which optional menu items exist, builds the menus and gadgets, and then
 * sends menu events to the table's commands and gadget events to the speech settings or the
 * VirtualDJ start. The controls have an enabled and a disabled state, and changes asked for on
 * other threads are posted to the main thread. The paths in vdj::state() decide the button layout
 * and some item states, so they have to be filled in before the window is set up.
 */
#include "app/mainwindow.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "app/debuglog.h"
#include "app/preferences.h"
#include "app/program.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "link/commands.h"
#include "link/dispatch/dispatch.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "speech/speech.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::app {
namespace fs = platform::fs;
using core::G;
using lang::Text;

namespace {

// An empty file counts as absent, so a zero-length backup or test file does not enable its menu
// item.
bool HoldsBytes(const std::string& path) { return fs::FileSize(path) > 0; }

std::string TestLanguageFile() {
  return fs::Join(fs::Join(platform::paths::CurrentFolder(), "Languages"), "test.lang");
}

// Two buttons need two different executables: nb::FindVDJExePaths clears the 32-bit path when both
// searches end at the same file. A path of one character or none counts as not found.
bool TwoButtonLayout() { return vdj::state().VDJExePath.size() > 1 && vdj::state().VDJ32ExePath.size() > 1; }

// With a translated text of "Rate" and the value 5 this gives "Rate: 5".
std::string Label(const char* key, int value) { return Text(key) + ": " + std::to_string(value); }

// The values are read back from the speech library and not from the sliders, so the labels show
// what is really in force.
void SetSpeechLabels() {
  ui::SetGadgetText(id::kVoiceLabel, Text("LangVoice") + ": ");
  ui::SetGadgetText(id::kRateLabel, Label("LangRate", speech::GetSpeechRate()));
  ui::SetGadgetText(id::kPitchLabel, Label("LangPitch", speech::GetSpeechPitch()));
  ui::SetGadgetText(id::kVolumeLabel, Label("LangVolume", speech::GetSpeechVolume()));
}

// Must choose by the same test as CreateGadgets. With one executable only kStart64 exists, and it
// carries the text without a width.
void SetStartButtonTexts() {
  if (TwoButtonLayout()) {
    ui::SetGadgetText(id::kStart32, Text("LangStartVDJ32"));
    ui::SetGadgetText(id::kStart64, Text("LangStartVDJ64"));
  } else {
    ui::SetGadgetText(id::kStart64, Text("LangStartVDJ"));
  }
}

// The menu bar's optional items, decided once when the window is set up.
struct MenuConditions {
  bool pad_pages = false;
  bool test_language = false;
  bool spanish_support = false;
};
// Kept for the life of the window: BuildMenuBar and SetMainControlsNow both read it through
// InMenuBar, so a rebuilt bar holds the same items as the first one.
MenuConditions g_menu_conditions;

MenuConditions DecideMenuConditions() {
  MenuConditions c;
  c.pad_pages = fs::IsFolder(fs::Join(vdj::state().VDJDocsPath, "Pads"));
  c.test_language = HoldsBytes(TestLanguageFile()) && TestModeActive();
  // Taken from the language at set-up; a later language change rebuilds the bar but does not
  // decide this again.
  c.spanish_support = G().LanguageID.Get() == "es";
  return c;
}

bool InMenuBar(const MenuCommand& c) {
  switch (c.presence) {
    case Presence::kAlways:
      return true;
    case Presence::kPadsFolder:
      return g_menu_conditions.pad_pages;
    case Presence::kTestLanguage:
      return g_menu_conditions.test_language;
    case Presence::kSpanish:
      return g_menu_conditions.spanish_support;
    // Such a row never gets a menu item, yet its key still works because AddShortcuts does not
    // look at presence.
    case Presence::kShortcutOnly:
      return false;
  }
  return false;
}

// Opens and closes titles and submenus as the items' places change: a submenu whose items are all
// absent is not made.
void BuildMenuBar() {
  if (!ui::CreateMenuBar(id::kMenuBar, id::kMainWindow)) return;
  // Compared by text with each item's own path, so rows of one submenu must stand together in the
  // table; a path that comes back later would open a second submenu of the same name.
  std::vector<std::string_view> open;  // the title, then the open submenus
  for (const MenuCommand& c : MainWindowCommands()) {
    if (!InMenuBar(c)) continue;
    // The menu path ends at its first null entry, and depth is the number of names before it.
    size_t depth = 0;
    while (c.menu[depth]) ++depth;
    // Counts the leading names that the open path and the item's path share. With "File", "Export"
    // open and an item in "File", "Import", same is 1: "Export" is closed, "File" stays and
    // "Import" is opened.
    size_t same = 0;
    while (same < open.size() && same < depth && open[same] == c.menu[same]) ++same;
    // The limit of at least 1 leaves the title on the list, since a title has no closing call; the
    // next MenuTitle simply follows it.
    for (; open.size() > std::max<size_t>(same, 1); open.pop_back()) ui::CloseSubMenu();
    // No shared name means another title, so the old one is dropped and the loop below starts at
    // level 0.
    if (same == 0) open.clear();
    for (size_t level = open.size(); level < depth; ++level) {
      if (level == 0)
        ui::MenuTitle(Text(c.menu[0]));
      else
        ui::OpenSubMenu(Text(c.menu[level]));
      open.push_back(c.menu[level]);
    }
    ui::MenuItem(c.id, c.label_key ? Text(c.label_key) : std::string(c.label_text));
  }
  // Closes the submenus the last item left open; a title alone needs nothing.
  for (; open.size() > 1; open.pop_back()) ui::CloseSubMenu();
}

void RelabelMenus() {
  // Menu titles and submenus are relabelled by rebuilding the bar with the conditions of the set-up:
  // the item states are then set again by the caller through the twins.
  BuildMenuBar();  // a menu bar made again under its number replaces the old one
}

void CreateGadgets() {
  using ui::GadgetKind;
  // Range and name have defaults, so only the voice list and the sliders pass a name: they have no
  // text of their own, and get their label's text without the value.
  auto make = [](int gid, GadgetKind kind, int x, int y, int w, int h, std::string text, unsigned flags = 0,
                 int min = 0, int max = 100, std::string name = "") {
    ui::CreateGadget({.id = gid,
                      .window = id::kMainWindow,
                      .kind = kind,
                      .x = x,
                      .y = y,
                      .width = w,
                      .height = h,
                      .text = std::move(text),
                      .flags = flags,
                      .min = min,
                      .max = max,
                      .name = std::move(name)},
                     1);
  };
  // Covers the same area as the speech controls, which works because SetMainControlsNow hides it
  // when it shows them.
  make(id::kStatusText, GadgetKind::Text, 20, 25, 600, 300, Text("LangScreenReaderMode"), ui::kCentre);
  make(id::kVoiceLabel, GadgetKind::Text, 20, 25, 200, 40, Text("LangVoice") + ": ");
  make(id::kVoiceList, GadgetKind::Choice, 220, 25, 390, 40, "", 0, 0, 100, Text("LangVoice"));
  // The voices go in before the state is set, so that the index has an entry to select.
  for (const auto& v : speech::GetVoiceNames()) ui::AddGadgetItem(id::kVoiceList, -1, v);
  ui::SetGadgetState(id::kVoiceList, speech::GetVoiceIndex());
  make(id::kRateLabel, GadgetKind::Text, 20, 85, 200, 40, Label("LangRate", speech::GetSpeechRate()));
  // Rate and pitch run from 0 to 20, volume from 0 to 100. The state is set after creation, from
  // the value the speech library reports.
  make(id::kRateSlider, GadgetKind::TrackBar, 220, 85, 390, 40, "", 0, 0, 20, Text("LangRate"));
  ui::SetGadgetState(id::kRateSlider, speech::GetSpeechRate());
  make(id::kPitchLabel, GadgetKind::Text, 20, 135, 200, 40, Label("LangPitch", speech::GetSpeechPitch()));
  make(id::kPitchSlider, GadgetKind::TrackBar, 220, 135, 390, 40, "", 0, 0, 20, Text("LangPitch"));
  ui::SetGadgetState(id::kPitchSlider, speech::GetSpeechPitch());
  make(id::kVolumeLabel, GadgetKind::Text, 20, 185, 200, 40, Label("LangVolume", speech::GetSpeechVolume()));
  make(id::kVolumeSlider, GadgetKind::TrackBar, 220, 185, 390, 40, "", 0, 0, 100, Text("LangVolume"));
  ui::SetGadgetState(id::kVolumeSlider, speech::GetSpeechVolume());
  // Two buttons share the row, or one button takes its full width. kStart32 is not created in the
  // second case.
  if (TwoButtonLayout()) {
    make(id::kStart32, GadgetKind::Button, 20, 245, 300, 40, Text("LangStartVDJ32"));
    make(id::kStart64, GadgetKind::Button, 350, 245, 255, 40, Text("LangStartVDJ64"));
  } else {
    make(id::kStart64, GadgetKind::Button, 20, 245, 590, 40, Text("LangStartVDJ"));
  }
  ui::CreateStatusBar(id::kStatusBar, id::kMainWindow, {300});
}

void AddShortcuts() {
  std::vector<ui::ShortcutRow> rows;
  // A key of 0 means no shortcut. Menu presence is not tested, so a command left out of the bar
  // can still be reached by its key.
  for (const MenuCommand& c : MainWindowCommands())
    if (c.key != 0) rows.push_back({c.key, c.modifiers, c.id});
  ui::InstallShortcuts(id::kMainWindow, rows);
}

// The main controls while VirtualDJ is connected (enable false) and after: the speech controls and
// the menu items that change VirtualDJ's files. Items whose files are missing stay disabled, and a
// start button without its executable keeps its state.
void SetMainControlsNow(bool enable) {
  const bool off = !enable;
  const std::string docs = vdj::state().VDJDocsPath;
  const std::string sampler = fs::Join(docs, "Sampler");
  // Includes enable, so the two recordings cases below need no test of off: while connected it is
  // false and both items are disabled.
  const bool recordings = enable && fs::IsFolder(fs::Join(sampler, "Recordings"));
  for (const MenuCommand& c : MainWindowCommands()) {
    // Items left out of the bar have no menu entry whose state could be set.
    if (!InMenuBar(c)) continue;
    switch (c.enable) {
      case Enable::kAlways:
        break;
      case Enable::kWhileIdle:
        ui::DisableMenuItem(c.id, off);
        break;
      case Enable::kWhileIdleWithBackup:
        // Restoring needs something to restore: even when idle the item stays disabled until
        // settings.bak exists and is not empty.
        ui::DisableMenuItem(c.id, off || !HoldsBytes(fs::Join(docs, "settings.bak")));
        break;
      case Enable::kWhileIdleTestFile:
        // Without the test file the item is left in whatever state it has.
        if (HoldsBytes(TestLanguageFile())) ui::DisableMenuItem(c.id, off);
        break;
      case Enable::kWithRecordings:
        ui::DisableMenuItem(c.id, !recordings);
        break;
      case Enable::kWithRecordingsBank:
        ui::DisableMenuItem(c.id, !(recordings && HoldsBytes(fs::Join(sampler, "Recordings Bank.xml"))));
        break;
    }
  }
  // Done in both states: the speech controls stay visible while connected and are only disabled.
  ui::HideGadget(id::kStatusText, true);
  for (int g : {id::kVoiceLabel, id::kVoiceList, id::kPitchLabel, id::kPitchSlider, id::kRateLabel,
                id::kRateSlider, id::kVolumeLabel, id::kVolumeSlider})
    ui::HideGadget(g, false);
  for (int g : {id::kVoiceList, id::kPitchSlider, id::kRateSlider, id::kVolumeSlider})
    ui::DisableGadget(g, off);
  // Disabling is unconditional, but enabling needs a path. With off false and an empty path, the
  // button is not touched.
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

// The result goes straight into the loop's quit flag. While VirtualDJ runs the user's answer
// decides; otherwise closing goes ahead, after a message if the link still counts as connected
// because no disconnect command arrived.
bool CloseRequest() {
  if (IsVirtualDJRunning()) return ConfirmQuitWhileVDJRuns();
  if (!IsVirtualDJRunning() && G().VDJConnected.load() == 1)
    ui::MessageBox("", Text("LangVDJClosedButNoDiscoonectCommand"));
  return true;
}

void GadgetAction(const ui::Event& e) {
  // A button acts when pressed and a slider when its value changes; moving the focus onto either
  // starts nothing (a Tab onto the start button must not launch VirtualDJ).
  const ui::GadgetEvent acts =
      ui::GetGadgetKind(e.id) == ui::GadgetKind::Button ? ui::GadgetEvent::Click : ui::GadgetEvent::Change;
  // The voice list passes with any event because it also reacts to the focus, and it sorts its
  // events itself below.
  if (e.id != id::kVoiceList && e.gadget_event != acts) return;
  switch (e.id) {
    case id::kVoiceList:
      if (e.gadget_event == ui::GadgetEvent::Focus) {
        speech::Speak("Voice Lists, Use Up Down Cursor Keys, to Select Voice. Current Selected Voice is " +
                      ui::GetGadgetText(id::kVoiceList));
      } else if (e.gadget_event == ui::GadgetEvent::Change) {
        // The change is announced only when the speech library accepts the voice.
        if (speech::SetSpeechVoice(ui::GetGadgetText(id::kVoiceList)))
          speech::Speak("Voice Changed to " + speech::GetVoiceName());
      }
      break;
    case id::kVolumeSlider:
      speech::SetSpeechVolume(ui::GetGadgetState(id::kVolumeSlider));
      // The label takes the value read back after setting, so it shows what the library kept and
      // not just the slider's position.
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
      StartVirtualDJ("64");
      break;
    case id::kStart32:
      StartVirtualDJ("32");
      break;
    default:
      break;
  }
}

}  // namespace

void StartVirtualDJ(std::string_view width) {
  // The rewriting is handed over as a callback for LaunchVirtualDJ to run. It forces the files to
  // be written and keeps a custom keymap (1, 0).
  vdj::LaunchVirtualDJ(width, [] { vdjfiles::XtractVDJFiles(1, 0); });
}

void ShowSpeechValue(int slider, int value, int label, const std::string& text) {
  // Captures copies, because a posted change may run after the caller has returned and its text is
  // gone.
  OnMainThread([slider, value, label, text] {
    ui::SetGadgetState(slider, value);
    ui::SetGadgetText(label, text);
  });
}

// The fixed 0 carries no information; off the main thread the change may not even have run yet.
int DisableMainControls() {
  OnMainThread([] { SetMainControlsNow(false); });
  return 0;
}

int EnableMainControls() {
  OnMainThread([] { SetMainControlsNow(true); });
  return 0;
}

// Builds the report from two sources, the mapper name found in settings.xml and the current speech
// handler. With a handler other than the three known ones, the speech line is left out.
std::string BuildStatusInformation(bool speak) {
  std::string settings = vdj::ReadVDJSettings();
  std::string text = Text("LangInformation1") + "\r\n";
  // The two names cannot be confused, since "CustomAccessKeys" does not follow "KEYBOARD - " with
  // "AccessKeys". If the settings hold both, this first one wins.
  if (settings.find("KEYBOARD - AccessKeys") != std::string::npos)
    text += Text("LangInformation2") + "\r\n";
  else if (settings.find("KEYBOARD - CustomAccessKeys") != std::string::npos)
    text += lang::ReplaceAll(Text("LangInformation3"), "@@", vdj::GetCustomAccessKeysInfo()) + "\r\n";
  else
    text += Text("LangInformation4") + "\r\n";
  // Lower-cased first, so "NVDA" and "nvda" give the same line.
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
  // The result speaks for the program's language only. If the command language is not applied,
  // this returns true before the files, the window or the greeting are touched.
  if (!link::ApplyCommandLanguage(languageId)) return true;
  vdjfiles::XtractVDJFiles(1, 0);
  // The language can also be changed while no main window exists; then there is nothing to
  // relabel.
  if (ui::IsWindow(id::kMainWindow)) {
    RelabelMenus();
    // Any nonzero connection value gives the disabled state, so a rebuilt bar matches the state of
    // the link.
    SetMainControlsNow(!G().VDJConnected.load());
    ui::SetGadgetText(id::kStatusText, Text("LangScreenReaderMode"));
    SetSpeechLabels();
    SetStartButtonTexts();
  }
  // Shown once: the flag is cleared after the box, and choosing English leaves it set for a later
  // change to another language. Each "^" in the text becomes a line break.
  if (G().SWFirstLanguageText.load() != 0 && languageId != "en") {
    ui::MessageBox(Text("LangGreetingsDJ"), lang::ReplaceAll(Text("LangGreetingsDJText"), "^", "\r"));
    G().SWFirstLanguageText = 0;
  }
  return true;
}

bool RunMenuCommand(int command) {
  const MenuCommand* c = FindMainWindowCommand(command);
  if (!c) return false;
  // Starts false, so a command that does not touch it keeps the loop running.
  bool quit = false;
  c->run(quit);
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
  // Returns the same 0 as a normal exit, so the caller cannot tell the two apart.
  if (!opened) return 0;
  AddShortcuts();
  DebugLog("Add", "Create Menus.");
  // Has to come before BuildMenuBar and EnableMainControls, which both read these conditions.
  g_menu_conditions = DecideMenuConditions();
  BuildMenuBar();
  DebugLog("Add", "Create Window components.");
  CreateGadgets();
  DebugLog("Add", "Enable all components.");
  // Comes after the menus and gadgets are made, since it sets the states of both.
  EnableMainControls();
  platform::clock::Pause(1000);
  speech::Speak(Text("LangSpeechSystemready"));
  // Passing false fills the status gadget without speaking the report.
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
        // Gadget events of other windows are ignored; a negative window number is accepted as
        // belonging to none.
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
