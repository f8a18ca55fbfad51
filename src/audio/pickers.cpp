// The pickers of the audio configuration editor: sources, devices and channel pairs (window 1053),
// and the setup chooser (window 1056). Each returns what was chosen; the row it is for stays the
// editor's.
#include <algorithm>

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

// Offers the choices for one setup row and returns the chosen text, or an empty string when the
// user cancels or the window does not open. AudioDeviceChoices is the centre: it filters the
// detected devices by the direction of the source and makes equal names distinguishable. The
// picker shows its labels, and SetAudioEntryDevice builds them again to turn a chosen label back
// into a device, so both need the same source and an unchanged device list. The setup chooser
// reads its names straight from the settings text it is given.
std::string SourceDirection(std::string_view source) {
  for (const AudioSource& s : state().AudioSourceList)
    if (s.name == source) return s.direction;
  return "";
}

// A source not in the table has an empty direction, so it is offered just the devices that work
// both ways.
bool Fits(const DetectedAudioDevice& d, const std::string& direction) {
  return d.direction == direction || d.direction == "both";
}

ui::WindowSpec PickerWindow(int window, std::string title, int width, int height) {
  return {
      .id = window, .title = std::move(title), .width = width, .height = height, .parent = id::kEditorWindow};
}

// The chosen row's text, "" when nothing was chosen.
std::string Pick(ui::Dialog& dialog, int list, const std::vector<std::string>& rows, int preselect) {
  // The picker answers with an index, so rows must be the list that was shown.
  const std::optional<int> row = ui::PickRow(dialog, list, rows, {.preselect = preselect});
  return row ? rows[static_cast<std::size_t>(*row)] : std::string();
}
}  // namespace

namespace {
// The id of a row's device, decoded: for a row as read, what its sound card value names between
// "://" (after "sles://" for the alternative input form) and the " (" before the device's name;
// for a device set here, its detected id.
std::string SoundcardId(const AudioSetupRow& row) {
  if (row.device_changed || row.soundcard.empty()) return row.hardwareId;
  std::string_view card = row.soundcard;
  const std::size_t scheme = card.find("://");
  if (scheme == std::string_view::npos) return "";
  card.remove_prefix(scheme + 3);
  if (card.starts_with("sles://")) card.remove_prefix(7);
  const std::size_t name = card.find(" (");
  // Without " (" the position is npos and substr takes the whole rest as id.
  return vdj::text::DecodeXml(card.substr(0, name));
}

// The end of an id that tells it from the others of its group, braces left out: at least four
// characters (or the whole id).
std::vector<std::string> Tails(const std::vector<std::string>& ids) {
  std::vector<std::string> bare;
  for (const std::string& id : ids) {
    std::string b;
    for (char c : id)
      if (c != '{' && c != '}') b += c;
    bare.push_back(b);
  }
  std::size_t longest = 0;
  for (const std::string& b : bare) longest = std::max(longest, b.size());
  // Tries longer endings until no two are equal. For aa11bb and cc11bb the 4 characters 11bb are
  // the same, and 5 give a11bb and c11bb.
  for (std::size_t n = 4; n < longest; ++n) {
    std::vector<std::string> tails;
    for (const std::string& b : bare) tails.push_back(b.size() > n ? b.substr(b.size() - n) : b);
    bool distinct = true;
    for (std::size_t i = 0; i < tails.size() && distinct; ++i)
      for (std::size_t j = i + 1; j < tails.size() && distinct; ++j) distinct = tails[i] != tails[j];
    if (distinct) return tails;
  }
  // Reached when no shorter ending tells them apart, as with ids of up to four characters or equal
  // ids; they are then given whole.
  return bare;
}
}  // namespace

// The position of the row's device in the detected list, or -1. The driver is compared too,
// because an input and its alternative form share one id. Rows set to a word such as "default"
// have no driver when read and give -1.
int DetectedDeviceOf(const AudioSetupRow& row) {
  if (row.driver.empty()) return -1;
  const std::string id = SoundcardId(row);
  const auto& list = state().DetectedAudioDeviceList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].driver == row.driver && !id.empty() && list[i].hardwareId == id) return static_cast<int>(i);
  return -1;
}

// An entry with detected -1 stands for the row's own device, so it matches at once. The test for
// device >= 0 keeps an undetected device from being compared by index.
int OwnDeviceChoice(const std::vector<DeviceChoice>& choices, const AudioSetupRow& own) {
  const int device = DetectedDeviceOf(own);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i].detected == -1 || (device >= 0 && choices[i].detected == device))
      return static_cast<int>(i);
  return -1;
}

// The devices that fit the source, in detection order. With own given, its device is always among
// them: if it is not detected or has the wrong direction, it comes first with detected set to -1.
// Callers that use detected as an index must rule out -1.
std::vector<DeviceChoice> AudioDeviceChoices(std::string_view source, const AudioSetupRow* own) {
  const State& s = state();
  const std::string direction = SourceDirection(source);
  std::vector<DeviceChoice> out;
  std::vector<std::string> ids;
  const int own_device = own ? DetectedDeviceOf(*own) : -1;
  if (own &&
      (own_device < 0 || !Fits(s.DetectedAudioDeviceList[static_cast<std::size_t>(own_device)], direction))) {
    out.push_back({own->deviceName.empty() ? own->soundcard : own->deviceName, -1});
    // ids runs parallel to out, one entry for each choice, so each push needs its partner.
    ids.push_back(SoundcardId(*own).empty() ? own->soundcard : SoundcardId(*own));
  }
  for (std::size_t i = 0; i < s.DetectedAudioDeviceList.size(); ++i) {
    const DetectedAudioDevice& d = s.DetectedAudioDeviceList[i];
    if (!Fits(d, direction)) continue;
    out.push_back({d.name, static_cast<int>(i)});
    ids.push_back(d.hardwareId);
  }
  // Devices of one name (a controller's two outputs): each says the end of its id.
  std::vector<std::string> names;
  // The plain names are copied before labels change. Otherwise the first of two equal names would
  // get its ending and the second would find itself alone and stay without one.
  for (const DeviceChoice& c : out) names.push_back(c.label);
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::vector<std::size_t> group;
    for (std::size_t j = 0; j < out.size(); ++j)
      if (names[j] == names[i]) group.push_back(j);
    // A name that occurs once stays as it is.
    if (group.size() < 2) continue;
    std::vector<std::string> group_ids;
    for (std::size_t j : group) group_ids.push_back(ids[j]);
    const std::vector<std::string> tails = Tails(group_ids);
    // Tails returns its endings in the order of the group, so the place of i in the group selects
    // its own.
    const std::size_t at = static_cast<std::size_t>(std::find(group.begin(), group.end(), i) - group.begin());
    out[i].label =
        names[i] + " (" + lang::ReplaceAll(lang::Text("LangAudioDeviceIdEnding"), "@@", tails[at]) + ")";
  }
  return out;
}

// Passes the row as own, so the label shown for it carries the same id ending as in the picker.
std::string AudioDeviceLabel(const AudioSetupRow& row) {
  const std::vector<DeviceChoice> choices = AudioDeviceChoices(row.source, &row);
  const int at = OwnDeviceChoice(choices, row);
  return at < 0 ? row.deviceName : choices[static_cast<std::size_t>(at)].label;
}

// Mode 1 offers sources, 2 the devices for source, 3 channel pairs; other modes return an empty
// string. source and own matter for mode 2 alone.
std::string OpenAudioConfigSelectionPanel(int mode, std::string_view preselected, std::string_view source,
                                          const AudioSetupRow* own) {
  if (mode < 1 || mode > 3) return "";
  const std::string n = std::to_string(mode);
  const std::string title = lang::Text("LangAddEditAudioDevice" + n);
  const std::string help = vdj::text::LineBreaks(lang::Text("LangVDJAudioDeviceSelectionHelp" + n));

  const State& s = state();
  std::vector<std::string> rows;
  std::string opening(preselected);
  if (mode == 1) {
    for (const AudioSource& src : s.AudioSourceList) rows.push_back(src.name);
  } else if (mode == 2) {
    const std::vector<DeviceChoice> choices = AudioDeviceChoices(source, own);
    for (const DeviceChoice& c : choices) rows.push_back(c.label);
    // The row's own device goes before the preselected text, which may be a plain name that
    // matches no label once id endings are added.
    if (own) {
      const int at = OwnDeviceChoice(choices, *own);
      if (at >= 0) opening = rows[static_cast<std::size_t>(at)];
    }
  } else {
    for (const AudioChannel& c : s.AudioChannelList) rows.push_back(c.name);
  }
  // Modes 2 and 3 open on the row of the preselected text, else the first.
  int select = -1;
  // The source picker keeps -1 and opens without a preselected row, as does an empty list.
  if (mode != 1 && !rows.empty()) {
    select = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == opening) select = static_cast<int>(i);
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
  // The message box takes the focus, so the window and its list are made active again. Capturing
  // by reference works because the dialog runs within this function.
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
  // A source not in the table gets the last index and sorts with the last source; an empty table
  // gives -1.
  int32_t index = static_cast<int32_t>(s.AudioSourceList.size()) - 1;
  for (std::size_t i = 0; i < s.AudioSourceList.size(); ++i) {
    if (s.AudioSourceList[i].name == source) {
      index = static_cast<int32_t>(i);
      break;
    }
  }
  row.sourceIndex = index;
  // Called without own, so each choice has a detected device and its index can be used below. A
  // label that matches none leaves the row's source and device as they were, although sourceIndex
  // is already set.
  for (const DeviceChoice& c : AudioDeviceChoices(source, nullptr)) {
    if (c.label != device) continue;
    const DetectedAudioDevice& d = s.DetectedAudioDeviceList[static_cast<std::size_t>(c.detected)];
    row.source = std::string(source);
    // The device's plain name is stored, not the label, since an id ending does not belong in the
    // settings.
    row.deviceName = d.name;
    row.hardwareId = d.hardwareId;
    row.driver = d.driver;
  }
}

// Lists the setup names of the audio block in file order. For "delete" the safety setups and
// currentName are left out; in other modes every name found is listed.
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
    // An empty result ends the loop, so setups after one with an empty name are not listed.
    if (name.empty()) break;
    if (!deleting || (!IsSafetySetup(name) && name != currentName)) rows.push_back(name);
    // Removing the opening tag brings up the next name; without it the loop would find the same
    // one again.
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
