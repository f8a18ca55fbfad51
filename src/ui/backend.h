#pragma once
// The interface each ui backend implements (ui/headless/, ui/wx/). Only the neutral layer
// (ui/*.cpp) and the backends include this header.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui.h"
#include "ui/window.h"

namespace vc::ui {

// What every backend delivers for a list (ListView, ListIcon), whatever its toolkit does:
// - A list opens with no row selected. Its selection changes only when the user moves in it (an
//   arrow key from no selection selects the row at the list's cursor, the first row at first, so
//   no row is skipped) or clicks a row, or when the program calls SetGadgetState; focusing, filling or
//   emptying it selects nothing (removing the selected row leaves none selected). The row the program selects
//   is the one named and the one Return activates.
// - Return and keypad Enter in the focused list arrive as exactly one Gadget event DoubleClick on
//   that list, the row activation, whether or not a row is selected (GetGadgetState tells which);
//   they are not also delivered as the window's Return shortcut. A mouse double-click on a row gives
//   the same one DoubleClick. Space in a list is only the window's Space shortcut, if it has one.
// - Outside lists, Return and keypad Enter arrive as the window's Return shortcut.
// - In a focused text field (String, Editor, ComboBox) a printable key other than Space, and
//   Delete, alone or with Shift, edit the text and are never the window's shortcut; with Ctrl or
//   Alt they are. Space stays the window's shortcut where it has one (the options editor's search
//   runs on Space in its field).
// - Focus and LostFocus come once each way for every gadget that takes the focus (a choice too),
//   when the user (Tab, a click) or the system (a box closing, the window manager) moves it; the
//   focus the program gives (SetActiveGadget, a window's first control, the focus put back by
//   ActivateWindow) raises none. Moving the focus is never a Click or a Change.

// The gadgets that take typed text (see above).
inline bool IsTextField(GadgetKind kind) {
  return kind == GadgetKind::String || kind == GadgetKind::Editor || kind == GadgetKind::ComboBox;
}

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view Name() const = 0;
  virtual void Shutdown() {}

  virtual Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons) = 0;
  // masked: a password entry (the typed characters are not shown).
  virtual std::optional<std::string> InputBox(std::string_view title, std::string_view prompt,
                                              std::string_view preset, bool masked) = 0;
  // kind: "file" or "folder".
  virtual std::string Choose(std::string_view kind, std::string_view title, std::string_view start_folder,
                             std::string_view filter) = 0;
  // False when the clipboard did not take the text.
  virtual bool SetClipboardText(std::string_view text) = 0;
  virtual std::string GetClipboardText() = 0;

  // Any thread: makes a running or coming Wait() return soon, so the neutral layer runs posted
  // work. May be called before the backend waits at all.
  virtual void Wake() = 0;
  // Waits at most timeout_ms (kNoTimeout: no limit) for an event. Returns nothing when woken (or
  // when the time ran out without an event: then *timed_out is set).
  virtual std::optional<Event> Wait(int64_t timeout_ms, bool* timed_out) = 0;

  virtual bool OpenWindow(const WindowSpec& spec) = 0;
  virtual void CloseWindow(int window) = 0;
  virtual bool IsWindow(int window) = 0;
  virtual void SetWindowTitle(int window, std::string_view title) = 0;
  virtual std::string GetWindowTitle(int window) = 0;
  virtual void ActivateWindow(int window) = 0;
  virtual int ActiveWindow() = 0;

  virtual void LoadFont(int id, std::string_view family, int points, bool bold) = 0;
  virtual void SetGadgetFont(int gadget, int font) = 0;

  virtual bool CreateGadget(const GadgetSpec& spec) = 0;
  virtual void FreeGadget(int gadget) = 0;
  virtual bool IsGadget(int gadget) = 0;
  virtual GadgetKind GetGadgetKind(int gadget) = 0;
  virtual void SetGadgetText(int gadget, std::string_view text) = 0;
  virtual std::string GetGadgetText(int gadget) = 0;
  virtual void SetGadgetState(int gadget, int state) = 0;
  virtual int GetGadgetState(int gadget) = 0;
  virtual void AddGadgetItem(int gadget, int position, std::string_view text) = 0;
  virtual void RemoveGadgetItem(int gadget, int position) = 0;
  virtual void ClearGadgetItems(int gadget) = 0;
  virtual int CountGadgetItems(int gadget) = 0;
  virtual std::string GetGadgetItemText(int gadget, int position, int column) = 0;
  virtual void SetGadgetItemText(int gadget, int position, std::string_view text, int column) = 0;
  virtual void HideGadget(int gadget, bool hide) = 0;
  virtual bool IsGadgetHidden(int gadget) = 0;
  virtual void DisableGadget(int gadget, bool disable) = 0;
  virtual void SetActiveGadget(int gadget) = 0;
  virtual int GetActiveGadget() = 0;

  virtual bool CreateStatusBar(int id, int window, const std::vector<int>& field_widths) = 0;
  virtual void SetStatusBarText(int id, int field, std::string_view text) = 0;
  virtual std::string GetStatusBarText(int id, int field) = 0;

  virtual bool CreateMenuBar(int id, int window) = 0;
  virtual void MenuTitle(std::string_view text) = 0;
  virtual void OpenSubMenu(std::string_view text) = 0;
  virtual void CloseSubMenu() = 0;
  virtual void MenuItem(int id, std::string_view text) = 0;
  virtual void MenuSeparator() = 0;
  virtual void DisableMenuItem(int id, bool disable) = 0;
  virtual bool IsMenuItemDisabled(int id) = 0;
  virtual void SetMenuItemText(int id, std::string_view text) = 0;
  virtual std::string GetMenuItemText(int id) = 0;

  virtual void AddShortcut(int window, int key_code, unsigned modifiers, int id) = 0;
  virtual void RemoveShortcut(int window, int key_code, unsigned modifiers) = 0;

  // Close requests handed back by dialogs (RequeueClose), returned first by the neutral wait.
  // Kept here so a backend's reset forgets them with its windows. Main thread only.
  std::deque<int> requeued_closes;
};

// (Header-only helpers: the backends do not link the neutral layer.)
// The name a gadget is given for screen readers (see GadgetSpec::name).
inline std::string AccessibleName(const GadgetSpec& spec) {
  if (!spec.name.empty()) return spec.name;
  if (spec.kind == GadgetKind::ListIcon && spec.text.empty() && !spec.columns.empty())
    return spec.columns.front().title;
  return spec.text;
}
// A window's keyboard shortcuts (see AddShortcut): one command per key and exact modifiers.
class ShortcutTable {
 public:
  void Add(int key_code, unsigned modifiers, int id) {
    Remove(key_code, modifiers);
    entries_.push_back(Entry{key_code, modifiers, id});
  }
  void Remove(int key_code, unsigned modifiers) {
    std::erase_if(entries_,
                  [&](const Entry& e) { return e.key_code == key_code && e.modifiers == modifiers; });
  }
  // The command of a key pressed with exactly these modifiers.
  std::optional<int> Find(int key_code, unsigned modifiers) const {
    for (const Entry& e : entries_)
      if (e.key_code == key_code && e.modifiers == modifiers) return e.id;
    return std::nullopt;
  }
  // The key of a command (the first one bound to it).
  std::optional<int> KeyOf(int id) const {
    for (const Entry& e : entries_)
      if (e.id == id) return e.key_code;
    return std::nullopt;
  }
  bool HasCommand(int id) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  }

 private:
  struct Entry {
    int key_code;
    unsigned modifiers;
    int id;
  };
  std::vector<Entry> entries_;
};

// What a message box gives when it is closed without one of its buttons.
inline Answer DismissedAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::YesNo:
      return Answer::No;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
      break;
  }
  return Answer::Cancel;
}
// A ListIcon row text split at "\n" into exactly columns parts (missing ones empty, extra text
// kept in the last column).
inline std::vector<std::string> SplitColumns(std::string_view text, size_t columns) {
  std::vector<std::string> cells;
  if (columns == 0) columns = 1;
  while (cells.size() + 1 < columns) {
    size_t nl = text.find('\n');
    if (nl == std::string_view::npos) break;
    cells.emplace_back(text.substr(0, nl));
    text.remove_prefix(nl + 1);
  }
  cells.emplace_back(text);
  cells.resize(columns);
  return cells;
}
inline std::string JoinColumns(const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) out += '\n';
    out += cells[i];
  }
  return out;
}

namespace detail {
// Runs every piece of posted work queued so far, in order (main thread). The wx backend also calls
// it from the toolkit's own loops (native boxes).
void RunPosted();
// Makes backend the one all calls go to (tests of the backends; Start()).
void SetBackend(Backend* backend);
Backend& CurrentBackend();
}  // namespace detail

}  // namespace vc::ui
