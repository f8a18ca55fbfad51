/*
 * Lets the user edit the pads of custom.xml in a list held in memory, then merges that list back
 * into the file. ReadCustomPage parses the file, TakePage stores the parsed page and rebuilds the
 * list from it, and the dialogs change nothing but the list. WriteCustomPadPage reads the file
 * again and combines three things: the page as last taken, the user's list and the file as it
 * stands now. They are tied together by each pad's source index, which has meaning only against
 * the page stored by the same TakePage call, so page and list must be replaced together.
 */
#include "pads/pads.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "language/language.h"
#include "pads/internal.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "speech/speech.h"
#include "ui/dialog.h"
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

// Assigns over the one existing object, so a State& taken earlier stays valid; references to
// elements of its lists do not.
void ResetState() { state() = State{}; }

namespace detail {

std::string PadsFolder() { return vdj::state().VDJDocsPath + "/Pads"; }

void ShowAndSay(const std::string& text) {
  speech::Speak(text);
  ui::MessageBox(Text("LangError"), text);
}

}  // namespace detail

using namespace detail;

namespace {

// The editor's "a": add a pad.
constexpr int kAddPad = 97;

std::string CustomPath() { return PadsFolder() + "/custom.xml"; }

// EditCustomPadPage ends silently on NoFolder and reports the other two failures;
// WriteCustomPadPage treats all three alike and returns 0.
enum class ReadResult { Ok, NoFolder, Unreadable, TooLarge };

// custom.xml as a page: a missing file or one of 10 bytes or less is an empty page.
ReadResult ReadCustomPage(PageText& out) {
  if (!fs::IsFolder(PadsFolder())) return ReadResult::NoFolder;
  const std::string path = CustomPath();
  const int64_t size = fs::FileSize(path);
  std::optional<std::string> data;
  // -2 must not be taken for a missing file. Other negative sizes leave data unset and become the
  // empty page, which a later save may write over the path; -2 stops before that.
  if (size == -2) return ReadResult::Unreadable;
  if (size >= 0) {
    fs::ReadProblem problem = fs::ReadProblem::kNone;
    data = fs::ReadFile(path, vdj::kLargestSharedFile, &problem);
    if (!data) return problem == fs::ReadProblem::kTooLarge ? ReadResult::TooLarge : ReadResult::Unreadable;
  }
  // With 10 bytes the empty page is used; with 11 the text itself must parse, or the result is
  // Unreadable. When the file was read, the view points into data, which has to live until the
  // parse is done.
  auto page = ParsePadPage(data && data->size() > 10 ? std::string_view(*data) : kEmptyCustomPage);
  if (!page) return ReadResult::Unreadable;
  // Reached only on success: after any failure the caller's page is unchanged.
  out = std::move(*page);
  return ReadResult::Ok;
}

// Makes page the new baseline and the list an exact copy of it, with source equal to the position
// in page.pads. Pads that had source -1 before a save thus get a real index from the page just
// written.
void TakePage(PageText page) {
  auto& st = state();
  st.CustomPadList.clear();
  for (std::size_t i = 0; i < page.pads.size(); ++i) {
    const ListedPad& p = page.pads[i];
    st.CustomPadList.push_back({p.slot, p.name, p.action, static_cast<int>(i)});
  }
  // Moved last, since the loop above still reads from page.pads.
  st.CustomPageRead = std::move(page);
}

// Compares the list with the baseline by content, so a name changed and then changed back counts
// as no change. With three pads read and the second deleted, seen ends as true, false, true and
// the result is true.
bool HasUnsavedChanges() {
  const auto& st = state();
  const auto& read = st.CustomPageRead.pads;
  std::vector<bool> seen(read.size(), false);
  for (const CustomPad& p : st.CustomPadList) {
    // An added pad (source -1) or a second entry with the same source is a change in itself. The
    // range tests come first because they guard the index into seen.
    if (p.source < 0 || p.source >= static_cast<int>(read.size()) || seen[p.source]) return true;
    seen[p.source] = true;
    if (p.name != read[p.source].name || p.action != read[p.source].action) return true;
  }
  return std::find(seen.begin(), seen.end(), false) != seen.end();
}

// Rows are added in list order, so a row number is also an index into CustomPadList. The row
// handlers depend on this; refill after each change to the list.
void FillEditorList() {
  ui::ClearGadgetItems(id::kEditorList);
  for (const CustomPad& p : state().CustomPadList)
    ui::AddGadgetItem(id::kEditorList, -1, p.slot + "\n" + p.name);
}

// The pad dialog for the pad at index (-1: a new pad of slot).
int EditPadAt(int index, const std::string& slot, int parent) {
  auto& list = state().CustomPadList;
  const std::string name_label = Text("LangEnterNameForPad"), action_label = Text("LangEnterActionForPad");
  ui::Dialog d({.window = {.id = id::kPadDialog,
                           .title = Text("LangEnterDetailsFor") + " " + slot,
                           .width = 700,
                           .height = 200,
                           .parent = parent},
                .gadgets = {{.id = id::kNameLabel,
                             .kind = ui::GadgetKind::Text,
                             .x = 10,
                             .y = 20,
                             .width = 250,
                             .height = 30,
                             .text = name_label + " :"},
                            {.id = id::kNameField,
                             .kind = ui::GadgetKind::String,
                             .x = 270,
                             .y = 20,
                             .width = 420,
                             .height = 30,
                             .name = name_label},
                            {.id = id::kActionLabel,
                             .kind = ui::GadgetKind::Text,
                             .x = 10,
                             .y = 70,
                             .width = 250,
                             .height = 30,
                             .text = action_label + " :"},
                            {.id = id::kActionField,
                             .kind = ui::GadgetKind::String,
                             .x = 270,
                             .y = 70,
                             .width = 420,
                             .height = 30,
                             .name = action_label},
                            {.id = id::kPadDone,
                             .kind = ui::GadgetKind::Button,
                             .x = 10,
                             .y = 130,
                             .width = 680,
                             .height = 50,
                             .text = Text("LangDone")}},
                .label_font = true,
                .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                              {ui::key::Escape, ui::kNone, ui::cmd::kEscape}}});
  // 0 covers a window that did not open as well as a cancelled one: the list is untouched in both
  // cases.
  if (!d.Open()) return 0;
  const bool existing = index >= 0 && index < static_cast<int>(list.size());
  if (existing) {
    ui::SetGadgetText(id::kNameField, list[index].name);
    ui::SetGadgetText(id::kActionField, list[index].action);
  }
  ui::SetActiveGadget(id::kNameField);

  int result = 0;
  auto confirm = [&] {
    const std::string name = ui::GetGadgetText(id::kNameField), action = ui::GetGadgetText(id::kActionField);
    // Both texts are required. The dialog stays open with what was typed, and nothing has been
    // stored yet.
    if (name.empty() || action.empty()) {
      ui::MessageBox(Text("LangError"), Text("LangMissingInformationForPad"));
      return ui::Next::Stay;
    }
    // An existing pad is changed in place and keeps its source, so a save can find its line again.
    // A new one gets source -1 and goes to the end of the list.
    if (existing && list[index].slot == slot) {
      list[index].name = name;
      list[index].action = action;
    } else {
      list.push_back({slot, name, action, -1});
    }
    result = 1;
    return ui::Next::Close;
  };
  d.OnClick(id::kPadDone, confirm);  // also Return on Done
  // Return in the name field moves on to the action field, and Return there confirms.
  d.OnCommand(ui::cmd::kReturn, [&] {
    const int active = ui::GetActiveGadget();
    if (active == id::kActionField) return confirm();
    if (active == id::kNameField) ui::SetActiveGadget(id::kActionField);
    return ui::Next::Stay;
  });
  d.OnCommand(ui::cmd::kEscape, [] { return ui::Next::Close; });
  d.Run();
  d.Finish();
  return result;
}

// Saves for Escape or Done: false (said and shown) when custom.xml could not be written.
bool Save() {
  if (WriteCustomPadPage()) return true;
  ShowAndSay(Text("LangCustomPadPageNotSaved"));
  return false;
}

}  // namespace

// A three-way merge: the list is compared with the page read earlier to learn what the user did,
// and those changes alone are applied to the fresh page. Pads that another program added meanwhile
// get the default edit, Keep, and survive.
int WriteCustomPadPage() {
  PageText fresh;
  // An unreadable file is never written over. The list and baseline stay as they were, so the user
  // can try again.
  if (ReadCustomPage(fresh) != ReadResult::Ok) return 0;
  const PageText& read = state().CustomPageRead;

  // The pads as read at opening, found again in the file as it is now (another program may have
  // changed it meanwhile): the same line, in the same order, so an unchanged file maps each pad to
  // itself.
  // The lines of the file as it is now, each with its pads still to be matched in file order (a
  // pad page may list as many pads as it has lines: no search over the whole file for each).
  std::unordered_map<std::string_view, std::deque<int>> unmatched;
  for (std::size_t j = 0; j < fresh.pads.size(); ++j)
    unmatched[fresh.pads[j].line].push_back(static_cast<int>(j));
  // now[i] is the index in the fresh page of the pad that was read as i, or -1 when its line is
  // gone or differs. If the same line stands at 3 and 5, the first pad read with that text gets 3
  // and the second gets 5.
  std::vector<int> now(read.pads.size(), -1);
  for (std::size_t i = 0; i < read.pads.size(); ++i) {
    // Whole lines are compared, so a change to an attribute or the indentation is enough to lose
    // the match. The map's keys are views into fresh.pads, which must not be altered while the map
    // is in use.
    auto same = unmatched.find(read.pads[i].line);
    if (same == unmatched.end() || same->second.empty()) continue;
    now[i] = same->second.front();
    same->second.pop_front();
  }

  std::vector<PadEdit> edits(fresh.pads.size());
  std::vector<NewPad> added;
  std::vector<bool> kept(read.pads.size(), false);
  for (const CustomPad& p : state().CustomPadList) {
    // The kept test lets one entry claim a source. A further entry with the same source is written
    // as a new pad instead of overwriting the first one's edit.
    if (p.source >= 0 && p.source < static_cast<int>(read.pads.size()) && !kept[p.source]) {
      kept[p.source] = true;
      const ListedPad& was = read.pads[p.source];
      const bool changed = p.name != was.name || p.action != was.action;
      // An untouched pad needs no edit even when its line is gone: whatever the other program made
      // of it stands.
      if (!changed) continue;
      if (now[p.source] >= 0)
        edits[now[p.source]] = {PadEdit::Change, p.name, p.action};
      else
        added.push_back({p.slot, p.name, p.action});  // its line changed elsewhere: the user's edit is kept
    } else {
      added.push_back({p.slot, p.name, p.action});
    }
  }
  // Pads no list entry claimed were deleted by the user. If the line has also changed elsewhere,
  // now[i] is -1 and the pad as it now stands is left in the file.
  for (std::size_t i = 0; i < read.pads.size(); ++i)
    if (!kept[i] && now[i] >= 0) edits[now[i]].kind = PadEdit::Remove;

  const std::string text = RenderPadPage(fresh, edits, added);
  // Nothing is written when the merge gives the same text. A failed write returns before TakePage,
  // so the unsaved changes are still in the list.
  if (text != fresh.text && !fs::WriteFileAtomic(CustomPath(), text)) return 0;
  // The new text is parsed so that source indexes and line texts match the file for the next save.
  // TakePage replaces the page that read refers to, so read must not be used after it.
  auto written = ParsePadPage(text);
  if (written) TakePage(std::move(*written));
  return 1;
}

std::string SelectFreePadSlot(int parent) {
  const auto& st = state();
  std::vector<std::string> free;
  for (const std::string& slot : PadSlotTable()) {
    // A slot is taken if the list holds it or a pad that the editor does not show uses it. The
    // list is asked, not the pads as read, so deleting pad3 frees pad3 before anything is saved.
    const bool used =
        std::any_of(st.CustomPadList.begin(), st.CustomPadList.end(),
                    [&](const CustomPad& p) { return p.slot == slot; }) ||
        std::find(st.CustomPageRead.unlisted_slots.begin(), st.CustomPageRead.unlisted_slots.end(), slot) !=
            st.CustomPageRead.unlisted_slots.end();
    if (!used) free.push_back(slot);
  }
  if (free.empty()) return "";
  const std::string title = Text("LangSelectPadToAdd");
  ui::Dialog d({.window = {.id = id::kPicker, .title = title, .width = 400, .height = 300, .parent = parent},
                .gadgets = {{.id = id::kPickerList,
                             .kind = ui::GadgetKind::ListView,
                             .x = 10,
                             .y = 10,
                             .width = 380,
                             .height = 220,
                             .name = title},
                            {.id = id::kPickerDone,
                             .kind = ui::GadgetKind::Button,
                             .x = 10,
                             .y = 240,
                             .width = 380,
                             .height = 50,
                             .text = Text("LangDone")}},
                .label_font = true,
                .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                              {ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                              {ui::key::Space, ui::kNone, ui::cmd::kSpace}}});
  if (!d.Open()) return "";
  d.ActivateWith(ui::cmd::kSpace);
  const auto row = ui::PickRow(d, id::kPickerList, free, {.done_button = id::kPickerDone});
  // The row is an index into free, which was also the source of the rows shown.
  return row ? free[static_cast<size_t>(*row)] : "";
}

int EditCustomPadEntry(const std::string& slot, int parent) {
  // Takes the first entry when several share the slot. Without a match index stays -1, which makes
  // EditPadAt add a pad.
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
  // Emptied before the read, so an early return leaves no pads from an earlier session in the
  // list.
  st.CustomPadList.clear();
  PageText page;
  switch (ReadCustomPage(page)) {
    case ReadResult::NoFolder:
      return;
    case ReadResult::Unreadable:
      // Never replaced: a save would lose what this editor cannot show.
      ShowAndSay(Text("LangCustomPadPageUnreadable"));
      return;
    case ReadResult::TooLarge:
      ShowAndSay(Text("LangCustomPadPageTooLarge"));
      return;
    case ReadResult::Ok:
      break;
  }
  TakePage(std::move(page));

  const std::string title = Text("LangCustomPadEditor");
  ui::Dialog d(
      {.window = {.id = id::kEditor, .title = title, .width = 800, .height = 400, .parent = id::kMainWindow},
       .gadgets = {{.id = id::kEditorList,
                    .kind = ui::GadgetKind::ListIcon,
                    .x = 10,
                    .y = 10,
                    .width = 780,
                    .height = 320,
                    .columns = {{Text("LangPadButton"), 200}, {Text("LangPadName"), 570}},
                    .name = title},
                   {.id = id::kEditorDone,
                    .kind = ui::GadgetKind::Button,
                    .x = 10,
                    .y = 340,
                    .width = 780,
                    .height = 50,
                    .text = Text("LangDone")}},
       .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                     {ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                     {ui::key::F1, ui::kNone, ui::cmd::kF1},
                     {'a', ui::kNone, kAddPad},
                     {ui::key::Delete, ui::kNone, ui::cmd::kDelete}}});
  if (!d.Open()) return;
  FillEditorList();
  ui::SetActiveGadget(id::kEditorList);

  // A reference to the vector itself, which stays valid when a save refills it through TakePage.
  // References to single pads would not.
  auto& pads = st.CustomPadList;
  auto valid = [&](int row) { return row >= 0 && row < static_cast<int>(pads.size()); };
  // A failed save keeps the editor open with the user's changes; Save has already reported the
  // failure.
  auto save_and_close = [] { return Save() ? ui::Next::Close : ui::Next::Stay; };
  d.OnCommand(ui::cmd::kEscape, save_and_close);
  d.OnClick(id::kEditorDone, save_and_close);  // also Return on Done
  // The pad just edited or added is the row selected and announced afterwards.
  auto show_pad = [&](std::string slot) {
    FillEditorList();
    for (int row = 0; valid(row); ++row)
      if (pads[row].slot == slot) ui::SetGadgetState(id::kEditorList, row);
  };
  d.OnActivate(id::kEditorList, [&](int row) {
    // Edits by row and not through EditCustomPadEntry, which would open the first pad of the slot
    // when two rows share it.
    if (valid(row) && EditPadAt(row, pads[row].slot, id::kEditor)) show_pad(pads[row].slot);
    return ui::Next::Stay;
  });
  d.OnCommand(kAddPad, [&] {
    const std::string slot = SelectFreePadSlot(id::kEditor);
    if (!slot.empty() && EditPadAt(-1, slot, id::kEditor)) show_pad(slot);
    return ui::Next::Stay;
  });
  d.OnCommand(ui::cmd::kF1, [] {
    speech::Speak(Text("LangPadEditorWindowF1"));
    return ui::Next::Stay;
  });
  d.OnCommand(ui::cmd::kDelete, [&] {
    const int row = ui::GetGadgetState(id::kEditorList);
    if (!valid(row)) return ui::Next::Stay;
    // Spoken before the erase, since pads[row] is another pad or past the end afterwards. The file
    // keeps the pad until the next save.
    speech::Speak(pads[row].slot + " " + Text("LangRemoved"));
    pads.erase(pads.begin() + row);
    FillEditorList();
    return ui::Next::Stay;
  });

  for (;;) {
    const ui::Event ended = d.Run();
    // After a successful save list and baseline agree, so the question is not asked again. It is
    // left for a close request that comes with changes still pending.
    if (!d.closed_by_request() || !HasUnsavedChanges()) break;
    if (ended.window == id::kEditor) {
      const ui::Answer a =
          ui::MessageBox(title, Text("LangSaveCustomPadPageChanges"), ui::Buttons::YesNoCancel);
      // Cancel, or Yes with a failed save, runs the same dialog again with the list intact. No
      // drops the changes.
      if (a == ui::Answer::Cancel || (a == ui::Answer::Yes && !Save())) continue;
    } else if (ui::MessageBox(title, Text("LangSaveCustomPadPageChanges"), ui::Buttons::YesNo) ==
               ui::Answer::Yes) {
      Save();  // the program is ending: a failure is reported, and the editor closes all the same
    }
    break;
  }
  speech::Speak(Text("LangPadEditorWindowClosed"));
  platform::clock::Pause(1200);
  // The dialog is finished only after the closing message has been started and the pause is over.
  d.Finish();
}

}  // namespace vc::pads
