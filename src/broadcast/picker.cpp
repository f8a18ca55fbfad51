/*
 * Settles one new value for a broadcast setting: BuildFor turns mode and key into either a list of
 * rows or the answer of an input box that has already been shown. A typed answer goes straight
 * back to the caller; rows go into a modal list whose chosen text becomes the value. For the
 * server configurations the list can also shrink while it is open, and the names, the rows and the
 * result then have to change together. Nothing here writes settings: the caller gets the value and
 * the deleted names and applies them.
 */
#include "broadcast/picker.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "broadcast/storage.h"
#include "broadcast/tables.h"
#include "core/helpers.h"
#include "language/language.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "vdj/text.h"

namespace vc::broadcast {

namespace {
constexpr int kBroadcastWindow = 532;
constexpr std::string_view kProtectedServer = "default";

std::string Text(std::string_view key) { return lang::Text(key); }

// The language key of a server field's label, by picker key.
std::string_view ServerFieldLabel(std::string_view key) {
  // An empty result tells ServerBuild that the key has no input box.
  if (key == "url") return "LangBroadcastRadioServerURL";
  if (key == "login") return "LangBroadcastRadioServerLogin";
  if (key == "password") return "LangBroadcastRadioServerPassword";
  if (key == "mount") return "LangBroadcastRadioServerMount";
  if (key == "session") return "LangBroadcastRadioServerSession";
  if (key == "genre") return "LangBroadcastRadioServerGenre";
  if (key == "extra") return "LangBroadcastRadioServerExtra";
  if (key == "port") return "LangBroadcastRadioServerPort";
  return "";
}

std::optional<std::string> Ask(std::string_view prompt, std::string_view preset, bool masked) {
  return masked ? ui::MaskedInputBox("", prompt, preset) : ui::InputBox("", prompt, preset);
}

// A typed number within 1..max, or nothing after a box that says why.
std::optional<std::string> AskNumber(std::string_view prompt, std::string_view preset, int64_t max) {
  std::optional<std::string> answer = Ask(prompt, preset, false);
  if (!answer) return std::nullopt;
  // The prefixed syntax takes "$1F90" as 8080, and 0 or anything above max is refused.
  const std::optional<int64_t> number =
      core::ReadTypedNumber(*answer, {.syntax = core::NumberSyntax::Prefixed, .lowest = 1, .highest = max});
  if (!number) {
    ui::MessageBox("", vdj::text::ReplaceAll(Text("LangBroadcastNumberRefused"), "@@", std::to_string(max)));
    return std::nullopt;
  }
  // The parsed number is returned, not the typed text, so "$1F90" leaves here as "8080" and the
  // prefix never reaches the caller.
  return std::to_string(*number);
}

// What the picker offers in its list, or (when it asks for a typed value instead) the answer.
struct Build {
  std::vector<std::string> rows;
  bool typed = false;  // the answer is final; no list
  std::optional<std::string> answer;
};

// A record's first text decides the kind: "NUMERIC" is followed by an optional default and an
// optional maximum, "STRING" stands for free text, and anything else makes the texts themselves
// the rows. With {"NUMERIC", "5", "60"} the prompt names 5 as the default and the box accepts 1 to
// 60. An unknown key gives an untyped Build without rows.
Build TableBuild(const core::RecordTable& table, std::string_view key, std::string_view current) {
  Build b;
  const core::Record* r = table.Find(key);
  if (!r) return b;
  const std::vector<std::string>& t = r->texts;
  const std::string ask = Text("LangEnterNewValueFor") + " " + r->name;
  if (!t.empty() && t[0] == "NUMERIC") {
    // The default is only named in the prompt; the box itself is preset with the current value.
    const std::string def = t.size() > 1 ? t[1] : "";
    const int64_t max = t.size() > 2 ? core::ParseNumber(t[2]) : 999999;
    b.typed = true;
    b.answer = AskNumber(ask + ", " + Text("LangDefaultValueIs") + " " + def, current, max);
  } else if (!t.empty() && t[0] == "STRING") {
    b.typed = true;
    b.answer = Ask(ask, current, false);
  } else {
    b.rows = t;
  }
  return b;
}

std::vector<std::string> Choices(std::string_view key) {
  const core::Record* r = PickerChoicesTable().Find(key);
  return r ? r->texts : std::vector<std::string>{};
}

// The entry for a new configuration is always the last row, after the names, so a row index below
// names.size() is also an index into names.
std::vector<std::string> ConfigurationRows(const std::vector<std::string>& names) {
  std::vector<std::string> rows = names;
  rows.push_back(Text("LangNewServerConfig"));
  return rows;
}

Build ServerBuild(std::string_view key, std::string_view current, const ServerChoices& servers) {
  Build b;
  if (key == "ServerConfig") {
    b.rows = ConfigurationRows(servers.names);
  } else if (key == "Protocol" || key == "format") {
    b.rows = Choices(key);
  } else if (key == "bitrate") {
    b.rows = Choices(key);
    // 320 is not among the rows of the table's record as used here; it is appended last, for those
    // configurations whose caller sets the flag.
    if (servers.offers_320) b.rows.push_back("320");
  } else if (std::string_view label = ServerFieldLabel(key); !label.empty()) {
    const std::string prompt = Text("LangEnterNewValueFor") + " " + Text(label) + ".";
    b.typed = true;
    // The port is held to 1..65535, the range of usable TCP ports; of the other fields only the
    // password is masked.
    b.answer = key == "port" ? AskNumber(prompt, current, 65535) : Ask(prompt, current, key == "password");
  }
  return b;
}

Build VideoBuild(std::string_view key, std::string_view current) {
  Build b;
  if (key == "preset") {
    // Sorting pointers leaves the shared table in its own order, which other code walks by index.
    // "Other" has code 5 but place 8, so it is listed after Restream.io and Mixcloud.
    std::vector<const VideoProviderInfo*> order;
    for (const VideoProviderInfo& info : VideoPresetTable()) order.push_back(&info);
    std::sort(order.begin(), order.end(), [](const VideoProviderInfo* a, const VideoProviderInfo* c) {
      return a->picker_place < c->picker_place;
    });
    // The rows are labels, so the picked value is "Youtube", not the provider's id or code.
    for (const VideoProviderInfo* info : order) b.rows.emplace_back(info->label);
  } else if (key == "videourl" || key == "videoapi") {
    const std::string label = Text(key == "videourl" ? "LangVideoURL" : "LangVideoAPI");
    b.typed = true;
    b.answer = Ask(Text("LangEnterNewValueFor") + " " + label + ".", current, key == "videoapi");
  } else if (key == "videoquality") {
    b.rows = Choices(key);
  }
  return b;
}

// The input box of a typed key opens inside this call, before any picker window exists. An unknown
// mode gives an empty, untyped Build.
Build BuildFor(std::string_view mode, std::string_view key, std::string_view current,
               const ServerChoices& servers) {
  if (mode == "direct") return TableBuild(BroadcastDirectSettingsTable(), key, current);
  if (mode == "podcast") return TableBuild(PodcastSettingsTable(), key, current);
  if (mode == "server") return ServerBuild(key, current, servers);
  if (mode == "video") return VideoBuild(key, current);
  return {};
}

// Forward Delete on the configuration list: true when the user deleted the first configuration
// named name from names.
bool DeleteServer(std::vector<std::string>& names, std::string_view name) {
  // An empty name means no row was selected, and the last row is an action rather than a
  // configuration.
  if (name.empty() || name == Text("LangNewServerConfig")) return false;
  if (name == kProtectedServer) {
    ui::MessageBox("", Text("LangBroadcastCannotDeleteDefault"));
    return false;
  }
  const auto at = std::find(names.begin(), names.end(), name);
  if (at == names.end()) return false;
  // At least one configuration must remain. This is tested before the question, so the user is not
  // asked to confirm something that would then be refused.
  if (names.size() == 1) {
    ui::MessageBox("", Text("LangBroadcastCannotDeleteLast"));
    return false;
  }
  const std::string question = vdj::text::ReplaceAll(Text("LangBroadcastDeleteServerConfig"), "@@", name);
  if (ui::MessageBox("", question, ui::Buttons::YesNo) != ui::Answer::Yes) return false;
  names.erase(at);
  return true;
}

ui::DialogSpec PickerSpec(std::string_view mode, std::string_view key) {
  std::string title = Text("LangSelectNewSettingValueFor") + " " + std::string(key);
  if (mode == "server" && key == "ServerConfig") title += ". " + Text("LangServerExtraCommands");
  return {.window =
              {.id = kPickerWindow, .title = title, .width = 400, .height = 300, .parent = kBroadcastWindow},
          .gadgets = {{.id = kPickerList,
                       .kind = ui::GadgetKind::ListView,
                       .x = 10,
                       .y = 10,
                       .width = 380,
                       .height = 230,
                       .name = std::string(key)}},
          .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                        {ui::key::Delete, ui::kNone, ui::cmd::kDelete},
                        {ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                        {ui::key::F1, ui::kNone, ui::cmd::kF1}}};  // F1 does nothing here
}
}  // namespace

BroadcastPick OpenBroadcastValueSelectionPanel(std::string_view mode, std::string_view key,
                                               std::string_view current_value, const ServerChoices& servers) {
  Build build = BuildFor(mode, key, current_value, servers);
  // A typed value needs no list: the input box stands alone.
  if (build.typed) return {.value = build.answer};

  ui::Dialog dialog(PickerSpec(mode, key));
  if (!dialog.Open()) return {};
  BroadcastPick pick;
  std::vector<std::string> rows = build.rows;      // what the list shows
  // Rows cannot serve as this list, since they also hold the entry for a new configuration, which
  // would upset the last-one test in DeleteServer.
  std::vector<std::string> names = servers.names;  // the picker's own copy: it deletes from it
  if (mode == "server" && key == "ServerConfig") {
    // The Delete shortcut is part of each picker window, but only the configuration list gets a
    // handler for it here. The handler works on names, rows and pick by reference, so its changes
    // are seen once PickRow returns.
    dialog.OnCommand(ui::cmd::kDelete, [&] {
      if (ui::GetActiveGadget() != kPickerList) return ui::Next::Stay;
      const int row = ui::GetGadgetState(kPickerList);
      const std::string name = row >= 0 ? ui::GetGadgetItemText(kPickerList, row) : std::string();
      if (DeleteServer(names, name)) {
        pick.deleted.push_back(name);
        // Rows and the gadget are rebuilt from the same names because the chosen index is looked
        // up in rows. After deleting B from A, B, C, row 1 is C in both.
        rows = ConfigurationRows(names);
        ui::ClearGadgetItems(kPickerList);
        for (const std::string& r : rows) ui::AddGadgetItem(kPickerList, -1, r);
        // With no row selected, a second press of Delete finds an empty name and removes nothing
        // until the user selects again.
        ui::SetGadgetState(kPickerList, -1);
      }
      ui::SetActiveGadget(kPickerList);
      return ui::Next::Stay;
    });
  }
  // PickRow shows the rows as they are now; a deletion changes them, and the chosen row is one of
  // the list as it stands when chosen.
  if (const std::optional<int> row = ui::PickRow(dialog, kPickerList, rows)) {
    if (*row < static_cast<int>(rows.size())) pick.value = rows[static_cast<std::size_t>(*row)];
  }
  // Deletions are returned even when no row was chosen, so a caller has to handle them apart from
  // the value.
  return pick;
}

}  // namespace vc::broadcast
