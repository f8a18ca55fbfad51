#include "broadcast/picker.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "broadcast/storage.h"
#include "broadcast/tables.h"
#include "core/helpers.h"
#include "language/language.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/text.h"

namespace vc::broadcast {

namespace {
constexpr int kBroadcastWindow = 532;
constexpr int kReturn = 13;
constexpr int kEscape = 27;
constexpr int kForwardDelete = 127;
constexpr int kF1 = 378;
constexpr std::string_view kProtectedServer = "default";

std::string Text(std::string_view key) { return lang::Text(key); }

// The language key of a server field's label, by picker key.
std::string_view ServerFieldLabel(std::string_view key) {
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
  std::optional<std::string> number = CheckedNumber(*answer, max);
  if (!number)
    ui::MessageBox("", vdj::text::ReplaceAll(Text("LangBroadcastNumberRefused"), "@@", std::to_string(max)));
  return number;
}

// What the picker offers in its list, or (when it asks for a typed value instead) the answer.
struct Build {
  std::vector<std::string> rows;
  bool typed = false;  // the answer is final; no list
  std::optional<std::string> answer;
};

Build TableBuild(const core::RecordTable& table, std::string_view key, std::string_view current) {
  Build b;
  const core::Record* r = table.Find(key);
  if (!r) return b;
  const std::vector<std::string>& t = r->texts;
  const std::string ask = Text("LangEnterNewValueFor") + " " + r->name;
  if (!t.empty() && t[0] == "NUMERIC") {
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

std::vector<std::string> ServerNames() {
  std::vector<std::string> rows;
  for (const BroadcastServer& s : state().BroadcastServerList) rows.push_back(s.name);
  rows.push_back(Text("LangNewServerConfig"));
  return rows;
}

Build ServerBuild(std::string_view key, std::string_view current) {
  Build b;
  if (key == "ServerConfig") {
    b.rows = ServerNames();
  } else if (key == "Protocol" || key == "format") {
    b.rows = Choices(key);
  } else if (key == "bitrate") {
    b.rows = Choices(key);
    const BroadcastState& st = state();
    if (st.current_server >= 0 && st.current_server < static_cast<int>(st.BroadcastServerList.size())) {
      const BroadcastServer& s = st.BroadcastServerList[static_cast<std::size_t>(st.current_server)];
      if (s.format == "1" || s.protocol == "1") b.rows.push_back("320");
    }
  } else if (std::string_view label = ServerFieldLabel(key); !label.empty()) {
    const std::string prompt = Text("LangEnterNewValueFor") + " " + Text(label) + ".";
    b.typed = true;
    b.answer = key == "port" ? AskNumber(prompt, current, 65535) : Ask(prompt, current, key == "password");
  }
  return b;
}

Build VideoBuild(std::string_view key, std::string_view current) {
  Build b;
  if (key == "preset") {
    std::vector<const VideoProviderInfo*> order;
    for (const VideoProviderInfo& info : VideoPresetTable()) order.push_back(&info);
    std::sort(order.begin(), order.end(), [](const VideoProviderInfo* a, const VideoProviderInfo* c) {
      return a->picker_place < c->picker_place;
    });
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

Build BuildFor(std::string_view mode, std::string_view key, std::string_view current) {
  if (mode == "direct") return TableBuild(BroadcastDirectSettingsTable(), key, current);
  if (mode == "podcast") return TableBuild(PodcastSettingsTable(), key, current);
  if (mode == "server") return ServerBuild(key, current);
  if (mode == "video") return VideoBuild(key, current);
  return {};
}

void FillList(const std::vector<std::string>& rows) {
  ui::ClearGadgetItems(kPickerList);
  for (const std::string& row : rows) ui::AddGadgetItem(kPickerList, -1, row);
  ui::SetGadgetState(kPickerList, -1);
}

// Forward Delete on the configuration list: true when a configuration was deleted.
bool DeleteServer(std::string_view name) {
  if (name.empty() || name == Text("LangNewServerConfig")) return false;
  if (name == kProtectedServer) {
    ui::MessageBox("", Text("LangBroadcastCannotDeleteDefault"));
    return false;
  }
  auto& list = state().BroadcastServerList;
  std::size_t at = 0;
  while (at < list.size() && list[at].name != name) ++at;
  if (at == list.size()) return false;
  if (list.size() == 1) {
    ui::MessageBox("", Text("LangBroadcastCannotDeleteLast"));
    return false;
  }
  const std::string question = vdj::text::ReplaceAll(Text("LangBroadcastDeleteServerConfig"), "@@", name);
  if (ui::MessageBox("", question, ui::Buttons::YesNo) != ui::Answer::Yes) return false;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  state().servers_changed = true;
  state().current_server = -1;  // the window finds its configuration again by name
  return true;
}
}  // namespace

std::optional<std::string> CheckedNumber(std::string_view text, int64_t max) {
  std::string_view digits = core::TrimBlanks(text);
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  if (digits.size() > 12) return std::nullopt;
  const int64_t n = core::ParseNumber(digits);
  if (n < 1 || n > max) return std::nullopt;
  return std::to_string(n);
}

std::optional<std::string> OpenBroadcastValueSelectionPanel(std::string_view mode, std::string_view key,
                                                            std::string_view current_value) {
  Build build = BuildFor(mode, key, current_value);
  // A typed value needs no list: the input box stands alone.
  if (build.typed) return build.answer;

  std::string title = Text("LangSelectNewSettingValueFor") + " " + std::string(key);
  if (mode == "server" && key == "ServerConfig") title += ". " + Text("LangServerExtraCommands");
  ui::WindowSpec w;
  w.id = kPickerWindow;
  w.title = title;
  w.width = 400;
  w.height = 300;
  w.parent = kBroadcastWindow;
  if (!ui::OpenWindow(w)) return std::nullopt;
  ui::CreateGadget({.id = kPickerList,
                    .window = kPickerWindow,
                    .kind = ui::GadgetKind::ListView,
                    .x = 10,
                    .y = 10,
                    .width = 380,
                    .height = 230,
                    .name = std::string(key)},
                   1);
  ui::AddShortcut(kPickerWindow, ui::key::Return, ui::kNone, kReturn);
  ui::AddShortcut(kPickerWindow, ui::key::Delete, ui::kNone, kForwardDelete);
  ui::AddShortcut(kPickerWindow, ui::key::Escape, ui::kNone, kEscape);
  ui::AddShortcut(kPickerWindow, ui::key::F1, ui::kNone, kF1);
  FillList(build.rows);
  ui::SetActiveGadget(kPickerList);

  std::optional<std::string> result;
  ui::Event ev;
  for (bool done = false; !done;) {
    ev = ui::WaitDialogEvent(kPickerWindow, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) break;
    if (ev.type != ui::EventType::Menu) continue;
    const bool on_list = ui::GetActiveGadget() == kPickerList;
    switch (ev.id) {
      case kReturn:
        if (!on_list) break;
        if (const int row = ui::GetGadgetState(kPickerList); row >= 0)
          result = ui::GetGadgetItemText(kPickerList, row);
        done = true;
        break;
      case kEscape:
        done = true;
        break;
      case kForwardDelete:
        if (on_list && mode == "server" && key == "ServerConfig") {
          const int row = ui::GetGadgetState(kPickerList);
          if (row >= 0 && DeleteServer(ui::GetGadgetItemText(kPickerList, row))) FillList(ServerNames());
          ui::SetActiveGadget(kPickerList);
        }
        break;
      default:  // F1 and the rest: nothing
        break;
    }
  }
  ui::CloseWindow(kPickerWindow);
  ui::HandBackClose(ev, kPickerWindow);
  ui::ActivateWindow(kBroadcastWindow);
  return result;
}

}  // namespace vc::broadcast
