// The pickers of the audio configuration editor: sources, devices and channel pairs (window 1053),
// and the setup chooser (window 1056).
#include "audio/audio.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/text.h"

namespace vc::audio {

namespace {
constexpr int kEscape = 27, kReturn = 13, kF1 = 378, kDelete = 127;

std::string SourceDirection(std::string_view source) {
  for (const AudioSource& s : state().AudioSourceList)
    if (s.name == source) return s.direction;
  return "";
}

bool Fits(const DetectedAudioDevice& d, const std::string& direction) {
  return d.direction == direction || d.direction == "both";
}

std::string SelectedRow(int list) {
  const int row = ui::GetGadgetState(list);
  return row < 0 ? std::string() : ui::GetGadgetItemText(list, row);
}

// One list in its window until Return, Escape or a close request; the window is closed after.
struct ListLoop {
  int window;
  int list;
  std::string help;  // shown by F1 when not empty
  std::string Run() {
    std::string result;
    ui::Event ev;
    for (;;) {
      ev = ui::WaitDialogEvent(window, ui::kNoTimeout);
      if (ev.type == ui::EventType::Close) break;
      if (ev.type != ui::EventType::Menu) continue;
      if (ev.id == kEscape) break;
      if (ev.id == kReturn) {
        result = SelectedRow(list);
        break;
      }
      if (ev.id == kF1 && !help.empty()) {
        ui::MessageBox("Help", help, ui::Buttons::Ok);
        ui::ActivateWindow(window);
        ui::SetActiveGadget(list);
      }
    }
    ui::CloseWindow(window);
    if (ui::IsWindow(id::kEditorWindow)) ui::ActivateWindow(id::kEditorWindow);
    ui::HandBackClose(ev, window);
    return result;
  }
};

bool OpenPickerWindow(int window, std::string_view title, int width, int height) {
  ui::WindowSpec w;
  w.id = window;
  w.title = std::string(title);
  w.width = width;
  w.height = height;
  w.parent = id::kEditorWindow;
  return ui::OpenWindow(w);
}

void CreateList(int list, int window, int y, int width, int height, std::string_view name) {
  ui::CreateGadget({.id = list,
                    .window = window,
                    .kind = ui::GadgetKind::ListView,
                    .y = y,
                    .width = width,
                    .height = height,
                    .name = std::string(name)},
                   1);
}
}  // namespace

std::string OpenAudioConfigSelectionPanel(int mode, std::string_view preselected, std::string_view source) {
  if (mode < 1 || mode > 3) return "";
  const std::string n = std::to_string(mode);
  const std::string title = lang::Text("LangAddEditAudioDevice" + n);
  const std::string help = vdj::text::LineBreaks(lang::Text("LangVDJAudioDeviceSelectionHelp" + n));
  const int w = id::kPickerWindow;
  if (!OpenPickerWindow(w, title, 600, 300)) return "";
  ui::CreateGadget({.id = id::kPickerLabel,
                    .window = w,
                    .kind = ui::GadgetKind::Text,
                    .width = 600,
                    .height = 30,
                    .text = lang::Text("LangPressF1forKeyboardcommandList"),
                    .flags = ui::kCentre});
  CreateList(id::kPickerList, w, 30, 600, 270, title);
  ui::AddShortcut(w, ui::key::Escape, ui::kNone, kEscape);
  ui::AddShortcut(w, ui::key::F1, ui::kNone, kF1);
  ui::AddShortcut(w, ui::key::Return, ui::kNone, kReturn);
  ui::AddShortcut(w, ui::key::Delete, ui::kNone, kDelete);

  const State& s = state();
  int select = -1;
  int rows = 0;
  auto add = [&](const std::string& text) {
    ui::AddGadgetItem(id::kPickerList, -1, text);
    if (text == preselected) select = rows;
    ++rows;
  };
  if (mode == 1) {
    for (const AudioSource& src : s.AudioSourceList) add(src.name);
  } else if (mode == 2) {
    const std::string direction = SourceDirection(source);
    for (const DetectedAudioDevice& d : s.DetectedAudioDeviceList)
      if (Fits(d, direction)) add(d.name);
  } else {
    for (const AudioChannel& c : s.AudioChannelList) add(c.name);
  }
  if (mode != 1 && rows > 0) ui::SetGadgetState(id::kPickerList, select < 0 ? 0 : select);
  ui::SetActiveGadget(id::kPickerList);
  return ListLoop{w, id::kPickerList, help}.Run();
}

int SetAudioEntryDevice(std::string_view device, std::string_view source) {
  State& s = state();
  if (s.current_row < 0 || s.current_row >= static_cast<int>(s.AudioSetupRowList.size())) return 0;
  AudioSetupRow& row = s.AudioSetupRowList[s.current_row];
  std::string direction;
  int32_t index = static_cast<int32_t>(s.AudioSourceList.size()) - 1;
  for (std::size_t i = 0; i < s.AudioSourceList.size(); ++i) {
    if (s.AudioSourceList[i].name == source) {
      direction = s.AudioSourceList[i].direction;
      index = static_cast<int32_t>(i);
      break;
    }
  }
  row.sourceIndex = index;
  for (const DetectedAudioDevice& d : s.DetectedAudioDeviceList) {
    if (d.name != device || !Fits(d, direction)) continue;
    row.source = std::string(source);
    row.deviceName = d.name;
    row.hardwareId = d.hardwareId;
    row.driver = d.driver;
  }
  return 0;
}

std::string SelectAudioConfigWindow(std::string_view settingsText, std::string_view currentName,
                                    std::string_view mode) {
  const bool deleting = mode == "delete";
  const std::string title = lang::Text(deleting ? "LangSelectAudioConfigToDelete" : "LangSelectAudioConfig");
  const int w = id::kChooserWindow;
  if (!OpenPickerWindow(w, title, 200, 300)) return "";
  CreateList(id::kChooserList, w, 0, 200, 300, title);
  ui::AddShortcut(w, ui::key::Return, ui::kNone, kReturn);
  ui::AddShortcut(w, ui::key::Escape, ui::kNone, kEscape);
  ui::AddShortcut(w, ui::key::F1, ui::kNone, kF1);

  std::string block = core::GetTextBetween(settingsText, "<audioConfig current=", "</audioConfig>");
  const std::string start = "<setup name=\"";
  const std::string end = "\">";
  for (;;) {
    const std::string name = core::GetTextBetween(block, start, end);
    if (name.empty()) break;
    if (!deleting || (!IsSafetySetup(name) && name != currentName))
      ui::AddGadgetItem(id::kChooserList, -1, name);
    block = lang::ReplaceAll(block, start + name + end, "");
  }
  ui::SetActiveGadget(id::kChooserList);
  return ListLoop{w, id::kChooserList, ""}.Run();
}

}  // namespace vc::audio
