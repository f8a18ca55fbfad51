#include "pads/pads.h"

#include <algorithm>

#include "language/language.h"
#include "pads/internal.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "speech/speech.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"

namespace vc::pads {

namespace fs = platform::fs;
using lang::Text;

State& state() {
  static State s;
  return s;
}

void ResetState() { state() = State{}; }

namespace detail {

std::string PadsFolder() { return vdj::state().VDJDocsPath + "/Pads"; }

void ShowAndSay(const std::string& text) {
  speech::Speak(text);
  ui::MessageBox(Text("LangError"), text);
}

void Gadget(int id, int window, ui::GadgetKind kind, int x, int y, int width, int height,
            const std::string& text, const std::string& name, std::vector<ui::Column> columns) {
  ui::CreateGadget({.id = id,
                    .window = window,
                    .kind = kind,
                    .x = x,
                    .y = y,
                    .width = width,
                    .height = height,
                    .text = text,
                    .columns = std::move(columns),
                    .name = name},
                   1);
}

bool OpenDialog(int id, const std::string& title, int width, int height, int parent) {
  ui::WindowSpec w;
  w.id = id;
  w.title = title;
  w.width = width;
  w.height = height;
  w.parent = parent;
  return ui::OpenWindow(w);
}

void EndDialog(int window, int parent, const ui::Event& ended_by) {
  ui::CloseWindow(window);
  if (parent > 0) ui::ActivateWindow(parent);
  ui::HandBackClose(ended_by, window);
}

}  // namespace detail

using namespace detail;

namespace {

std::string CustomPath() { return PadsFolder() + "/custom.xml"; }

enum class ReadResult { Ok, NoFolder, Unreadable };

// custom.xml as a page: a missing file or one of 10 bytes or less is an empty page.
ReadResult ReadCustomPage(PageText& out) {
  if (!fs::IsFolder(PadsFolder())) return ReadResult::NoFolder;
  const std::string path = CustomPath();
  const int64_t size = fs::FileSize(path);
  std::optional<std::string> data;
  if (size == -2) return ReadResult::Unreadable;
  if (size >= 0) {
    data = fs::ReadFile(path);
    if (!data) return ReadResult::Unreadable;
  }
  auto page = ParsePadPage(data && data->size() > 10 ? std::string_view(*data) : kEmptyCustomPage);
  if (!page) return ReadResult::Unreadable;
  out = std::move(*page);
  return ReadResult::Ok;
}

void TakePage(PageText page) {
  auto& st = state();
  st.CustomPadList.clear();
  for (std::size_t i = 0; i < page.pads.size(); ++i) {
    const ListedPad& p = page.pads[i];
    st.CustomPadList.push_back({p.slot, p.name, p.action, static_cast<int>(i)});
  }
  st.CustomPageRead = std::move(page);
}

bool HasUnsavedChanges() {
  const auto& st = state();
  const auto& read = st.CustomPageRead.pads;
  std::vector<bool> seen(read.size(), false);
  for (const CustomPad& p : st.CustomPadList) {
    if (p.source < 0 || p.source >= static_cast<int>(read.size()) || seen[p.source]) return true;
    seen[p.source] = true;
    if (p.name != read[p.source].name || p.action != read[p.source].action) return true;
  }
  return std::find(seen.begin(), seen.end(), false) != seen.end();
}

void FillEditorList() {
  ui::ClearGadgetItems(id::kEditorList);
  for (const CustomPad& p : state().CustomPadList)
    ui::AddGadgetItem(id::kEditorList, -1, p.slot + "\n" + p.name);
}

// The pad dialog for the pad at index (-1: a new pad of slot).
int EditPadAt(int index, const std::string& slot, int parent) {
  auto& list = state().CustomPadList;
  if (!OpenDialog(id::kPadDialog, Text("LangEnterDetailsFor") + " " + slot, 700, 200, parent)) return 0;
  const std::string name_label = Text("LangEnterNameForPad"), action_label = Text("LangEnterActionForPad");
  Gadget(id::kNameLabel, id::kPadDialog, ui::GadgetKind::Text, 10, 20, 250, 30, name_label + " :");
  Gadget(id::kNameField, id::kPadDialog, ui::GadgetKind::String, 270, 20, 420, 30, "", name_label);
  Gadget(id::kActionLabel, id::kPadDialog, ui::GadgetKind::Text, 10, 70, 250, 30, action_label + " :");
  Gadget(id::kActionField, id::kPadDialog, ui::GadgetKind::String, 270, 70, 420, 30, "", action_label);
  Gadget(id::kPadDone, id::kPadDialog, ui::GadgetKind::Button, 10, 130, 680, 50, Text("LangDone"));
  ui::AddShortcut(id::kPadDialog, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(id::kPadDialog, ui::key::Escape, ui::kNone, 27);
  if (index >= 0 && index < static_cast<int>(list.size())) {
    ui::SetGadgetText(id::kNameField, list[index].name);
    ui::SetGadgetText(id::kActionField, list[index].action);
  }
  ui::SetActiveGadget(id::kNameField);

  int result = 0;
  ui::Event ev;
  for (;;) {
    ev = ui::WaitDialogEvent(id::kPadDialog, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) break;
    if (ev.type == ui::EventType::Menu && ev.id == 27) break;
    bool confirm = ev.type == ui::EventType::Gadget && ev.id == id::kPadDone &&
                   ev.gadget_event == ui::GadgetEvent::Click;
    if (ev.type == ui::EventType::Menu && ev.id == 13) {
      const int active = ui::GetActiveGadget();
      if (active == id::kNameField)
        ui::SetActiveGadget(id::kActionField);
      else
        confirm = active == id::kActionField || active == id::kPadDone;
    }
    if (!confirm) continue;
    const std::string name = ui::GetGadgetText(id::kNameField), action = ui::GetGadgetText(id::kActionField);
    if (name.empty() || action.empty()) {
      ui::MessageBox(Text("LangError"), Text("LangMissingInformationForPad"));
      continue;
    }
    if (index >= 0 && index < static_cast<int>(list.size()) && list[index].slot == slot) {
      list[index].name = name;
      list[index].action = action;
    } else {
      list.push_back({slot, name, action, -1});
    }
    result = 1;
    break;
  }
  EndDialog(id::kPadDialog, parent, ev);
  return result;
}

// Saves for Escape or Done: false (said and shown) when custom.xml could not be written.
bool Save() {
  if (WriteCustomPadPage()) return true;
  ShowAndSay(Text("LangCustomPadPageNotSaved"));
  return false;
}

}  // namespace

int WriteCustomPadPage() {
  PageText fresh;
  if (ReadCustomPage(fresh) != ReadResult::Ok) return 0;
  const PageText& read = state().CustomPageRead;

  // The pads as read at opening, found again in the file as it is now (another program may have
  // changed it meanwhile): the same line, in the same order, so an unchanged file maps each pad to
  // itself.
  std::vector<int> now(read.pads.size(), -1);
  std::vector<bool> taken(fresh.pads.size(), false);
  for (std::size_t i = 0; i < read.pads.size(); ++i) {
    for (std::size_t j = 0; j < fresh.pads.size(); ++j) {
      if (!taken[j] && fresh.pads[j].line == read.pads[i].line) {
        taken[j] = true;
        now[i] = static_cast<int>(j);
        break;
      }
    }
  }

  std::vector<PadEdit> edits(fresh.pads.size());
  std::vector<NewPad> added;
  std::vector<bool> kept(read.pads.size(), false);
  for (const CustomPad& p : state().CustomPadList) {
    if (p.source >= 0 && p.source < static_cast<int>(read.pads.size()) && !kept[p.source]) {
      kept[p.source] = true;
      const ListedPad& was = read.pads[p.source];
      const bool changed = p.name != was.name || p.action != was.action;
      if (!changed) continue;
      if (now[p.source] >= 0)
        edits[now[p.source]] = {PadEdit::Change, p.name, p.action};
      else
        added.push_back({p.slot, p.name, p.action});  // its line changed elsewhere: the user's edit is kept
    } else {
      added.push_back({p.slot, p.name, p.action});
    }
  }
  for (std::size_t i = 0; i < read.pads.size(); ++i)
    if (!kept[i] && now[i] >= 0) edits[now[i]].kind = PadEdit::Remove;

  const std::string text = RenderPadPage(fresh, edits, added);
  if (text != fresh.text && !fs::WriteFileAtomic(CustomPath(), text)) return 0;
  auto written = ParsePadPage(text);
  if (written) TakePage(std::move(*written));
  return 1;
}

std::string SelectFreePadSlot(int parent) {
  const auto& st = state();
  std::vector<std::string> free;
  for (const std::string& slot : PadSlotTable()) {
    const bool used =
        std::any_of(st.CustomPadList.begin(), st.CustomPadList.end(),
                    [&](const CustomPad& p) { return p.slot == slot; }) ||
        std::find(st.CustomPageRead.unlisted_slots.begin(), st.CustomPageRead.unlisted_slots.end(), slot) !=
            st.CustomPageRead.unlisted_slots.end();
    if (!used) free.push_back(slot);
  }
  if (free.empty()) return "";
  const std::string title = Text("LangSelectPadToAdd");
  if (!OpenDialog(id::kPicker, title, 400, 300, parent)) return "";
  Gadget(id::kPickerList, id::kPicker, ui::GadgetKind::ListView, 10, 10, 380, 220, "", title);
  Gadget(id::kPickerDone, id::kPicker, ui::GadgetKind::Button, 10, 240, 380, 50, Text("LangDone"));
  ui::AddShortcut(id::kPicker, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(id::kPicker, ui::key::Escape, ui::kNone, 27);
  ui::AddShortcut(id::kPicker, ui::key::Space, ui::kNone, 32);
  for (const std::string& slot : free) ui::AddGadgetItem(id::kPickerList, -1, slot);
  ui::SetActiveGadget(id::kPickerList);

  std::string result;
  ui::Event ev;
  for (;;) {
    ev = ui::WaitDialogEvent(id::kPicker, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) break;
    if (ev.type == ui::EventType::Menu && ev.id == 27) break;
    if (ev.type == ui::EventType::Menu && (ev.id == 13 || ev.id == 32)) {
      const int active = ui::GetActiveGadget();
      if (active != id::kPickerList && active != id::kPickerDone) continue;
      result = ui::GetGadgetText(id::kPickerList);
      break;
    }
    if (ev.type == ui::EventType::Gadget &&
        ((ev.id == id::kPickerList && ev.gadget_event == ui::GadgetEvent::DoubleClick) ||
         (ev.id == id::kPickerDone && ev.gadget_event == ui::GadgetEvent::Click))) {
      result = ui::GetGadgetText(id::kPickerList);
      break;
    }
  }
  EndDialog(id::kPicker, parent, ev);
  return result;
}

int EditCustomPadEntry(const std::string& slot, int parent) {
  const auto& list = state().CustomPadList;
  int index = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].slot == slot) {
      index = static_cast<int>(i);
      break;
    }
  }
  return EditPadAt(index, slot, parent);
}

void EditCustomPadPage() {
  auto& st = state();
  st.CustomPadList.clear();
  PageText page;
  switch (ReadCustomPage(page)) {
    case ReadResult::NoFolder:
      return;
    case ReadResult::Unreadable:
      // Never replaced: a save would lose what this editor cannot show.
      ShowAndSay(Text("LangCustomPadPageUnreadable"));
      return;
    case ReadResult::Ok:
      break;
  }
  TakePage(std::move(page));

  const std::string title = Text("LangCustomPadEditor");
  if (!OpenDialog(id::kEditor, title, 800, 400, id::kMainWindow)) return;
  Gadget(id::kEditorList, id::kEditor, ui::GadgetKind::ListIcon, 10, 10, 780, 320, "", title,
         {{Text("LangPadButton"), 200}, {Text("LangPadName"), 570}});
  Gadget(id::kEditorDone, id::kEditor, ui::GadgetKind::Button, 10, 340, 780, 50, Text("LangDone"));
  ui::AddShortcut(id::kEditor, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(id::kEditor, ui::key::Escape, ui::kNone, 27);
  ui::AddShortcut(id::kEditor, ui::key::F1, ui::kNone, 378);
  ui::AddShortcut(id::kEditor, 'a', ui::kNone, 97);
  ui::AddShortcut(id::kEditor, ui::key::Delete, ui::kNone, 127);
  FillEditorList();
  ui::SetActiveGadget(id::kEditorList);

  ui::Event ev;
  for (;;) {
    ev = ui::WaitDialogEvent(id::kEditor, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) {
      if (!HasUnsavedChanges()) break;
      if (ev.window == id::kEditor) {
        const ui::Answer a =
            ui::MessageBox(title, Text("LangSaveCustomPadPageChanges"), ui::Buttons::YesNoCancel);
        if (a == ui::Answer::Cancel || (a == ui::Answer::Yes && !Save())) continue;
      } else if (ui::MessageBox(title, Text("LangSaveCustomPadPageChanges"), ui::Buttons::YesNo) ==
                 ui::Answer::Yes) {
        Save();  // the program is ending: a failure is reported, and the editor closes all the same
      }
      break;
    }
    const bool done_click = ev.type == ui::EventType::Gadget && ev.id == id::kEditorDone &&
                            ev.gadget_event == ui::GadgetEvent::Click;
    if (ev.type != ui::EventType::Menu && !done_click) continue;
    const int row = ui::GetGadgetState(id::kEditorList);
    const int count = static_cast<int>(st.CustomPadList.size());
    if (done_click || ev.id == 27) {
      if (Save()) break;
    } else if (ev.id == 13) {
      const int active = ui::GetActiveGadget();
      if (active == id::kEditorList && row >= 0 && row < count) {
        if (EditPadAt(row, st.CustomPadList[row].slot, id::kEditor)) FillEditorList();
      } else if (active == id::kEditorDone && Save()) {
        break;
      }
    } else if (ev.id == 97) {
      const std::string slot = SelectFreePadSlot(id::kEditor);
      if (!slot.empty() && EditPadAt(-1, slot, id::kEditor)) FillEditorList();
    } else if (ev.id == 378) {
      speech::Speak(Text("LangPadEditorWindowF1"));
    } else if (ev.id == 127 && row >= 0 && row < count) {
      speech::Speak(st.CustomPadList[row].slot + " " + Text("LangRemoved"));
      st.CustomPadList.erase(st.CustomPadList.begin() + row);
      FillEditorList();
    }
  }
  speech::Speak(Text("LangPadEditorWindowClosed"));
  platform::clock::Pause(1200);
  EndDialog(id::kEditor, id::kMainWindow, ev);
}

}  // namespace vc::pads
