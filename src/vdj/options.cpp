/*
 * Shows VirtualDJ's options in a window where they can be searched and changed. The names come
 * from an embedded table and the values from settings.xml, except for the two talkover options,
 * whose values live in the program's globals. Activating a row opens the value picker, and
 * ChangeRow then writes the result to the file and updates the row. Searches and changes work on
 * the file as it is at that moment, not on the text read when the window opened.
 */
#include "vdj/options.h"

#include "base/embedded.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "language/language.h"
#include "speech/speech.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "vdj/settings.h"
#include "vdj/talkover.h"
#include "vdj/text.h"

namespace vc::vdj {

namespace {

constexpr int kMainWindow = 100;
constexpr int kWindow = 560, kLabel = 561, kSearch = 562, kList = 564, kDone = 565;
// The search key's command.
constexpr int kFindCommand = 115;
// settings.xml is never written with so short a text: it would be a damaged file.
constexpr std::size_t kShortestSettings = 200;

using lang::Text;

// The line break separates the two columns: column 0 is the name and column 1 the value, and
// ChangeRow reads them back by these numbers.
std::string Row(std::string_view name, std::string_view value) {
  return std::string(name) + "\n" + std::string(value);
}

void Say(std::string_view text) { speech::Speak(text); }

void ShowSettingsError() { ReportSettingsUnreadable(); }

ui::DialogSpec EditorSpec() {
  const std::string label = Text("LangOptionsWindowFilterText");
  return {.window = {.id = kWindow,
                     .title = "Virtual DJ Settings.",
                     .width = 800,
                     .height = 400,
                     .parent = kMainWindow},
          .gadgets = {{.id = kLabel,
                       .kind = ui::GadgetKind::Text,
                       .x = 10,
                       .y = 10,
                       .width = 400,
                       .height = 50,
                       .text = label},
                      {.id = kSearch,
                       .kind = ui::GadgetKind::String,
                       .x = 410,
                       .y = 10,
                       .width = 250,
                       .height = 40,
                       .name = label},
                      {.id = kList,
                       .kind = ui::GadgetKind::ListIcon,
                       .x = 10,
                       .y = 70,
                       .width = 780,
                       .height = 280,
                       .columns = {{"Setting Name", 400}, {"Current Value", 380}}},
                      {.id = kDone,
                       .kind = ui::GadgetKind::Button,
                       .x = 10,
                       .y = 350,
                       .width = 780,
                       .height = 40,
                       .text = "Done"}},
          .font = 0,  // the list and the button only, below
          .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                        {ui::key::Space, ui::kNone, ui::cmd::kSpace},
                        {ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                        {ui::key::F1, ui::kNone, ui::cmd::kF1},
                        // The help text promises both.
                        {'s', ui::kCommand, kFindCommand},
                        {'s', ui::kOption, kFindCommand}}};
}

bool IsTalkover(std::string_view name) { return name == "talkoverLevel" || name == "talkoverTime"; }

// Return, Space or a double-click on a row (the toolkit tells the last two apart from nothing).
void ChangeRow(int row) {
  // A negative number means that no row is selected.
  if (row < 0) return;
  const std::string name = ui::GetGadgetItemText(kList, row, 0);
  // This is the value as listed, which may be older than the one in the file.
  const std::string current = ui::GetGadgetItemText(kList, row, 1);
  // The picker brings this window to the front again as it closes.
  const ValuePick pick = OpenSettingsValueSelectionPanel(name, current, kWindow);
  if (pick.interrupted) return;  // the close request that ended the picker ends the editor next
  // This has to come before the test for an empty value: a rejected number leaves the value empty
  // too and would be announced as no change.
  if (pick.out_of_range) {
    Say(Text("LangOptionsWindowOutOfRange"));
    return;
  }
  // An empty value means that the user left the picker or cancelled its box.
  if (pick.value.empty() || pick.value == current) {
    Say(Text("LangOptionsWindowNoChangesMade"));
    return;
  }
  const std::string sentence =
      Text("LangOptionsWidowsUpdated") + " " + name + " " + Text("LangOptionsWindowTo") + " " + pick.value;
  if (IsTalkover(name)) {  // the picker has stored it already
    ui::SetGadgetItemText(kList, row, Row(name, pick.value));
    Say(sentence);
    return;
  }
  // VirtualDJ may have rewritten the file since the window opened: change only this setting in
  // what the file holds now.
  const auto edit = [&](std::string& text) { text = SetValueInTags(text, name, pick.value); };
  // Unless the file was really written, the row keeps its old value and the success sentence is
  // not spoken.
  if (EditVDJSettings(edit, {.longer_than = kShortestSettings, .failure = "LangOptionsWindowWriteFailed"}) !=
      SettingsEdit::Written)
    return;
  // The row number dates from before the picker and the write, so it is used only if that row
  // still holds this option.
  if (ui::GetGadgetItemText(kList, row, 0) == name) ui::SetGadgetItemText(kList, row, Row(name, pick.value));
  Say(sentence);
}

void Search() {
  const std::string wanted = ui::GetGadgetText(kSearch);
  // The file is read anew for each search, so the rows show values that VirtualDJ or an earlier
  // change has written since.
  const std::string settings = ReadVDJSettings();
  if (settings.empty()) {
    ShowSettingsError();
    return;
  }
  // The list is cleared only after the read has succeeded; otherwise a failed read would leave the
  // user with an empty list.
  ui::ClearGadgetItems(kList);
  FillSettingsPanelList(wanted, settings);
  // An empty search brings back the full list, without a count and with the focus still in the
  // search field.
  if (wanted.empty()) return;
  Say(std::to_string(ui::CountGadgetItems(kList)) + " " + Text("LangResultsFound"));
  ui::SetActiveGadget(kList);
}

}  // namespace

const core::RecordTable& VDJOptionsTable() {
  // The table is parsed at the first call and then kept until the program ends, so pointers and
  // references to its records stay valid. If the embedded file is missing, an empty text is parsed
  // instead.
  static const core::RecordTable table =
      core::RecordTable::Parse(core::EmbeddedFile("vdj/options.tsv").value_or(std::string_view()));
  return table;
}

// Rows are only added here, so a caller that refills the list must clear it first, as Search does.
void FillSettingsPanelList(std::string_view search_text, std::string_view settings_text) {
  // Case is ignored for ASCII letters, and the text may stand anywhere in the name: "MIDI" finds
  // createMidiLog.
  const std::string wanted = core::ToLowerAscii(search_text);
  auto& g = core::G();
  for (const core::Record& record : VDJOptionsTable().Records()) {
    if (!wanted.empty() && core::ToLowerAscii(record.name).find(wanted) == std::string::npos) continue;
    if (record.texts.empty()) continue;
    // This mark stands for values the program keeps itself. They are listed even when
    // settings_text is empty, and a marked option with another name gets no row.
    if (record.texts.front() == "KESTROVAN") {
      if (record.name == "talkoverLevel")
        ui::AddGadgetItem(kList, -1, Row(record.name, g.TalkoverLevel.Get()));
      if (record.name == "talkoverTime") ui::AddGadgetItem(kList, -1, Row(record.name, g.TalkoverTime.Get()));
      continue;
    }
    // An empty text would make the look-up read the file behind the caller's back.
    if (settings_text.empty()) continue;
    const std::string value = GetValueFromTags(settings_text, record.name);
    // GetValueFromTags answers with this text when it has no value to give. Such an option gets no
    // row and so cannot be changed in this window.
    if (value == "Not Available") continue;
    ui::AddGadgetItem(kList, -1, Row(record.name, value));
  }
}

void OpenSettingsPanel() {
  // Reading comes before the window is built, so an unreadable file leads to the message alone.
  const std::string settings = ReadVDJSettings();
  if (settings.empty()) {
    ShowSettingsError();
    return;
  }
  ui::Dialog dialog(EditorSpec());
  if (!dialog.Open()) return;
  ui::SetGadgetFont(kList, 1);
  ui::SetGadgetFont(kDone, 1);
  FillSettingsPanelList("", settings);
  ui::SetActiveGadget(kList);
  auto& g = core::G();
  // The flag is cleared as it is read, so the help is not repeated at the next opening unless the
  // flag is set again.
  if (g.SWSpeechOptionsWindowHelp.exchange(0) != 0) Say(Text("LangSpeechOptionsWindowHelp"));

  // Return and Space arrive here wherever the focus is, so the search runs only while the search
  // field has it. In the list the same keys change the selected row.
  auto search = [] {
    if (ui::GetActiveGadget() == kSearch) Search();
    return ui::Next::Stay;
  };
  // All handlers must be in place before Run, which handles the window's events until it closes.
  dialog.ActivateWith(ui::cmd::kSpace)
      .OnActivate(kList,
                  [](int row) {
                    ChangeRow(row);
                    return ui::Next::Stay;
                  })
      .OnClick(kDone, [] { return ui::Next::Close; })
      .OnCommand(ui::cmd::kReturn, search)
      .OnCommand(ui::cmd::kSpace, search)
      .OnCommand(ui::cmd::kEscape, [] { return ui::Next::Close; })
      .OnCommand(ui::cmd::kF1,
                 [] {
                   Say(Text("LangOptionsWindowF1"));
                   return ui::Next::Stay;
                 })
      .OnCommand(kFindCommand, [] {
        ui::SetActiveGadget(kSearch);
        return ui::Next::Stay;
      });
  dialog.Run();
  dialog.Finish();
  Say(Text("LangOptionsWindowClosed"));
  // Talkover changes are stored while the window is open, so this one call at the end covers them
  // all. It also runs when nothing was changed, but not when the window could not be opened.
  UpdateMapperTalkover();
}

}  // namespace vc::vdj
