#include "vdj/options.h"

#include "base/embedded.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "language/language.h"
#include "speech/speech.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/settings.h"
#include "vdj/talkover.h"
#include "vdj/text.h"

namespace vc::vdj {

namespace {

constexpr int kMainWindow = 100;
constexpr int kWindow = 560, kLabel = 561, kSearch = 562, kList = 564, kDone = 565;
// Shortcut ids: the key codes, and 115 for the search key.
constexpr int kReturn = 13, kEscape = 27, kSpace = 32, kF1 = 378, kFindKey = 115;
// settings.xml is never written with so short a text: it would be a damaged file.
constexpr std::size_t kShortestSettings = 200;

using lang::Text;

std::string Row(std::string_view name, std::string_view value) {
  return std::string(name) + "\n" + std::string(value);
}

void Say(std::string_view text) { speech::Speak(text); }

void ShowSettingsError() {
  ui::MessageBox(Text("LangError"), text::LineBreaks(Text("LangErrorNoSettingsXMLFile")));
}

bool OpenEditorWindow() {
  ui::WindowSpec w;
  w.id = kWindow;
  w.title = "Virtual DJ Settings.";
  w.width = 800;
  w.height = 400;
  w.parent = kMainWindow;
  if (!ui::OpenWindow(w)) return false;

  const std::string label = Text("LangOptionsWindowFilterText");
  ui::CreateGadget({.id = kLabel,
                    .window = kWindow,
                    .kind = ui::GadgetKind::Text,
                    .x = 10,
                    .y = 10,
                    .width = 400,
                    .height = 50,
                    .text = label});
  ui::CreateGadget({.id = kSearch,
                    .window = kWindow,
                    .kind = ui::GadgetKind::String,
                    .x = 410,
                    .y = 10,
                    .width = 250,
                    .height = 40,
                    .name = label});
  ui::CreateGadget({.id = kList,
                    .window = kWindow,
                    .kind = ui::GadgetKind::ListIcon,
                    .x = 10,
                    .y = 70,
                    .width = 780,
                    .height = 280,
                    .columns = {{"Setting Name", 400}, {"Current Value", 380}}},
                   1);
  ui::CreateGadget({.id = kDone,
                    .window = kWindow,
                    .kind = ui::GadgetKind::Button,
                    .x = 10,
                    .y = 350,
                    .width = 780,
                    .height = 40,
                    .text = "Done"},
                   1);

  ui::AddShortcut(kWindow, ui::key::Return, ui::kNone, kReturn);
  ui::AddShortcut(kWindow, ui::key::Space, ui::kNone, kSpace);
  ui::AddShortcut(kWindow, ui::key::Escape, ui::kNone, kEscape);
  ui::AddShortcut(kWindow, ui::key::F1, ui::kNone, kF1);
  // The help text promises both.
  ui::AddShortcut(kWindow, 's', ui::kCommand, kFindKey);
  ui::AddShortcut(kWindow, 's', ui::kOption, kFindKey);
  return true;
}

bool IsTalkover(std::string_view name) { return name == "talkoverLevel" || name == "talkoverTime"; }

void ChangeSelectedRow() {
  const int row = ui::GetGadgetState(kList);
  if (row < 0) return;
  const std::string name = ui::GetGadgetItemText(kList, row, 0);
  const std::string current = ui::GetGadgetItemText(kList, row, 1);
  const ValuePick pick = OpenSettingsValueSelectionPanel(name, current, kWindow);
  if (ui::IsWindow(kWindow)) ui::ActivateWindow(kWindow);
  if (pick.interrupted) return;  // the close request that ended the picker ends the editor next
  if (pick.out_of_range) {
    Say(Text("LangOptionsWindowOutOfRange"));
    return;
  }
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
  if (EditVDJSettings(edit, {.longer_than = kShortestSettings, .failure = "LangOptionsWindowWriteFailed"}) !=
      SettingsEdit::Written)
    return;
  if (ui::GetGadgetItemText(kList, row, 0) == name) ui::SetGadgetItemText(kList, row, Row(name, pick.value));
  Say(sentence);
}

void Search() {
  const std::string wanted = ui::GetGadgetText(kSearch);
  const std::string settings = ReadVDJSettings();
  if (settings.empty()) {
    ShowSettingsError();
    return;
  }
  ui::ClearGadgetItems(kList);
  FillSettingsPanelList(wanted, settings);
  if (wanted.empty()) return;
  Say(std::to_string(ui::CountGadgetItems(kList)) + " " + Text("LangResultsFound"));
  ui::SetActiveGadget(kList);
}

}  // namespace

const core::RecordTable& VDJOptionsTable() {
  static const core::RecordTable table =
      core::RecordTable::Parse(core::EmbeddedFile("vdj/options.tsv").value_or(std::string_view()));
  return table;
}

void FillSettingsPanelList(std::string_view search_text, std::string_view settings_text) {
  const std::string wanted = core::ToLowerAscii(search_text);
  auto& g = core::G();
  for (const core::Record& record : VDJOptionsTable().Records()) {
    if (!wanted.empty() && core::ToLowerAscii(record.name).find(wanted) == std::string::npos) continue;
    if (record.texts.empty()) continue;
    if (record.texts.front() == "KESTROVAN") {
      if (record.name == "talkoverLevel")
        ui::AddGadgetItem(kList, -1, Row(record.name, g.TalkoverLevel.Get()));
      if (record.name == "talkoverTime") ui::AddGadgetItem(kList, -1, Row(record.name, g.TalkoverTime.Get()));
      continue;
    }
    // An empty text would make the look-up read the file behind the caller's back.
    if (settings_text.empty()) continue;
    const std::string value = GetValueFromTags(settings_text, record.name);
    if (value == "Not Available") continue;
    ui::AddGadgetItem(kList, -1, Row(record.name, value));
  }
}

void OpenSettingsPanel() {
  const std::string settings = ReadVDJSettings();
  if (settings.empty()) {
    ShowSettingsError();
    return;
  }
  if (!OpenEditorWindow()) return;
  FillSettingsPanelList("", settings);
  ui::SetActiveGadget(kList);
  auto& g = core::G();
  if (g.SWSpeechOptionsWindowHelp.exchange(0) != 0) Say(Text("LangSpeechOptionsWindowHelp"));

  ui::Event ended;
  for (bool done = false; !done;) {
    const ui::Event ev = ui::WaitDialogEvent(kWindow, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) {
      ended = ev;
      done = true;
    } else if (ev.type == ui::EventType::Menu) {
      switch (ev.id) {
        case kReturn:
        case kSpace: {
          const int focus = ui::GetActiveGadget();
          if (focus == kList)
            ChangeSelectedRow();
          else if (focus == kDone)
            done = true;
          else if (focus == kSearch)
            Search();
          break;
        }
        case kEscape:
          done = true;
          break;
        case kF1:
          Say(Text("LangOptionsWindowF1"));
          break;
        case kFindKey:
          ui::SetActiveGadget(kSearch);
          break;
        default:
          break;
      }
    } else if (ev.type == ui::EventType::Gadget) {
      if (ev.id == kList && ev.gadget_event == ui::GadgetEvent::DoubleClick) {
        const int row = ui::GetGadgetState(kList);
        if (row >= 0) Say(ui::GetGadgetItemText(kList, row, 0));
      } else if (ev.id == kDone && ev.gadget_event == ui::GadgetEvent::Click) {
        done = true;
      }
    }
  }
  ui::CloseWindow(kWindow);
  Say(Text("LangOptionsWindowClosed"));
  UpdateMapperTalkover();
  ui::ActivateWindow(kMainWindow);
  ui::HandBackClose(ended, kWindow);
}

}  // namespace vc::vdj
