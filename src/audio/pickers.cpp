// The pickers of the audio configuration editor: sources, devices and channel pairs (window 1053),
// and the setup chooser (window 1056). Each returns what was chosen; the row it is for stays the
// editor's.
#include "audio/audio.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/text.h"

namespace vc::audio {

namespace {

std::string SourceDirection(std::string_view source) {
  for (const AudioSource& s : state().AudioSourceList)
    if (s.name == source) return s.direction;
  return "";
}

bool Fits(const DetectedAudioDevice& d, const std::string& direction) {
  return d.direction == direction || d.direction == "both";
}

ui::WindowSpec PickerWindow(int window, std::string title, int width, int height) {
  return {
      .id = window, .title = std::move(title), .width = width, .height = height, .parent = id::kEditorWindow};
}

// The chosen row's text, "" when nothing was chosen.
std::string Pick(ui::Dialog& dialog, int list, const std::vector<std::string>& rows, int preselect) {
  const std::optional<int> row = ui::PickRow(dialog, list, rows, {.preselect = preselect});
  return row ? rows[static_cast<std::size_t>(*row)] : std::string();
}
}  // namespace

std::string OpenAudioConfigSelectionPanel(int mode, std::string_view preselected, std::string_view source) {
  if (mode < 1 || mode > 3) return "";
  const std::string n = std::to_string(mode);
  const std::string title = lang::Text("LangAddEditAudioDevice" + n);
  const std::string help = vdj::text::LineBreaks(lang::Text("LangVDJAudioDeviceSelectionHelp" + n));

  const State& s = state();
  std::vector<std::string> rows;
  if (mode == 1) {
    for (const AudioSource& src : s.AudioSourceList) rows.push_back(src.name);
  } else if (mode == 2) {
    const std::string direction = SourceDirection(source);
    for (const DetectedAudioDevice& d : s.DetectedAudioDeviceList)
      if (Fits(d, direction)) rows.push_back(d.name);
  } else {
    for (const AudioChannel& c : s.AudioChannelList) rows.push_back(c.name);
  }
  // Modes 2 and 3 open on the last row of the preselected name, else the first.
  int select = -1;
  if (mode != 1 && !rows.empty()) {
    select = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == preselected) select = static_cast<int>(i);
  }

  std::vector<ui::ShortcutRow> keys = ui::StandardKeys();
  keys.push_back({ui::key::Delete, ui::kNone, ui::cmd::kDelete});  // taken, and does nothing
  ui::Dialog d({.window = PickerWindow(id::kPickerWindow, title, 600, 300),
                .gadgets = {{.id = id::kPickerLabel,
                             .kind = ui::GadgetKind::Text,
                             .width = 600,
                             .height = 30,
                             .text = lang::Text("LangPressF1forKeyboardcommandList"),
                             .flags = ui::kCentre},
                            {.id = id::kPickerList,
                             .kind = ui::GadgetKind::ListView,
                             .y = 30,
                             .width = 600,
                             .height = 270,
                             .name = title}},
                .shortcuts = std::move(keys)});
  if (!d.Open()) return "";
  d.OnCommand(ui::cmd::kF1, [&] {
    ui::MessageBox("Help", help, ui::Buttons::Ok);
    ui::ActivateWindow(id::kPickerWindow);
    ui::SetActiveGadget(id::kPickerList);
    return ui::Next::Stay;
  });
  return Pick(d, id::kPickerList, rows, select);
}

void SetAudioEntryDevice(AudioSetupRow& row, std::string_view device, std::string_view source) {
  const State& s = state();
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
}

std::string SelectAudioConfigWindow(std::string_view settingsText, std::string_view currentName,
                                    std::string_view mode) {
  const bool deleting = mode == "delete";
  const std::string title = lang::Text(deleting ? "LangSelectAudioConfigToDelete" : "LangSelectAudioConfig");

  std::vector<std::string> rows;
  std::string block = core::GetTextBetween(settingsText, "<audioConfig current=", "</audioConfig>");
  const std::string start = "<setup name=\"";
  const std::string end = "\">";
  for (;;) {
    const std::string name = core::GetTextBetween(block, start, end);
    if (name.empty()) break;
    if (!deleting || (!IsSafetySetup(name) && name != currentName)) rows.push_back(name);
    block = lang::ReplaceAll(block, start + name + end, "");
  }

  // F1 is taken and does nothing: this window has no help.
  ui::Dialog d({.window = PickerWindow(id::kChooserWindow, title, 200, 300),
                .gadgets = {{.id = id::kChooserList,
                             .kind = ui::GadgetKind::ListView,
                             .width = 200,
                             .height = 300,
                             .name = title}},
                .shortcuts = ui::StandardKeys()});
  if (!d.Open()) return "";
  return Pick(d, id::kChooserList, rows, -1);
}

}  // namespace vc::audio
