/*
 * Runs the broadcast settings window as a set of pending edits over a copy of the settings text.
 * Panel keeps the text as first read, records edits in tags_, lists_ and the changed flags, and
 * Apply replays them on a base text: on as_read_ to get the working text_ that the rows are built
 * from, and on a fresh read in Save. An activated row goes from EditRow to the editor for the
 * current mode, which opens the picker, records the answer and calls Refill. Closing goes through
 * MayClose, which asks before it saves.
 */
#include "broadcast/broadcast.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "broadcast/list.h"
#include "broadcast/picker.h"
#include "broadcast/storage.h"
#include "core/helpers.h"
#include "language/language.h"
#include "speech/speech.h"
#include "ui/dialog.h"
#include "ui/text_window.h"
#include "ui/ui.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::broadcast {

namespace {
constexpr int kMainWindow = 100;
// Command+S: bound so that it reaches no control, and does nothing.
constexpr int kSaveCommand = 115;
// The index is the entry number in the mode box, so kModes and kModeTexts must keep the same
// order: entry 2 is the server mode in both.
constexpr std::array<std::string_view, 4> kModes = {"direct", "video", "server", "podcast"};
constexpr std::array<std::string_view, 4> kModeTexts = {"LangBroadcastModeDirect", "LangBroadcastModeVideo",
                                                        "LangBroadcastModeServer",
                                                        "LangBroadcastModePodcast"};

std::string Text(std::string_view key) { return lang::Text(key); }

bool IsMarker(std::string_view v) { return v == "Not Set" || v == "Not Available"; }
// The value an edit starts from and is compared with: a marker stands for no value.
std::string Editable(std::string_view v) { return IsMarker(v) ? "" : std::string(v); }

// The server rows the field edit knows: label key, picker key, field.
struct ServerRow {
  std::string_view label;
  std::string_view key;
  ServerField field;
};
// The labels are language keys. EditBroadcastServerRow finds the field by comparing a row's label
// with their translated texts, so they must be the same keys that ServerRows in list.cpp uses.
constexpr std::array<ServerRow, 11> kServerRows = {{
    {"LangBroadcastRadioServerProtocol", "Protocol", kProtocol},
    {"LangBroadcastRadioServerPort", "port", kPort},
    {"LangBroadcastRadioServerURL", "url", kUrl},
    {"LangBroadcastRadioServerLogin", "login", kLogin},
    {"LangBroadcastRadioServerPassword", "password", kPassword},
    {"LangBroadcastRadioServerMount", "mount", kMount},
    {"LangBroadcastRadioServerGenre", "genre", kGenre},
    {"LangBroadcastRadioServerSession", "session", kSession},
    {"LangBroadcastRadioServerExtra", "extra", kExtra},
    {"LangBroadcastRadioServerBitrate", "bitrate", kBitrate},
    {"LangBroadcastRadioServerFormat", "format", kFormat},
}};

bool ServerExists(const BroadcastState& lists, std::string_view name) {
  for (const BroadcastServer& s : lists.BroadcastServerList)
    if (s.name == name) return true;
  return false;
}

// After each change text_ must equal Apply(as_read_), because the rows and the tag lookups are
// taken from text_ and not from the pending edits.
class Panel {
 public:
  // as_read_ is declared before text_, so it takes the moved text first and text_ is then copied
  // from it. Swapping the two members would copy from a string not yet constructed.
  explicit Panel(std::string text) : as_read_(std::move(text)), text_(as_read_) {}
  void Run();

 private:
  ui::DialogSpec Spec() const;
  // The text as read with every edit made so far; applied to a fresh read when saving, so that
  // what changed on disk meanwhile and was not edited here stays.
  std::string Apply(std::string base) const;
  void SetTag(std::string_view key, std::string value);
  void Refill(int select);
  void EditRow(int row);
  void EditTableRow(const SettingRow& row);
  void EditVideoRow(const SettingRow& row);
  void EditBroadcastServerRow(const SettingRow& row);
  void EditServerConfigRow(const SettingRow& row);
  void ChangeMode();
  void SpeakSecret();
  // False when the user wanted to save and the save failed: the window stays open.
  bool MayClose();
  bool Save();

  const std::string as_read_;
  std::string text_;
  std::string mode_;
  BroadcastState lists_;                                   // the configurations and providers as edited here
  std::vector<std::pair<std::string, std::string>> tags_;  // key, value, in the order first set
  // Which of the two comma lists an edit changed: only that one is written again.
  bool urls_changed_ = false;
  bool keys_changed_ = false;
  // In the same order as the entries of the list gadget, so a gadget row number is an index into
  // it.
  std::vector<SettingRow> rows_;
  // The row last activated, handed to Refill to select it again after the list is rebuilt.
  int saved_row_ = -1;
};

std::string Panel::Apply(std::string base) const {
  for (const auto& [key, value] : tags_) {
    // A setting set back to what it was is left as it stands in the file.
    if (Editable(vdj::GetValueFromTags(as_read_, key)) == value) continue;
    base = vdj::SetValueInTags(base, key, value);
  }
  if (urls_changed_ || keys_changed_) {
    // Both comma lists are produced in a scratch copy and only the changed one is carried over, so
    // an edit to a URL leaves the keys in base as they are. Editable keeps a marker word from
    // being written as if it were a value.
    const std::string video = WriteBroadcastSettings(base, "video", lists_);
    if (urls_changed_)
      base = vdj::SetValueInTags(base, "broadcastVideoURL",
                                 Editable(vdj::GetValueFromTags(video, "broadcastVideoURL")));
    if (keys_changed_)
      base = vdj::SetValueInTags(base, "broadcastVideoKey",
                                 Editable(vdj::GetValueFromTags(video, "broadcastVideoKey")));
  }
  // One flag covers the whole server list: a changed field, an added or deleted configuration and
  // the bitrate cap in list.cpp all raise it.
  if (lists_.servers_changed) base = WriteBroadcastSettings(base, "server", lists_);
  return base;
}

// Keeps one entry per key, so a later edit of the same key replaces the earlier value. text_ is
// rebuilt from as_read_ and not patched, which lets an edit vanish again: a setting changed from
// "0" to "1" and back to "0" is skipped by Apply and the tag stays untouched.
void Panel::SetTag(std::string_view key, std::string value) {
  bool found = false;
  for (auto& [k, v] : tags_)
    if (k == key) {
      v = value;
      found = true;
    }
  if (!found) tags_.emplace_back(std::string(key), std::move(value));
  text_ = Apply(as_read_);
}

// text_ must already hold the latest edit, since the rows are built from it. With select at -1, or
// beyond the new last row, no row is selected here.
void Panel::Refill(int select) {
  ui::ClearGadgetItems(kSettingsList);
  rows_ = ListBroadcastSettings(text_, mode_, lists_);
  text_ = Apply(as_read_);  // the bitrate cap may have changed a configuration
  if (select >= 0 && select < static_cast<int>(rows_.size())) ui::SetGadgetState(kSettingsList, select);
}

ui::DialogSpec Panel::Spec() const {
  // Used twice: as the caption of the button and as the name of the choice box beside it, which
  // has no text of its own.
  const std::string mode_text = Text("LangBroadcastModeText");
  return {.window = {.id = kBroadcastWindow,
                     .title = Text("LangBroadcastWindow"),
                     .width = 800,
                     .height = 400,
                     .parent = kMainWindow},
          .gadgets = {{.id = kBroadcastHelpLabel,
                       .kind = ui::GadgetKind::Text,
                       .x = 10,
                       .y = 10,
                       .width = 780,
                       .height = 30,
                       .text = Text("LangPressF1forKeyboardcommandList"),
                       .flags = ui::kCentre},
                      {.id = kBroadcastModeButton,
                       .kind = ui::GadgetKind::Button,
                       .x = 10,
                       .y = 50,
                       .width = 300,
                       .height = 35,
                       .text = mode_text},
                      {.id = kBroadcastModeBox,
                       .kind = ui::GadgetKind::Choice,
                       .x = 320,
                       .y = 50,
                       .width = 470,
                       .height = 35,
                       .name = mode_text},
                      {.id = kSettingsList,
                       .kind = ui::GadgetKind::ListIcon,
                       .x = 10,
                       .y = 95,
                       .width = 780,
                       .height = 295,
                       .columns = {{Text("LangSettingName"), 400}, {Text("LangSettingValue"), 380}}}},
          .label_font = true,
          .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                        {ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                        {ui::key::F1, ui::kNone, ui::cmd::kF1},
                        {ui::key::Space, ui::kNone, ui::cmd::kSpace},
                        {'s', ui::kCommand, kSaveCommand}}};
}

void Panel::Run() {
  // Fills lists_ as well as returning the mode, so it has to run before Refill, which builds the
  // video and server rows from lists_.
  mode_ = ReadBroadcastSettings(text_, lists_);
  ui::Dialog dialog(Spec());
  if (!dialog.Open()) return;
  for (std::string_view key : kModeTexts) ui::AddGadgetItem(kBroadcastModeBox, -1, Text(key));
  // A mode that is not in kModes leaves this at -1, and the settings list then stays empty until
  // the user picks a mode.
  int entry = -1;
  for (std::size_t i = 0; i < kModes.size(); ++i)
    if (mode_ == kModes[i]) entry = static_cast<int>(i);
  ui::SetGadgetState(kBroadcastModeBox, entry);
  // A missing provider or server gets a starting value so that the mode has something to show. It
  // is recorded like a user's edit, so it also counts as a change when the window closes.
  if (mode_ == "video" && vdj::GetValueFromTags(text_, "broadcastVideoProvider") == "Not Set")
    SetTag("broadcastVideoProvider", "0");
  if (mode_ == "server" && IsMarker(vdj::GetValueFromTags(text_, "broadcastServer")))
    SetTag("broadcastServer", "default");
  Refill(-1);
  ui::SetActiveGadget(kBroadcastModeBox);

  dialog
      .OnActivate(kSettingsList,
                  [this](int row) {
                    EditRow(row);
                    return ui::Next::Stay;
                  })
      .OnCommand(ui::cmd::kReturn,
                 [] {
                   // Return moves the focus from the mode box to the list; with the focus
                   // elsewhere this handler does nothing.
                   if (ui::GetActiveGadget() == kBroadcastModeBox) ui::SetActiveGadget(kSettingsList);
                   return ui::Next::Stay;
                 })
      .OnCommand(ui::cmd::kEscape, [this] { return MayClose() ? ui::Next::Close : ui::Next::Stay; })
      .OnCommand(ui::cmd::kSpace,
                 [this] {
                   SpeakSecret();
                   return ui::Next::Stay;
                 })
      .OnCommand(ui::cmd::kF1,
                 [] {
                   ui::ShowTextWindow(Text("LangBroadcastWindow"), Text("LangBroadcastHelp"),
                                      kBroadcastWindow);
                   // The help window was opened over this one, so this one is made active again.
                   ui::ActivateWindow(kBroadcastWindow);
                   return ui::Next::Stay;
                 })
      .OnChange(kBroadcastModeBox, [this] {
        ChangeMode();
        return ui::Next::Stay;
      });
  // A close request closes only when the user is done with the changes; another window's request
  // that was refused is still handed back once the window closes.
  std::optional<ui::Event> refused;
  // Escape has already asked through MayClose, so an end that is not a close request leaves the
  // loop without asking a second time. After a close request, a false MayClose goes back into Run
  // with the window still open.
  for (;;) {
    const ui::Event ended = dialog.Run();
    // A signal's close is final: no one is there to answer the question.
    if (!dialog.closed_by_request() || ui::EndingBySignal() || MayClose()) break;
    // Only the latest refused event is kept.
    if (dialog.interrupted()) refused = ended;
  }
  dialog.Finish();
  // If the end that finally closed the window was itself an interruption, the earlier refused
  // event is not handed back.
  if (refused && !dialog.interrupted()) ui::HandBackClose(*refused, kBroadcastWindow);
}

void Panel::EditRow(int row) {
  saved_row_ = row;
  if (saved_row_ < 0 || saved_row_ >= static_cast<int>(rows_.size())) return;
  // A copy, because Refill replaces rows_ while the editors still hold this row by reference.
  const SettingRow setting = rows_[static_cast<std::size_t>(saved_row_)];
  if (mode_ == "direct" || mode_ == "podcast")
    EditTableRow(setting);
  else if (mode_ == "video")
    EditVideoRow(setting);
  else if (mode_ == "server")
    EditBroadcastServerRow(setting);
  ui::SetActiveGadget(kSettingsList);
}

void Panel::EditTableRow(const SettingRow& row) {
  // A marker becomes an empty start value, so confirming an empty answer for a setting that was
  // never set counts as no change.
  const std::string current = Editable(row.value);
  std::optional<std::string> answer = OpenBroadcastValueSelectionPanel(mode_, row.label, current).value;
  if (!answer || *answer == current) return;
  // In the direct and podcast modes the row label is the settings tag itself and not a translated
  // text, see TableRows in list.cpp.
  SetTag(row.label, *answer);
  // Direct mode selects the edited row again; podcast mode refills without a selection.
  Refill(mode_ == "direct" ? saved_row_ : -1);
}

void Panel::EditVideoRow(const SettingRow& row) {
  const int shown = ShownVideoProvider(text_, lists_);
  if (shown < 0) return;
  VideoProvider& provider = lists_.VideoProviderList[static_cast<std::size_t>(shown)];
  // Rows carry no key of their own, so the video editor tells them apart by their translated
  // labels.
  if (row.label == Text("LangVideoProvider")) {
    std::optional<std::string> answer = OpenBroadcastValueSelectionPanel("video", "preset", "").value;
    if (!answer) return;
    // The picker gives a provider's name, which is lower-cased for the lookup and stored as its
    // number. A name without a number changes nothing.
    const std::string code = VideoProviderCode("number", core::ToLowerAscii(*answer));
    if (code.empty()) return;
    SetTag("broadcastVideoProvider", code);
    // With vimeo chosen, its ingest address goes into the URL list.
    if (code == VideoProviderCode("number", "vimeo")) {
      // No URL was typed here, but without the flag Apply would leave the URL list as it stands in
      // the base text.
      urls_changed_ = true;
      text_ = Apply(as_read_);
    }
  } else if (row.label == Text("LangVideoURL") || row.label == Text("LangVideoAPI")) {
    // This one choice selects the picker key, the provider's field and the changed flag, so the
    // three must stay in step.
    const bool url = row.label == Text("LangVideoURL");
    std::optional<std::string> answer =
        OpenBroadcastValueSelectionPanel("video", url ? "videourl" : "videoapi", row.value).value;
    // For a provider without a URL of its own row.value is its default address, so confirming that
    // address stores nothing.
    if (!answer || *answer == row.value) return;
    // Each provider has one field of a comma list: a comma would shift every later provider's.
    if (answer->find(',') != std::string::npos) {
      ui::MessageBox("", Text("LangBroadcastCommaRefused"));
      return;
    }
    (url ? provider.url : provider.key) = TrimSpaces(*answer);
    (url ? urls_changed_ : keys_changed_) = true;
    text_ = Apply(as_read_);
  } else if (row.label == Text("LangVideoQuality")) {
    std::optional<std::string> answer = OpenBroadcastValueSelectionPanel("video", "videoquality", "").value;
    if (!answer || *answer == row.value) return;
    SetTag("broadcastVideoQuality", *answer);
  } else {
    return;
  }
  Refill(saved_row_);
}

void Panel::EditBroadcastServerRow(const SettingRow& row) {
  // The configuration row chooses, adds or deletes whole configurations instead of changing one
  // field, so it has its own editor and no entry in kServerRows.
  if (row.label == Text("LangBroadcastRadioServerConfigNema")) {
    EditServerConfigRow(row);
    return;
  }
  const ServerRow* match = nullptr;
  for (const ServerRow& r : kServerRows)
    if (row.label == Text(r.label)) {
      match = &r;
      break;
    }
  BroadcastState& st = lists_;
  const int shown = FindShownServer(vdj::GetValueFromTags(text_, "broadcastServer"), lists_);
  if (!match || shown < 0) return;
  BroadcastServer& server = st.BroadcastServerList[static_cast<std::size_t>(shown)];
  // For these three the picker gets no current value to start from; the other fields start from
  // the value in the row.
  const bool list_key = match->key == "Protocol" || match->key == "bitrate" || match->key == "format";
  // A "1" stands for mp3 in the format and for shoutcast in the protocol. The remaining case, ogg
  // to an icecast server, is capped at 192 by ServerRows, so 320 is not offered there.
  const ServerChoices choices{.offers_320 = server.format == "1" || server.protocol == "1"};
  std::optional<std::string> answer =
      OpenBroadcastValueSelectionPanel("server", match->key, list_key ? "" : std::string_view(row.value),
                                       choices)
          .value;
  if (!answer || answer->empty() || *answer == row.value) return;
  // Protocol and format are stored as "1" or empty: "shoutcast" becomes "1" and "icecast" becomes
  // "", "mp3" becomes "1" and "ogg" becomes "".
  std::string value;
  if (match->field == kProtocol)
    value = *answer == "shoutcast" ? "1" : "";
  else if (match->field == kFormat)
    value = *answer == "mp3" ? "1" : "";
  else
    value = TrimSpaces(*answer);
  // Compared once more in stored form: "8000 " differs from the row's "8000" above, but is the
  // same value after trimming.
  if (server.Field(match->field) == value) return;
  server.Set(match->field, value);
  st.servers_changed = true;
  text_ = Apply(as_read_);
  // A new protocol adds or drops the login, format and mount rows, but the protocol row stays at
  // index 1, so the selection remains on it.
  Refill(saved_row_);
}

void Panel::EditServerConfigRow(const SettingRow& row) {
  BroadcastState& st = lists_;
  ServerChoices choices;
  for (const BroadcastServer& s : st.BroadcastServerList) choices.names.push_back(s.name);
  const BroadcastPick pick = OpenBroadcastValueSelectionPanel("server", "ServerConfig", "", choices);
  // Deleted in the picker: the first configuration of each name goes, in the order deleted.
  for (const std::string& name : pick.deleted) {
    auto& list = st.BroadcastServerList;
    const auto at =
        std::find_if(list.begin(), list.end(), [&](const BroadcastServer& s) { return s.name == name; });
    // The name matches no configuration any more, so there is nothing to erase.
    if (at == list.end()) continue;
    list.erase(at);
    st.servers_changed = true;
  }
  // Deletions stand even when the picker returns no answer; the last branch below then moves the
  // setting off a configuration that is gone.
  const std::optional<std::string>& answer = pick.value;
  if (answer && *answer == Text("LangNewServerConfig")) {
    // Without a block the new configuration would have nowhere to go in settings.xml.
    if (!HasServerBlock(text_)) {
      ui::MessageBox("", Text("LangBroadcastNoServerBlock"));
    } else if (std::optional<std::string> name =
                   ui::InputBox("", Text("LangEnterNameForNewServerConfig"), "");
               name && !TrimSpaces(*name).empty()) {
      BroadcastServer server;
      server.name = *name;
      server.bitrate = "128";
      server.port = "8000";
      st.BroadcastServerList.push_back(std::move(server));
      st.servers_changed = true;
      SetTag("broadcastServer", *name);
    }
  } else if (answer && !answer->empty() && *answer != row.value && ServerExists(st, *answer)) {
    // A name that was picked but also deleted fails the ServerExists test and does not get here.
    SetTag("broadcastServer", *answer);
  } else if (!st.BroadcastServerList.empty() && !ServerExists(st, row.value)) {
    // The shown configuration was deleted in the picker.
    SetTag("broadcastServer", ServerExists(st, "default") ? "default" : st.BroadcastServerList.back().name);
  }
  // Needed when only lists_ changed: deleting a configuration other than the shown one calls no
  // SetTag, so text_ would still hold it.
  text_ = Apply(as_read_);
  Refill(-1);
}

void Panel::ChangeMode() {
  const int entry = ui::GetGadgetState(kBroadcastModeBox);
  // Without a selected entry there is no mode to switch to, and the index below would be out of
  // range.
  if (entry < 0 || entry >= static_cast<int>(kModes.size())) return;
  mode_ = std::string(kModes[static_cast<std::size_t>(entry)]);
  // Switching the mode is itself an edit of the settings. Edits made in the previous mode stay
  // recorded and are saved along with it.
  SetTag("broadcastMode", mode_);
  Refill(-1);
}

void Panel::SpeakSecret() {
  if (ui::GetActiveGadget() != kSettingsList) return;
  const int row = ui::GetGadgetState(kSettingsList);
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const SettingRow& r = rows_[static_cast<std::size_t>(row)];
  // The list shows a placeholder for a filled secret, but the row keeps the real value, which is
  // spoken here on request. Other rows and empty secrets stay silent.
  if (r.secret && !r.value.empty()) speech::Speak(r.value);
}

bool Panel::MayClose() {
  text_ = Apply(as_read_);
  // Edits that cancel each other out leave the text equal to the original, so there is nothing to
  // ask. A text of 100 characters or fewer is not offered for saving either; the window just
  // closes.
  if (text_ == as_read_ || vdj::text::CharCount(text_) <= 100) return true;
  // Any answer but Yes closes the window and drops the edits. After Yes it closes only if Save
  // succeeds.
  if (ui::MessageBox("", Text("LangBroadcastSettingsChanged"), ui::Buttons::YesNo) != ui::Answer::Yes)
    return true;
  return Save();
}

bool Panel::Save() {
  // settings.xml may have changed since the window opened: the edits go onto what is there now.
  const vdj::SettingsEdit saved = vdj::EditVDJSettings([this](std::string& text) { text = Apply(text); },
                                                       {.failure = "LangBroadcastSaveFailed"});
  // Unchanged counts as success too: the file already holds what the edits would give, so the
  // window may close.
  return saved == vdj::SettingsEdit::Written || saved == vdj::SettingsEdit::Unchanged;
}
}  // namespace

void OpenBroadcastSettingsPanel() {
  std::string text = vdj::ReadVDJSettings(vdj::ReadMode::Quiet);
  // An empty text stands for a failed read. The window is not opened on it, since no rows could be
  // listed from it.
  if (text.empty()) {
    vdj::ReportSettingsUnreadable();
    return;
  }
  Panel(std::move(text)).Run();
}

}  // namespace vc::broadcast
