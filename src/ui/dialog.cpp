/*
 * Runs one editor window from a description of its gadgets and keys. Open builds the window, Run
 * waits for events and passes each to Dispatch, which looks up a handler by command or gadget
 * number, and Finish closes the window. Handlers are registered before Run, and their Next result
 * decides whether the loop goes on. The event that ended the loop stays in ended_, from which
 * Finish hands back a close request. PickRow drives the same steps for a simple list choice.
 */
#include "ui/dialog.h"

#include <algorithm>
#include <utility>

namespace vc::ui {

namespace {
bool IsList(int gadget) {
  // GetGadgetKind is asked only about an existing gadget; the focus may be on none.
  if (!IsGadget(gadget)) return false;
  const GadgetKind kind = GetGadgetKind(gadget);
  return kind == GadgetKind::ListView || kind == GadgetKind::ListIcon;
}
}  // namespace

std::vector<ShortcutRow> StandardKeys() {
  return {{key::Return, kNone, cmd::kReturn}, {key::Escape, kNone, cmd::kEscape}, {key::F1, kNone, cmd::kF1}};
}

void InstallShortcuts(int window, const std::vector<ShortcutRow>& rows) {
  for (const ShortcutRow& s : rows) AddShortcut(window, s.key, s.modifiers, s.command);
}

Dialog::Dialog(DialogSpec spec) : spec_(std::move(spec)) {}

Dialog::~Dialog() {
  if (open_) Finish();
}

bool Dialog::Open() {
  // On failure open_ stays false, so Run returns at once and Finish does nothing.
  if (!OpenWindow(spec_.window)) return false;
  open_ = true;
  // Each spec is copied because its window number is overwritten with this dialog's own.
  for (GadgetSpec g : spec_.gadgets) {
    g.window = spec_.window.id;
    if (spec_.font > 0 && (g.kind != GadgetKind::Text || spec_.label_font))
      CreateGadget(g, spec_.font);
    else
      CreateGadget(g);
  }
  InstallShortcuts(spec_.window.id, spec_.shortcuts);
  return true;
}

Dialog& Dialog::OnCommand(int command, Handler h) {
  // Registering the same number again replaces the earlier handler, here and in the other maps.
  commands_[command] = std::move(h);
  return *this;
}
Dialog& Dialog::OnActivate(int list, std::function<Next(int row)> h) {
  activate_[list] = std::move(h);
  return *this;
}
Dialog& Dialog::ActivateWith(int command) {
  activate_with_.push_back(command);
  return *this;
}
Dialog& Dialog::OnClick(int gadget, Handler h) {
  clicks_[gadget] = std::move(h);
  return *this;
}
Dialog& Dialog::OnChange(int gadget, Handler h) {
  changes_[gadget] = std::move(h);
  return *this;
}
Dialog& Dialog::OnFocus(int gadget, Handler h) {
  focuses_[gadget] = std::move(h);
  return *this;
}
Dialog& Dialog::OnOther(std::function<Next(const Event&)> h) {
  other_ = std::move(h);
  return *this;
}

Next Dialog::Activate(int list) {
  if (auto it = activate_.find(list); it != activate_.end()) return it->second(GetGadgetState(list));
  // A list without a handler of its own: its activation is the Return the toolkit took.
  if (auto it = commands_.find(cmd::kReturn); it != commands_.end()) return it->second();
  return Next::Stay;
}

// The first match wins, and its handler alone decides whether the dialog closes.
Next Dialog::Dispatch(const Event& ev) {
  if (ev.type == EventType::Menu) {
    const bool activates = ev.id == cmd::kReturn || std::find(activate_with_.begin(), activate_with_.end(),
                                                              ev.id) != activate_with_.end();
    // An activating key tries the focused list, then the focused button, then its own command. If
    // Space is in activate_with_ and the focused list has no handler, Space's command runs, not
    // Return's.
    if (activates) {
      const int focus = GetActiveGadget();
      if (activate_.contains(focus) && IsList(focus)) return Activate(focus);
      if (auto it = clicks_.find(focus); it != clicks_.end() && GetGadgetKind(focus) == GadgetKind::Button)
        return it->second();
    }
    if (auto it = commands_.find(ev.id); it != commands_.end()) return it->second();
  } else if (ev.type == EventType::Gadget) {
    switch (ev.gadget_event) {
      case GadgetEvent::DoubleClick:
        if (IsList(ev.id)) return Activate(ev.id);
        break;
      case GadgetEvent::Click:
        if (auto it = clicks_.find(ev.id); it != clicks_.end()) return it->second();
        break;
      case GadgetEvent::Change:
        if (auto it = changes_.find(ev.id); it != changes_.end()) return it->second();
        break;
      case GadgetEvent::Focus:
        if (auto it = focuses_.find(ev.id); it != focuses_.end()) return it->second();
        break;
      case GadgetEvent::LostFocus:
        break;
    }
  }
  // Reached by whatever found no handler above, LostFocus included.
  return other_ ? other_(ev) : Next::Stay;
}

Event Dialog::Run() {
  ended_ = Event{};
  if (!open_) return ended_;
  for (;;) {
    Event ev = WaitDialogEvent(window(), kNoTimeout);
    if (ev.type == EventType::Close) {
      ended_ = ev;
      return ended_;
    }
    if (ev.type == EventType::Timeout) continue;
    if (Dispatch(ev) == Next::Close) {
      ended_ = ev;
      return ended_;
    }
    // A handler may close the window itself (a nested flow that ends the editor).
    if (!IsWindow(window())) {
      // With open_ false, a later Finish neither closes the window again nor activates another.
      open_ = false;
      return ended_;
    }
  }
}

void Dialog::Finish(int activate) {
  if (!open_) return;
  open_ = false;
  CloseWindow(window());
  // Activate -1 means the parent, while 0 brings no window to the front.
  const int to = activate >= 0 ? activate : spec_.window.parent;
  if (to > 0 && IsWindow(to)) ActivateWindow(to);
  HandBackClose(ended_, window());
}

// The handlers set here refer to this function's locals, so the dialog must not be opened and run
// again afterwards.
std::optional<int> PickRow(Dialog& dialog, int list, const std::vector<std::string>& rows,
                           PickOptions options) {
  for (const std::string& r : rows) AddGadgetItem(list, -1, r);
  // An index outside the rows is ignored: with 3 rows, 0 to 2 select and 3 does not.
  if (options.preselect >= 0 && options.preselect < static_cast<int>(rows.size()))
    SetGadgetState(list, options.preselect);
  SetActiveGadget(list);
  std::optional<int> chosen;
  auto choose = [&](int row) {
    if (row < 0) return Next::Stay;  // nothing selected: Return chooses nothing
    chosen = row;
    return Next::Close;
  };
  dialog.OnActivate(list, choose);
  if (options.done_button > 0)
    dialog.OnClick(options.done_button, [&] { return choose(GetGadgetState(list)); });
  // An Escape handler the caller set earlier is kept.
  if (!dialog.HandlesCommand(cmd::kEscape)) dialog.OnCommand(cmd::kEscape, [] { return Next::Close; });
  dialog.Run();
  dialog.Finish();
  return chosen;
}

}  // namespace vc::ui
