#pragma once
// Numbered windows, gadgets (controls), menus, keyboard shortcuts and the event queue.
//
// Every object is addressed by the number its caller gives it:
// - window numbers and gadget numbers are each one space for the whole program (a gadget number is
//   not per window); creating an object with a number that is in use replaces the old object;
// - menu items and keyboard shortcuts share one space of command ids, separate from gadgets: both
//   arrive as an Event of type Menu carrying the id;
// - an operation on a number that was not built (or was freed) does nothing and a query on it
//   returns the empty value ("", -1, 0, false).
// Any positive number serves: the backends never hand our numbers to the toolkit as its ids.
//
// Windows are never modal in the toolkit's sense: a parent stays enabled while its child runs, as
// the editors expect. Every editor, picker and chooser is a ui::Dialog (ui/dialog.h): its window,
// gadgets and shortcuts as data, handlers by named command and gadget, the wait, the close
// protocol and the list-activation rule in one place. Outside src/ui only the frame's main loop
// waits for events, and no file adds shortcuts by hand.
//
// Main thread only. From another thread, use ui::post().
//
// In tests the same code runs on the headless backend (ui/headless/headless.h): queue the steps
// (hl::PressKey(ui::key::Return), hl::QueueSet(564, "autoBPMMatch"), hl::QueueClose(560)) and the
// answers of the boxes the editor will show, call the editor, then assert on files, speech and
// hl::Boxes().
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc::ui {

// ---- windows ----
struct WindowSpec {
  int id = 0;
  std::string title;
  int width = 400;  // content area, points
  int height = 300;
  int parent = 0;         // window number of the parent (attached above it), 0 for none
  bool close_box = true;  // a close button in the title bar (a close request is its only effect)
  bool resizable = false;
  bool centred = true;  // centred on the screen; otherwise at x, y
  int x = 0;
  int y = 0;
};
// Opens and shows the window, brings it to the front and makes it the active window. False when
// the window cannot be created.
bool OpenWindow(const WindowSpec& spec);
// Closes the window with its gadgets, shortcuts and menu bar. Close child windows first.
void CloseWindow(int window);
bool IsWindow(int window);
void SetWindowTitle(int window, std::string_view title);
std::string GetWindowTitle(int window);
// Brings the window to the front as the active window (for example after a child closed).
void ActivateWindow(int window);
// The window with the keyboard focus among the program's windows, -1 when none.
int ActiveWindow();

// ---- fonts ----
// Loads font number id. Where the system lacks the family, its default family of that size serves.
void LoadFont(int id, std::string_view family, int points, bool bold = false);
void SetGadgetFont(int gadget, int font);

// ---- gadgets ----
enum class GadgetKind {
  Button,
  Text,      // static text (label)
  String,    // one-line text field
  Editor,    // multi-line text view; wraps lines, scroll bars as needed
  Choice,    // pop-up list: a choice among its items, no typing
  ComboBox,  // a text field with a drop-down list of items
  ListView,  // single-column list, no header, one row selectable
  ListIcon,  // list with headed columns (a table), one row selectable
  TrackBar,  // slider from min to max, no tick marks
};
enum GadgetFlags : unsigned {
  kCentre = 1,      // Text: centred
  kPassword = 2,    // String: hidden characters
  kReadOnly = 4,    // String, Editor: selectable but not editable
  kBorderless = 8,  // String: no border
  kDefault = 16,    // Button: the window's default button
};
struct Column {
  std::string title;
  int width = 100;
};
struct GadgetSpec {
  int id = 0;
  int window = 0;  // the window the gadget is created in
  GadgetKind kind = GadgetKind::Button;
  int x = 0, y = 0, width = 100, height = 30;
  std::string text;  // caption or first content; a Text's or Button's text is its accessible name
  unsigned flags = 0;
  int min = 0, max = 100;       // TrackBar
  std::vector<Column> columns;  // ListIcon
  // The accessible name when the text is not one (fields, lists, sliders): the label the screen
  // reader says. Empty: the text (or, for a ListIcon, its first column title).
  std::string name;
};
// Creates the gadget in its window; false when that window does not exist.
bool CreateGadget(const GadgetSpec& spec);
// The same, then SetGadgetFont(spec.id, font): how a window's gadgets are built.
bool CreateGadget(const GadgetSpec& spec, int font);
void FreeGadget(int gadget);
bool IsGadget(int gadget);
GadgetKind GetGadgetKind(int gadget);  // Button for a number that was not built

// Text: a caption, a field's content, a Choice/ComboBox/ListView/ListIcon's selected row text
// (ListIcon: its columns joined by "\n"), "" for none. Setting it on a Choice or list selects the
// first row of that text (ComboBox: sets its field).
void SetGadgetText(int gadget, std::string_view text);
std::string GetGadgetText(int gadget);
// State: a TrackBar's value (clamped to its range), a list's or Choice's selected row (0-based,
// -1 for none). Setting -1 clears the selection.
void SetGadgetState(int gadget, int state);
int GetGadgetState(int gadget);
// Rows of Choice, ComboBox, ListView and ListIcon. A ListIcon row is one text with its columns
// joined by "\n" (a missing column is empty). position -1 appends.
void AddGadgetItem(int gadget, int position, std::string_view text);
void RemoveGadgetItem(int gadget, int position);
void ClearGadgetItems(int gadget);
int CountGadgetItems(int gadget);
// One row's text; column -1 gives all columns joined by "\n". Setting with column -1 replaces
// every column from a "\n"-joined text.
std::string GetGadgetItemText(int gadget, int position, int column = -1);
void SetGadgetItemText(int gadget, int position, std::string_view text, int column = -1);
void HideGadget(int gadget, bool hide);
bool IsGadgetHidden(int gadget);
void DisableGadget(int gadget, bool disable);
// Keyboard focus.
void SetActiveGadget(int gadget);
int GetActiveGadget();  // the focused gadget of the active window, -1 when none

// ---- status bar ----
// One status bar per window, with fields of the given widths; its number is a gadget number.
bool CreateStatusBar(int id, int window, const std::vector<int>& field_widths);
void SetStatusBarText(int id, int field, std::string_view text);
std::string GetStatusBarText(int id, int field);

// ---- menus ----
// The window's menu bar, built in order: a title opens a menu, a submenu opens inside the open
// menu until CloseSubMenu(), items go into what is open. Every "&" in a text is removed before it
// is shown. An item id may be used twice: both items raise the same command and are enabled,
// disabled and relabelled together.
bool CreateMenuBar(int id, int window);
void MenuTitle(std::string_view text);
void OpenSubMenu(std::string_view text);
void CloseSubMenu();
void MenuItem(int id, std::string_view text);
void MenuSeparator();
void DisableMenuItem(int id, bool disable);
bool IsMenuItemDisabled(int id);
void SetMenuItemText(int id, std::string_view text);
std::string GetMenuItemText(int id);

// ---- keyboard shortcuts ----
// Key codes: a character key by its character code (letters in lower case, digits '0'..'9'),
// and the named keys below. The keypad's Enter counts as Return, keypad digits and "+" as their
// characters.
namespace key {
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Up = 30;
inline constexpr int Down = 31;
inline constexpr int Space = 32;
inline constexpr int Delete = 127;  // forward delete
inline constexpr int F1 = 378;
}  // namespace key
// Modifiers. Command is the Command key on macOS and Control elsewhere; Option is Option/Alt;
// Control is the Control key on macOS and the Super (Windows) key elsewhere.
enum Modifiers : unsigned { kNone = 0, kShift = 1, kCommand = 2, kOption = 4, kControl = 8 };
// A key press in the window whose modifiers are exactly these and whose key matches raises a Menu
// event with the command id, and does not reach the focused control. Shortcuts act only while
// their window is the active window.
void AddShortcut(int window, int key_code, unsigned modifiers, int id);
void RemoveShortcut(int window, int key_code, unsigned modifiers);

// ---- events ----
enum class EventType { Timeout, Menu, Gadget, Close };
enum class GadgetEvent {
  Click,        // a button pressed, a row clicked (also the default of script lines)
  DoubleClick,  // a row double-clicked (or activated with Return inside the list)
  Change,       // selection, value or text changed by the user
  Focus,        // the gadget has just become the keyboard focus
  LostFocus,
};
struct Event {
  EventType type = EventType::Timeout;
  int window = -1;  // the window that raised it
  int id = -1;      // command id (Menu) or gadget number (Gadget)
  GadgetEvent gadget_event = GadgetEvent::Click;
};
inline constexpr int64_t kNoTimeout = -1;
// Runs posted work, then waits at most timeout_ms (kNoTimeout: until an event) for the next event
// of any of the program's windows. A time-out returns type Timeout.
Event WaitEvent(int64_t timeout_ms);

// ---- dialog loops ----
// A dialog acts only on its own window's commands and gadgets: every loop also receives the main
// window's menu items and shortcuts, whose numbers collide with dialog shortcut numbers (menu 117
// Exit is a dialog's Shift+Up). A close request of any window still ends the innermost loop; when
// it was another window's (the main window's on SIGTERM), the dialog hands it back after closing,
// so one request ends every loop up to the one that owns that window.
//
// The next event of dialog `window`: Menu and Gadget events of other windows are dropped; a close
// request of any window comes back as Close (ev.window says whose); Timeout on time-out.
Event WaitDialogEvent(int window, int64_t timeout_ms);
// Queues a close request of window that the next WaitEvent returns before anything else.
void RequeueClose(int window);
// After the dialog closed its window: a close request of another window is handed back.
void HandBackClose(const Event& ev, int window);

// "&" removed: the text a menu shows.
std::string StripAmpersands(std::string_view text);

}  // namespace vc::ui
