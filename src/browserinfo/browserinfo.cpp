#include "browserinfo/browserinfo.h"

#include <vector>

#include "core/globals.h"
#include "language/language.h"
#include "speech/speech.h"
#include "ui/text_window.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::browserinfo {
namespace {

using ui::Event;
using ui::EventType;

// Editor shortcut events; several equal main-window command numbers (117 Exit, 100), which is why
// the loop takes only its own window's events.
enum : int {
  kReturn = 13,
  kEscape = 27,
  kF1 = 378,
  kAdd = 97,
  kPlus = 43,
  kRemove = 45,
  kDelete = 127,
  kUp = 30,
  kShiftUp = 117,
  kDown = 31,
  kShiftDown = 100,
};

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

void AddButtonAndList(int window, int list, int done, int width, int list_height, const std::string& name) {
  ui::CreateGadget({.id = list,
                    .window = window,
                    .kind = ui::GadgetKind::ListView,
                    .x = 10,
                    .y = 10,
                    .width = width - 20,
                    .height = list_height,
                    .name = name},
                   1);
  ui::CreateGadget({.id = done,
                    .window = window,
                    .kind = ui::GadgetKind::Button,
                    .x = 10,
                    .y = 10 + list_height + 10,
                    .width = width - 20,
                    .height = 40,
                    .text = "Done"},
                   1);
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
  ui::WindowSpec w;
  w.id = kPickerWindow;
  w.title = "Select Browser Information Track Item";
  w.width = 400;
  w.height = 300;
  w.parent = kEditorWindow;
  if (!ui::OpenWindow(w)) return "";
  AddButtonAndList(kPickerWindow, kPickerList, kPickerDone, 400, 230, w.title);
  ui::AddShortcut(kPickerWindow, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(kPickerWindow, ui::key::Escape, ui::kNone, 27);
  ui::AddShortcut(kPickerWindow, ui::key::F1, ui::kNone, 378);
  ui::AddShortcut(kPickerWindow, ui::key::Space, ui::kNone, 32);
  for (const auto& row : vdjfiles::BrowserTagTable())
    if (tag_order.find(row.tag) == std::string::npos) ui::AddGadgetItem(kPickerList, -1, row.label);
  ui::SetActiveGadget(kPickerList);

  auto selected = [] {
    const int p = ui::GetGadgetState(kPickerList);
    return p < 0 ? std::string() : ui::GetGadgetItemText(kPickerList, p);
  };
  std::string result;
  Event ev;
  for (bool done = false; !done;) {
    ev = ui::WaitDialogEvent(kPickerWindow, ui::kNoTimeout);
    if (ev.type == EventType::Close) {
      done = true;
    } else if (ev.type == EventType::Menu) {
      if (ev.id == 27) {
        done = true;
      } else if (ev.id == 13 || ev.id == 32) {
        const int focus = ui::GetActiveGadget();
        if (focus == kPickerList || focus == kPickerDone) {
          result = selected();
          done = true;
        }
      }
    } else if (ev.type == EventType::Gadget) {
      if ((ev.id == kPickerList && ev.gadget_event == ui::GadgetEvent::DoubleClick) ||
          (ev.id == kPickerDone && ev.gadget_event == ui::GadgetEvent::Click)) {
        result = selected();
        done = true;
      }
    }
  }
  ui::CloseWindow(kPickerWindow);
  ui::HandBackClose(ev, kPickerWindow);
  return result;
}

std::string EditBrowserTags(const std::string& tag_order) {
  ui::WindowSpec w;
  w.id = kEditorWindow;
  w.title = "Browser Track Information Editor";
  w.width = 800;
  w.height = 400;
  w.parent = 100;
  if (!ui::OpenWindow(w)) return tag_order;
  AddButtonAndList(kEditorWindow, kEditorList, kEditorDone, 800, 330, w.title);
  const struct {
    int key;
    unsigned mods;
    int id;
  } shortcuts[] = {
      {ui::key::Return, ui::kNone, kReturn},
      {ui::key::Escape, ui::kNone, kEscape},
      {ui::key::F1, ui::kNone, kF1},
      {'a', ui::kNone, kAdd},
      {'+', ui::kNone, kPlus},
      {'r', ui::kNone, kRemove},
      {ui::key::Delete, ui::kNone, kDelete},
      {'u', ui::kNone, kUp},
      {ui::key::Up, ui::kShift, kShiftUp},
      {'d', ui::kNone, kDown},
      {ui::key::Down, ui::kShift, kShiftDown},
  };
  for (const auto& s : shortcuts) ui::AddShortcut(kEditorWindow, s.key, s.mods, s.id);
  FillList(tag_order);
  ui::SetActiveGadget(kEditorList);
  if (core::G().SWTagBrowserMessage.load() != 0) {
    speech::Speak(lang::Text("LangSpeechBrowserTagsWindowHelp"));
    core::G().SWTagBrowserMessage = 0;
  }

  Event ev;
  for (;;) {
    bool leave = false;
    ev = ui::WaitDialogEvent(kEditorWindow, ui::kNoTimeout);
    bool refocus = true;
    if (ev.type == EventType::Close) {
      leave = true;
    } else if (ev.type == EventType::Gadget) {
      if (ev.id == kEditorDone && ev.gadget_event == ui::GadgetEvent::Click) leave = true;
      // Giving the list the focus back after the toolkit's own focus moves would keep Tab from
      // ever reaching Done.
      if (ev.gadget_event == ui::GadgetEvent::Focus || ev.gadget_event == ui::GadgetEvent::LostFocus)
        refocus = false;
    } else if (ev.type == EventType::Menu) {
      switch (ev.id) {
        case kEscape:
          leave = true;
          break;
        case kF1: {
          const std::string help = lang::Text("LangBrowserTagWindowF1");
          ui::ShowTextWindow("Help", help, kEditorWindow);
          speech::Speak(help);
          break;
        }
        case kAdd:
        case kPlus: {
          const int focus = ui::GetActiveGadget();
          if (focus == kEditorList) {
            const std::string label = SelectBrowserInfoItem(OrderOfList());
            ui::ActivateWindow(kEditorWindow);
            if (!label.empty()) ui::AddGadgetItem(kEditorList, -1, label);
          } else if (focus == kEditorDone) {
            leave = true;
          }
          break;
        }
        case kRemove:
        case kDelete: {
          const int p = ui::GetGadgetState(kEditorList);
          if (p >= 0 && p < ui::CountGadgetItems(kEditorList)) {
            speech::Speak(ui::GetGadgetItemText(kEditorList, p) + " " + lang::Text("LangRemoved"));
            ui::RemoveGadgetItem(kEditorList, p);
          }
          break;
        }
        case kUp:
        case kShiftUp:
          Move(-1);
          break;
        case kDown:
        case kShiftDown:
          Move(+1);
          break;
        default:
          break;
      }
    }
    if (leave) {
      const bool foreign_close = ev.type == EventType::Close && ev.window != kEditorWindow;
      if (ui::CountGadgetItems(kEditorList) > 0) break;
      FillList(tag_order);
      // A close request of another window (the program is ending) must not be stopped by a box:
      // the opening order stands and the request goes on.
      if (foreign_close) break;
      ui::MessageBox(lang::Text("LangError"), lang::Text("LangYouNeedAtLeastOneItem"));
      ui::ActivateWindow(kEditorWindow);
    }
    if (refocus && ui::IsGadget(kEditorList)) ui::SetActiveGadget(kEditorList);
  }
  const std::string order = OrderOfList();
  speech::Speak(lang::Text("LangBrowserTagWindowClosed"));
  ui::CloseWindow(kEditorWindow);
  ui::HandBackClose(ev, kEditorWindow);
  return order;
}

}  // namespace vc::browserinfo
