#include "browserinfo/browserinfo.h"

#include <vector>

#include "core/globals.h"
#include "language/language.h"
#include "speech/speech.h"
#include "ui/dialog.h"
#include "ui/text_window.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::browserinfo {
namespace {

// Editor shortcut commands whose event numbers are not their keys' codes; several equal main-window
// command numbers (117 Exit, 100), which the runner keeps apart.
constexpr int kRemove = 45, kUp = 30, kShiftUp = 117, kDown = 31, kShiftDown = 100;

// Fields 1 to 19 of the order, each cut at ">" and closed again, that name a table row.
void FillList(const std::string& order) {
  ui::ClearGadgetItems(kEditorList);
  size_t start = 0;
  for (int field = 0; field < 19; ++field) {
    std::string candidate;
    if (start <= order.size()) {
      const size_t end = order.find('>', start);
      candidate = order.substr(start, end == std::string::npos ? std::string::npos : end - start);
      start = end == std::string::npos ? order.size() + 1 : end + 1;
    }
    candidate += '>';
    for (const auto& row : vdjfiles::BrowserTagTable())
      if (row.tag == candidate) ui::AddGadgetItem(kEditorList, -1, row.label);
  }
}

std::string OrderOfList() {
  std::string order;
  const int n = ui::CountGadgetItems(kEditorList);
  for (int i = 0; i < n; ++i) {
    const std::string label = ui::GetGadgetItemText(kEditorList, i);
    for (const auto& row : vdjfiles::BrowserTagTable())
      if (row.label == label) order += row.tag;
  }
  return order;
}

// The list and the Done button under it, both in font 1.
std::vector<ui::GadgetSpec> ListAndDone(int list, int done, int width, int list_height,
                                        const std::string& name) {
  return {{.id = list,
           .kind = ui::GadgetKind::ListView,
           .x = 10,
           .y = 10,
           .width = width - 20,
           .height = list_height,
           .name = name},
          {.id = done,
           .kind = ui::GadgetKind::Button,
           .x = 10,
           .y = 10 + list_height + 10,
           .width = width - 20,
           .height = 40,
           .text = "Done"}};
}

// Moves the selected row by delta (-1 up, +1 down), with the texts of both ends.
void Move(int delta) {
  const int p = ui::GetGadgetState(kEditorList);
  const int n = ui::CountGadgetItems(kEditorList);
  if (p < 0 || p >= n) return;  // no row selected: nothing to move, nothing said
  const std::string label = ui::GetGadgetItemText(kEditorList, p);
  if ((delta < 0 && p == 0) || (delta > 0 && p == n - 1)) {
    speech::Speak(label + " " + lang::Text(delta < 0 ? "LangTopOfList" : "LangBottomOfList"));
    return;
  }
  ui::RemoveGadgetItem(kEditorList, p);
  ui::AddGadgetItem(kEditorList, p + delta, label);
  ui::SetGadgetState(kEditorList, p + delta);
  speech::Speak(ui::GetGadgetItemText(kEditorList, p + delta) + " " +
                lang::Text(delta < 0 ? "LangMovedUp" : "LangMovedDown"));
}

}  // namespace

std::string SelectBrowserInfoItem(const std::string& tag_order) {
  const std::string title = "Select Browser Information Track Item";
  std::vector<ui::ShortcutRow> keys = ui::StandardKeys();  // F1 is taken and does nothing
  keys.push_back({ui::key::Space, ui::kNone, ui::cmd::kSpace});
  ui::Dialog d(
      {.window = {.id = kPickerWindow, .title = title, .width = 400, .height = 300, .parent = kEditorWindow},
       .gadgets = ListAndDone(kPickerList, kPickerDone, 400, 230, title),
       .shortcuts = std::move(keys)});
  if (!d.Open()) return "";
  d.ActivateWith(ui::cmd::kSpace);
  std::vector<std::string> rows;
  for (const auto& row : vdjfiles::BrowserTagTable())
    if (tag_order.find(row.tag) == std::string::npos) rows.push_back(row.label);
  const auto chosen = ui::PickRow(d, kPickerList, rows, {.done_button = kPickerDone});
  return chosen ? rows[static_cast<std::size_t>(*chosen)] : std::string();
}

std::string EditBrowserTags(const std::string& tag_order) {
  const std::string title = "Browser Track Information Editor";
  ui::Dialog d({.window = {.id = kEditorWindow, .title = title, .width = 800, .height = 400, .parent = 100},
                .gadgets = ListAndDone(kEditorList, kEditorDone, 800, 330, title),
                .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},  // taken, and does nothing
                              {ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                              {ui::key::F1, ui::kNone, ui::cmd::kF1},
                              {'a', ui::kNone, 'a'},
                              {'+', ui::kNone, '+'},
                              {'r', ui::kNone, kRemove},
                              {ui::key::Delete, ui::kNone, ui::cmd::kDelete},
                              {'u', ui::kNone, kUp},
                              {ui::key::Up, ui::kShift, kShiftUp},
                              {'d', ui::kNone, kDown},
                              {ui::key::Down, ui::kShift, kShiftDown}}});
  if (!d.Open()) return tag_order;
  FillList(tag_order);
  ui::SetActiveGadget(kEditorList);
  if (core::G().SWTagBrowserMessage.load() != 0) {
    speech::Speak(lang::Text("LangSpeechBrowserTagsWindowHelp"));
    core::G().SWTagBrowserMessage = 0;
  }

  // Every command gives the list the focus back after it; the toolkit's own focus moves do not,
  // or Tab would never reach Done.
  auto then_list = [](auto f) {
    return [f] {
      f();
      if (ui::IsGadget(kEditorList)) ui::SetActiveGadget(kEditorList);
      return ui::Next::Stay;
    };
  };
  auto leave = [] { return ui::Next::Close; };
  auto add = [] {
    if (ui::GetActiveGadget() == kEditorDone) return ui::Next::Close;
    if (ui::GetActiveGadget() == kEditorList) {
      const std::string label = SelectBrowserInfoItem(OrderOfList());
      ui::ActivateWindow(kEditorWindow);
      if (!label.empty()) ui::AddGadgetItem(kEditorList, -1, label);
    }
    if (ui::IsGadget(kEditorList)) ui::SetActiveGadget(kEditorList);
    return ui::Next::Stay;
  };
  auto remove = then_list([] {
    const int p = ui::GetGadgetState(kEditorList);
    if (p < 0 || p >= ui::CountGadgetItems(kEditorList)) return;  // no row selected: nothing to remove
    speech::Speak(ui::GetGadgetItemText(kEditorList, p) + " " + lang::Text("LangRemoved"));
    ui::RemoveGadgetItem(kEditorList, p);
  });
  auto up = then_list([] { Move(-1); });
  auto down = then_list([] { Move(+1); });
  d.OnCommand(ui::cmd::kEscape, leave)
      .OnClick(kEditorDone, leave)
      .OnCommand(ui::cmd::kReturn, then_list([] {}))
      .OnCommand(ui::cmd::kF1, then_list([] {
                   const std::string help = lang::Text("LangBrowserTagWindowF1");
                   ui::ShowTextWindow("Help", help, kEditorWindow);
                   speech::Speak(help);
                 }))
      .OnCommand('a', add)
      .OnCommand('+', add)
      .OnCommand(kRemove, remove)
      .OnCommand(ui::cmd::kDelete, remove)
      .OnCommand(kUp, up)
      .OnCommand(kShiftUp, up)
      .OnCommand(kDown, down)
      .OnCommand(kShiftDown, down);

  // There is no cancel: every way out keeps the list, and an empty list cannot be left.
  for (;;) {
    d.Run();
    if (ui::CountGadgetItems(kEditorList) > 0) break;
    FillList(tag_order);
    // A close request of another window (the program is ending) must not be stopped by a box:
    // the opening order stands and the request goes on.
    if (d.interrupted()) break;
    ui::MessageBox(lang::Text("LangError"), lang::Text("LangYouNeedAtLeastOneItem"));
    ui::ActivateWindow(kEditorWindow);
    ui::SetActiveGadget(kEditorList);
  }
  const std::string order = OrderOfList();
  speech::Speak(lang::Text("LangBrowserTagWindowClosed"));
  d.Finish();
  return order;
}

}  // namespace vc::browserinfo
