#pragma once
// The one shape of an editor window: the window, its gadgets and its shortcuts described as data,
// and handlers keyed by the named command or gadget. The runner owns the wait, drops other
// windows' events, ends on any close request and hands another window's request back, so one
// request (SIGTERM arrives as the main window's) ends every loop up to the one that owns it.
//
// One list-activation rule for every window: Return, keypad Enter, and a double-click on a row are
// one "activate" of that list, whatever the toolkit delivers (GTK turns Return inside a list into
// the row's activation; the headless backend models that, see ui/backend.h). A list with no
// activate handler passes its activation on as the Return command. No row is selected when a list
// opens unless the editor selects one.
//
//   ui::Dialog d({.window = {.id = 566, .title = title, .parent = 560},
//                 .gadgets = {{.id = 567, .window = 566, .kind = ui::GadgetKind::ListView, ...}},
//                 .shortcuts = ui::StandardKeys()});
//   if (!d.Open()) return;
//   d.OnActivate(567, [&](int row) { chosen = row; return ui::Next::Close; });
//   d.OnCommand(ui::cmd::kEscape, [] { return ui::Next::Close; });
//   d.Run();
//   d.Finish();
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/window.h"

namespace vc::ui {

// Commands whose event number is the key's code, as most dialog shortcuts are.
namespace cmd {
inline constexpr int kReturn = key::Return;
inline constexpr int kEscape = key::Escape;
inline constexpr int kSpace = key::Space;
inline constexpr int kDelete = key::Delete;
inline constexpr int kF1 = key::F1;
}  // namespace cmd

// A key with exactly these modifiers raises command in its window.
struct ShortcutRow {
  int key = 0;
  unsigned modifiers = kNone;
  int command = 0;
};
// Return, Escape and F1 raising the commands of their own codes.
std::vector<ShortcutRow> StandardKeys();
// Gives a window its shortcut rows (a dialog's Open() does it; the main window calls it).
void InstallShortcuts(int window, const std::vector<ShortcutRow>& rows);

struct DialogSpec {
  WindowSpec window;
  std::vector<GadgetSpec> gadgets;  // each in window.id
  int font = 1;                     // given to every gadget but a Text label; 0: none
  bool label_font = false;          // Text labels get the font too
  std::vector<ShortcutRow> shortcuts;
};

enum class Next { Stay, Close };

// A handler that does f and keeps the dialog open.
template <class F>
std::function<Next()> Staying(F f) {
  return [f = std::move(f)] {
    f();
    return Next::Stay;
  };
}

class Dialog {
 public:
  explicit Dialog(DialogSpec spec);
  ~Dialog();  // Finish() when the window is still open
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Opens the window, builds its gadgets and shortcuts. False when the window cannot be created.
  bool Open();
  int window() const { return spec_.window.id; }
  bool HandlesCommand(int command) const { return commands_.contains(command); }

  using Handler = std::function<Next()>;
  // A shortcut or menu command of this window.
  Dialog& OnCommand(int command, Handler h);
  // The list's activation; row is the selected row, -1 when none (the handler decides). Return
  // (or an ActivateWith command) on a focused button with a click handler presses it.
  Dialog& OnActivate(int list, std::function<Next(int row)> h);
  // A command that activates the focused list too (Space where a window's keys say so).
  Dialog& ActivateWith(int command);
  Dialog& OnClick(int gadget, Handler h);   // a button pressed
  Dialog& OnChange(int gadget, Handler h);  // a value, text or selection changed by the user
  Dialog& OnFocus(int gadget, Handler h);
  // Any other event of this window (rarely needed): return Close to end.
  Dialog& OnOther(std::function<Next(const Event&)> h);

  // Waits and dispatches until a handler returns Close or a close request arrives. Returns the
  // event that ended the loop.
  Event Run();
  // The loop was ended by a close request (of this window or another).
  bool closed_by_request() const { return ended_.type == EventType::Close; }
  // Another window's close request ended it: the caller should stop at once.
  bool interrupted() const { return closed_by_request() && ended_.window != window(); }

  // Closes the window, brings `activate` (default: the parent) to the front and hands another
  // window's close request back. Safe to call twice.
  void Finish(int activate = -1);

 private:
  Next Dispatch(const Event& ev);
  Next Activate(int list);

  DialogSpec spec_;
  bool open_ = false;
  Event ended_;
  std::map<int, Handler> commands_;
  std::map<int, std::function<Next(int)>> activate_;
  std::vector<int> activate_with_;
  std::map<int, Handler> clicks_, changes_, focuses_;
  std::function<Next(const Event&)> other_;
};

// One list picker: a row chosen by activating it (Return, keypad Enter, double-click) or by the
// done button, nothing on Escape or a close request (dialog.interrupted() tells whose). The
// dialog is built and opened by the caller, who may add handlers of its own (F1, Delete) first;
// rows are added here, none selected unless preselect >= 0, and the list gets the focus. The
// dialog is finished before this returns.
struct PickOptions {
  int preselect = -1;
  int done_button = 0;  // a button that chooses the selected row; 0: none
};
std::optional<int> PickRow(Dialog& dialog, int list, const std::vector<std::string>& rows,
                           PickOptions options = {});

}  // namespace vc::ui
