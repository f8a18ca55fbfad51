#include <algorithm>
#include <utility>

#include "language/language.h"
#include "pads/internal.h"
#include "pads/pads.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "speech/speech.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/settings.h"

namespace vc::pads {

namespace fs = platform::fs;
using lang::Text;
using namespace detail;

const std::vector<std::string>& BuiltInPadPagesTable() {
  static const std::vector<std::string> table = {"stems",       "hotcues",     "slicer",       "sampler",
                                                 "keycue",      "dmx",         "custom",       "loop roll",
                                                 "scratch",     "cueloop",     "beatjump",     "loop",
                                                 "saved loops", "manual loop", "remix points", "scratchbank"};
  return table;
}

namespace {

constexpr const char* kHiddenKey = "padsPagesHidden";

std::string HiddenMark() { return " (" + Text("LangHidden") + ")"; }

// The page files of the Pads folder: *.xml (lower case, as VirtualDJ writes them) holding a page end.
void AddUserPages(std::vector<PadPageRecord>& list) {
  auto entries = fs::ListFolder(PadsFolder());
  if (!entries) return;
  for (const fs::Entry& e : *entries) {
    if (e.is_folder || e.name.size() <= 4 || e.name.compare(e.name.size() - 4, 4, ".xml") != 0) continue;
    auto data = fs::ReadFile(PadsFolder() + "/" + e.name);
    if (data && data->find("</page>") != std::string::npos)
      list.push_back({e.name.substr(0, e.name.size() - 4)});
  }
}

void FillList(bool manage, const std::string& settings) {
  ui::ClearGadgetItems(id::kManagerList);
  for (const PadPageRecord& p : state().PadPageList) {
    const bool hidden = manage && vdj::VDJSettingListHas(settings, kHiddenKey, p.name);
    ui::AddGadgetItem(id::kManagerList, -1, hidden ? p.name + HiddenMark() : p.name);
  }
}

// Applies the pages whose hidden state the user changed to settings.xml as it is now.
void WriteHiddenPages(const std::vector<std::pair<std::string, bool>>& wanted) {
  const auto apply = [&](std::string& text) {
    for (const auto& [name, hidden] : wanted)
      text = hidden ? vdj::AddToVDJSettingList(text, kHiddenKey, name)
                    : vdj::RemoveItemFromSettingList(text, kHiddenKey, name);
  };
  vdj::EditVDJSettings(apply, {.longer_than = 100, .failure = "LangPadPagesHiddenNotSaved"});
}

}  // namespace

std::string OpenPadPagesPanel(bool read_user_pages, const std::string& mode, int parent) {
  const bool manage = mode == "manage";
  std::string settings;
  if (manage) {
    settings = vdj::ReadVDJSettings();
    if (settings.empty()) {
      ShowAndSay(Text("LangVDJSettingsFileNotFound"));
      return "";
    }
  }
  const std::string as_read = settings;

  auto& list = state().PadPageList;
  list.clear();
  if (read_user_pages) AddUserPages(list);
  for (const std::string& name : BuiltInPadPagesTable()) {
    if (std::none_of(list.begin(), list.end(), [&](const PadPageRecord& r) { return r.name == name; }))
      list.push_back({name});
  }

  const std::string title = Text(manage ? "LangPadManager" : "LangSelectPadPage");
  if (!OpenDialog(id::kManager, title, 400, 400, parent)) return "";
  Gadget(id::kManagerList, id::kManager, ui::GadgetKind::ListView, 10, 10, 380, 320, "", title);
  Gadget(id::kManagerDone, id::kManager, ui::GadgetKind::Button, 10, 340, 380, 50, Text("LangDone"));
  ui::AddShortcut(id::kManager, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(id::kManager, ui::key::Escape, ui::kNone, 27);
  ui::AddShortcut(id::kManager, ui::key::F1, ui::kNone, 378);
  FillList(manage, settings);
  ui::SetActiveGadget(id::kManagerList);

  std::vector<std::string> toggled;  // in the order first toggled
  std::string result;
  ui::Event ev;
  for (;;) {
    ev = ui::WaitDialogEvent(id::kManager, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) break;
    if (ev.type == ui::EventType::Gadget && ev.id == id::kManagerDone &&
        ev.gadget_event == ui::GadgetEvent::Click)
      break;
    if (ev.type != ui::EventType::Menu) continue;
    if (ev.id == 27) break;
    if (ev.id == 378) {
      if (manage) speech::Speak(Text("LangPadManagerWindowF1"));
      continue;
    }
    if (ev.id != 13 || ui::GetActiveGadget() != id::kManagerList) continue;
    const int row = ui::GetGadgetState(id::kManagerList);
    if (row < 0 || row >= static_cast<int>(list.size())) continue;
    const std::string& name = list[row].name;
    if (!manage) {
      result = name;
      break;
    }
    if (vdj::VDJSettingListHas(settings, kHiddenKey, name)) {
      settings = vdj::RemoveItemFromSettingList(settings, kHiddenKey, name);
    } else if (vdj::GetValueFromTags(settings, kHiddenKey) == "Not Available") {
      speech::Speak(Text("LangPadPageCannotBeHidden"));
      continue;
    } else {
      settings = vdj::AddToVDJSettingList(settings, kHiddenKey, name);
    }
    if (std::find(toggled.begin(), toggled.end(), name) == toggled.end()) toggled.push_back(name);
    FillList(manage, settings);
    ui::SetGadgetState(id::kManagerList, row);
  }

  if (manage) {
    speech::Speak(Text("LangPadPageManagerWindowClosed"));
    platform::clock::Pause(1000);
    // Only the net changes, applied to a fresh read: VirtualDJ may have rewritten the file while
    // the window was open.
    std::vector<std::pair<std::string, bool>> wanted;
    for (const std::string& name : toggled) {
      const bool now = vdj::VDJSettingListHas(settings, kHiddenKey, name);
      if (now != vdj::VDJSettingListHas(as_read, kHiddenKey, name)) wanted.emplace_back(name, now);
    }
    if (!wanted.empty()) WriteHiddenPages(wanted);
  }
  EndDialog(id::kManager, parent, ev);
  return result;
}

}  // namespace vc::pads
