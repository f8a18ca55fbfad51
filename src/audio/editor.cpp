// The audio configuration editor (window 1050).
#include <optional>

#include "audio/audio.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/fs.h"
#include "speech/speech.h"
#include "ui/dialog.h"
#include "ui/text_window.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::audio {

namespace {
namespace fs = platform::fs;
using lang::ReplaceAll;
using lang::Text;

// Runs the audio configuration window: the setup being edited lives as rows in the shared state,
// while the settings text with all setups is a working copy inside Editor. Commands change the
// rows or the working copy, and the file is written once, after the window's loop has ended. Row
// edits reach the working copy when the user agrees to save, on leaving the editor or before
// choosing another setup. The routing tables must be loaded beforehand. If the file changed in the
// meantime, the audio block alone is carried over into its new content.
bool Ask(std::string_view key_text) {
  return ui::MessageBox("", key_text, ui::Buttons::YesNo) == ui::Answer::Yes;
}

void Tell(std::string_view title, std::string_view text) { ui::MessageBox(title, text, ui::Buttons::Ok); }

// All three channels must match exactly. A row with a combination outside the table gives nullptr
// and is shown with an empty channel column. The pointer refers to the shared list and is good
// until the tables are loaded again.
const AudioChannel* ChannelPair(const AudioSetupRow& row) {
  for (const AudioChannel& c : state().AudioChannelList)
    if (c.mono == row.monoChannel && c.left == row.leftChannel && c.right == row.rightChannel) return &c;
  return nullptr;
}

const AudioChannel* ChannelNamed(std::string_view name) {
  for (const AudioChannel& c : state().AudioChannelList)
    if (c.name == name) return &c;
  return nullptr;
}

// Sets all three, so a change from mono to "chan 3 & 4" also empties the mono channel that the
// writer would otherwise still put out.
void SetChannels(AudioSetupRow& row, const AudioChannel& c) {
  row.monoChannel = c.mono;
  row.leftChannel = c.left;
  row.rightChannel = c.right;
}

// The source counts as part of the device here; channels are compared apart, because the writer
// treats the two kinds of change differently.
bool SameDevice(const AudioSetupRow& a, const AudioSetupRow& b) {
  return a.source == b.source && a.deviceName == b.deviceName && a.hardwareId == b.hardwareId &&
         a.driver == b.driver;
}
bool SameChannels(const AudioSetupRow& a, const AudioSetupRow& b) {
  return a.monoChannel == b.monoChannel && a.leftChannel == b.leftChannel && a.rightChannel == b.rightChannel;
}
// Marks what the command changed in the row, compared with its state before.
void MarkChanges(AudioSetupRow& row, const AudioSetupRow& before) {
  // The flags are set and not cleared, so a row changed and then changed back is still composed
  // anew. Reading the setup again gives fresh rows.
  if (!SameDevice(row, before)) row.device_changed = true;
  if (!SameChannels(row, before)) row.channels_changed = true;
}

// A name the block can hold as it is typed, and not a safety setup's.
bool AcceptableSetupName(std::string_view name) {
  if (name.empty() || IsSafetySetup(name)) return false;
  // Unsigned, so that the bytes of non-ASCII letters are 0x80 and up and pass. As signed char they
  // would be negative and fall under 0x20.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '&') return false;
  return true;
}

// The <audioConfig> element of a settings text, from its opening to the end of its closing; npos
// when it has none.
std::pair<std::size_t, std::size_t> BlockSpan(std::string_view text) {
  const std::size_t begin = text.find("<audioConfig");
  if (begin == std::string_view::npos) return {std::string_view::npos, 0};
  const std::size_t end = text.find("</audioConfig>", begin);
  if (end == std::string_view::npos) return {std::string_view::npos, 0};
  // The second value is a length, not an end: a block from 100 whose closing starts at 500 gives
  // 500 + 14 - 100 = 414.
  return {begin, end + std::string_view("</audioConfig>").size() - begin};
}

// What to write over settings.xml, which now holds now: the editor's text, or, when something
// else changed the file while the editor was open, the file as it is now with the editor's audio
// block in it.
std::string TextToWrite(const std::string& original, const std::string& edited, const std::string& now) {
  // This stays the result when the file is as it was, and also when one of the two texts has no
  // audio block to exchange.
  std::string out = edited;
  if (now != original) {
    const auto [at, size] = BlockSpan(now);
    const auto [ours, ours_size] = BlockSpan(edited);
    if (at != std::string::npos && ours != std::string::npos)
      out = std::string(now).replace(at, size, edited.substr(ours, ours_size));
  }
  // A file written with LF alone keeps its line ends.
  auto raw = fs::ReadFile(fs::Join(vdj::state().VDJDocsPath, "settings.xml"));
  if (raw && !raw->empty() && raw->find('\r') == std::string::npos) out = ReplaceAll(out, "\r\n", "\n");
  return out;
}

// Shortcut commands of window 1050 whose event numbers are not their keys' codes.
constexpr int kNewSetup = 43, kDeleteSetup = 45;

// One object serves one run of the window. Its methods keep three things in step: the rows in the
// shared state, the settings text in settings_, and the name in edited_ that says which setup the
// rows belong to.
class Editor {
 public:
  std::string Run() {
    settings_ = vdj::ReadVDJSettings(vdj::ReadMode::Quiet);
    if (settings_.empty()) {
      vdj::ReportSettingsUnreadable();
      return "";
    }
    // Kept as read, to tell at the end whether anything changed and whether the file was changed
    // from outside.
    original_ = settings_;
    // Without devices there is nothing to assign, and the loader has already told the user, so the
    // window does not open.
    if (LoadDetectedAudioDevices() == 0) return settings_;
    // opening_ keeps the name that was current at the start, as the fallback for the close.
    edited_ = opening_ = GetCurrentAudioConfig(settings_);
    ReadAudioSetup(settings_, edited_);

    ui::Dialog d(
        {.window = {.id = id::kEditorWindow, .title = Title(), .width = 1000, .height = 400, .parent = 100},
         .gadgets = {{.id = id::kEditorLabel,
                      .kind = ui::GadgetKind::Text,
                      .width = 1000,
                      .height = 30,
                      .text = Text("LangPressF1forKeyboardcommandList"),
                      .flags = ui::kCentre},
                     {.id = id::kEditorList,
                      .kind = ui::GadgetKind::ListIcon,
                      .y = 30,
                      .width = 1000,
                      .height = 370,
                      .columns = {{"VDJ Device", 150}, {"Audio Device", 446}, {"Channel", 200}}}},
         .font = 0,
         .shortcuts = {{ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                       {ui::key::Return, ui::kNone, ui::cmd::kReturn},
                       {ui::key::F1, ui::kNone, ui::cmd::kF1},
                       {'a', ui::kNone, 'a'},
                       {'n', ui::kNone, 'n'},  // taken, and does nothing
                       {ui::key::Delete, ui::kNone, ui::cmd::kDelete},
                       {'n', ui::kShift, kNewSetup},
                       {ui::key::Delete, ui::kShift, kDeleteSetup},
                       {'c', ui::kNone, 'c'}}});
    if (!d.Open()) return settings_;
    Fill();
    Focus();
    d.OnCommand(ui::cmd::kEscape, [] { return ui::Next::Close; })
        .OnActivate(id::kEditorList,
                    [this](int row) {
                      ChangeRow(row);
                      return ui::Next::Stay;
                    })
        .OnCommand(ui::cmd::kReturn, ui::Staying([this] { ChangeRow(ui::GetGadgetState(id::kEditorList)); }))
        .OnCommand(ui::cmd::kF1, ui::Staying([] {
                     ui::ShowTextWindow("Help", Text("LangVDJAudioConfigHelp"), id::kEditorWindow);
                   }))
        .OnCommand('a', ui::Staying([this] { AddRow(); }))
        .OnCommand(ui::cmd::kDelete, ui::Staying([this] { RemoveRow(); }))
        .OnCommand(kNewSetup, ui::Staying([this] { NewSetup(); }))
        .OnCommand(kDeleteSetup, ui::Staying([this] { DeleteSetup(); }))
        .OnCommand('c', ui::Staying([this] { ChooseSetup(); }));
    d.Run();
    // The close box, and a close request of another window, end the editor as Escape does.
    Escape();
    // A text of 100 characters or fewer is not written, so a damaged working copy does not replace
    // the file.
    if (settings_ != original_ && lang::CharCount(settings_) > 100)
      vdj::EditVDJSettings([this](std::string& now) { now = TextToWrite(original_, settings_, now); },
                           {.failure = "LangAudioConfigNotSaved"});
    d.Finish();
    // This is the editor's own text; what TextToWrite merged from a file changed in the meantime
    // is not in it.
    return settings_;
  }

 private:
  std::string Title() const { return Text("LangAudioConfigureWindowTitle") + " " + edited_; }

  // The list anew from the rows; the last row becomes the current one.
  void Fill() {
    // Row n of the list shows element n of the vector, and the commands rely on this when they
    // turn a selection into an index. The line feeds separate the three columns.
    const auto& rows = state().AudioSetupRowList;
    ui::ClearGadgetItems(id::kEditorList);
    for (const AudioSetupRow& row : rows) {
      const AudioChannel* pair = ChannelPair(row);
      ui::AddGadgetItem(id::kEditorList, -1,
                        row.source + "\n" + row.deviceName + "\n" + (pair ? pair->name : ""));
    }
    current_ = static_cast<int>(rows.size()) - 1;
  }

  // Sorted and shown again after a change of the rows.
  void Rebuild() {
    // Sorting comes before filling, or the shown positions would no longer fit the vector.
    SortAudioDeviceList();
    Fill();
  }

  void Focus() { ui::SetActiveGadget(id::kEditorList); }

  // Refuses an edit of a safety setup; true when refused.
  bool Refused() {
    // Editing commands for rows call this first, because WriteAudioConfigSetup would ignore a
    // safety setup and the edits would be lost.
    if (!IsSafetySetup(edited_)) return false;
    speech::Speak(Text("LangNoProcessThisConfig"), "");
    Focus();
    return true;
  }

  // The selected row made current, the first when none is selected; false without rows.
  bool TakeSelectedRow(int row) {
    const auto& rows = state().AudioSetupRowList;
    if (rows.empty()) return false;
    // A missing or outdated selection becomes row 0, so Current() has a valid index after a true
    // result.
    current_ = row < 0 || row >= static_cast<int>(rows.size()) ? 0 : row;
    return true;
  }

  // Needs current_ to be a valid index, so TakeSelectedRow or an insertion must come first. The
  // reference does not outlive an insert, an erase or a sort.
  AudioSetupRow& Current() { return state().AudioSetupRowList[static_cast<std::size_t>(current_)]; }

  // The rows are written before the current setup is set, because the existence check looks at the
  // text just written. If the edited setup is not in the text, the one current at the start is
  // named again.
  void Escape() {
    if (changed_ && Ask(Text("LangSaveAudioConfiguration")))
      settings_ = WriteAudioConfigSetup(settings_, edited_);
    settings_ = SetCurrentAudioConfig(settings_, AudioSetupExists(settings_, edited_) ? edited_ : opening_);
  }

  void RemoveRow() {
    if (Refused()) return;
    if (TakeSelectedRow(ui::GetGadgetState(id::kEditorList))) {
      // Remembered even if the removal is refused, so that the next device picker can open on this
      // device.
      remembered_device_ = Current().deviceName;
      if (Ask(ReplaceAll(Text("LangAudioDeviceRemove"), "@@", Current().source))) {
        auto& rows = state().AudioSetupRowList;
        rows.erase(rows.begin() + current_);
        Rebuild();
        changed_ = true;
      }
    }
    Focus();
  }

  // Asks for source, device and channels in turn; cancelling any step leaves the rows as they are.
  // The source has to come first because it decides which devices are offered.
  void AddRow() {
    if (Refused()) return;
    const std::string source = OpenAudioConfigSelectionPanel(1, "", "");
    if (source.empty()) return Focus();
    const std::string device = OpenAudioConfigSelectionPanel(2, remembered_device_, source);
    if (device.empty()) return Focus();
    remembered_device_ = device;
    const std::string channel = OpenAudioConfigSelectionPanel(3, remembered_channel_, "");
    const AudioChannel* pair = channel.empty() ? nullptr : ChannelNamed(channel);
    if (pair) {
      auto& rows = state().AudioSetupRowList;
      // The new row goes after the current one: -1 gives position 0, 2 gives 3. After the sort in
      // Rebuild this matters among rows of the same source.
      current_ = current_ < 0 ? 0 : current_ + 1;
      rows.insert(rows.begin() + current_, AudioSetupRow{});
      // Taken after the insertion, which may move the vector's storage.
      AudioSetupRow& row = Current();
      SetChannels(row, *pair);
      SetAudioEntryDevice(row, device, source);
      // The row has no sound card as read, so both parts count as set here and the writer composes
      // them.
      row.device_changed = row.channels_changed = true;
      changed_ = true;
    }
    if (changed_) Rebuild();
    Focus();
  }

  // Cancelling the device picker ends the command without a change. Cancelling the channel picker
  // keeps the channels, but a device chosen just before is still applied.
  void ChangeRow(int selected) {
    if (Refused()) return;
    if (!TakeSelectedRow(selected)) return Focus();
    // A copy, because the row is changed in place and MarkChanges needs its old values.
    const AudioSetupRow before = Current();
    const std::string source = before.source;
    remembered_device_ = before.deviceName;
    const AudioChannel* own_pair = ChannelPair(before);
    if (own_pair) remembered_channel_ = own_pair->name;
    if (!source.empty()) {
      const std::string device = OpenAudioConfigSelectionPanel(2, remembered_device_, source);
      if (device.empty()) return Focus();
      if (device != remembered_device_) {
        remembered_device_ = device;
        changed_ = true;
      }
      const std::string channel = OpenAudioConfigSelectionPanel(3, remembered_channel_, "");
      // Compared with the row's own pair: a row without one takes whatever pair is chosen.
      const AudioChannel* pair = channel.empty() ? nullptr : ChannelNamed(channel);
      if (pair && (!own_pair || pair->name != own_pair->name)) {
        SetChannels(Current(), *pair);
        changed_ = true;
      }
    }
    // changed_ covers the whole session, so this also runs for a row left as it was after an
    // earlier edit. MarkChanges compares real values, so such a row is marked only if something in
    // it differs.
    if (changed_) {
      SetAudioEntryDevice(Current(), remembered_device_, source);
      MarkChanges(Current(), before);
      Rebuild();
    }
    Focus();
  }

  void ChooseSetup() {
    // Asked before the chooser opens, because reading another setup replaces the shared rows.
    // Saving here goes to settings_; the file waits for the end of Run.
    if (changed_ && Ask(Text("LangSaveAudioConfiguration"))) {
      settings_ = WriteAudioConfigSetup(settings_, edited_);
      changed_ = false;
    }
    const std::string chosen = SelectAudioConfigWindow(settings_, edited_, "select");
    if (!chosen.empty() && chosen != edited_) {
      edited_ = chosen;
      settings_ = SetCurrentAudioConfig(settings_, chosen);
      ReadAudioSetup(settings_, chosen);
      // Shown in the file's order; sorting happens with the first change of a row.
      Fill();
      ui::SetWindowTitle(id::kEditorWindow, Title());
    }
    Focus();
  }

  // Stores the rows now shown under a new name, so the new setup starts as a copy of the present
  // one, and later edits go to the new one.
  void NewSetup() {
    if (!Ask(Text("LangNewAudioConfiguration"))) return;
    const int32_t n = NextSetupNumber(settings_);
    const std::string proposed = "Kestrovan " + std::to_string(n == 0 ? 1 : n);
    // Cancelling gives an empty name, which is not acceptable below and ends in the abort message.
    const std::string name = ui::InputBox("", Text("LangEnterNameForConfig"), proposed).value_or("");
    // Checked before the write, which would replace the content of a setup with that name.
    if (!name.empty() && AudioConfigSetupExists(settings_, name)) {
      Tell("", Text("LangAudioconfigAlreadyExists"));
      return;
    }
    std::string stored;
    if (AcceptableSetupName(name)) stored = WriteAudioConfigSetup(settings_, name);
    // The write returns the text unchanged when the block offers no place, so the result is
    // searched for the new name before it is taken over.
    if (stored.empty() || !AudioConfigSetupExists(stored, name)) {
      Tell(Text("LangAbort"), Text("LangNoAudioConfigCreated"));
      return;
    }
    settings_ = SetCurrentAudioConfig(stored, name);
    edited_ = name;
    ui::SetWindowTitle(id::kEditorWindow, Title());
    if (n != 0) Tell("", ReplaceAll(Text("LangNewAudioConfigCreated"), "@@", name));
  }

  // The chooser leaves out safety setups and the edited one, so the rows shown keep their setup.
  void DeleteSetup() {
    const std::string name = SelectAudioConfigWindow(settings_, edited_, "delete");
    if (name.empty()) return;
    const std::string after = DeleteAudioConfigSetup(settings_, name);
    // An equal text means that nothing was removed, so no success is reported.
    if (after == settings_) return;
    settings_ = after;
    Tell("", name + " " + Text("LangAudioConfigRemoved"));
  }

  // The working copy that setup commands change and Run writes out at the end.
  std::string settings_;
  std::string original_;
  std::string edited_;
  std::string opening_;
  // Set by changes to rows; it decides whether the user is asked to save, and is cleared when
  // ChooseSetup saves.
  bool changed_ = false;
  // The device and channel pair last dealt with, handed to the pickers as the row to open on.
  std::string remembered_device_;
  std::string remembered_channel_;
  int current_ = -1;  // the row a change fills and after which a new row goes; -1: none
};
}  // namespace

// A new Editor for each call, so remembered choices do not carry over. The result is empty when
// the settings could not be read.
std::string EditAudioConfigs() { return Editor{}.Run(); }

}  // namespace vc::audio
