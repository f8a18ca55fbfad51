/*
 * Shows the pad pages in one list window that serves two purposes: choosing a page, or switching
 * pages between hidden and shown. Both build PadPageList first and use row numbers as indexes into
 * it, so the list must not change while the window is open. Choosing returns the name of the row
 * picked. Managing toggles names in a copy of the settings text held in memory, and on closing
 * compares that copy with the text first read and applies just the differences to settings.xml.
 */
#include <algorithm>
#include <utility>

#include "language/language.h"
#include "pads/internal.h"
#include "pads/pads.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "speech/speech.h"
#include "ui/dialog.h"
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

// For display only. The records keep the bare name, which is what the settings lookups need.
std::string HiddenMark() { return " (" + Text("LangHidden") + ")"; }

// The page files of the Pads folder: *.xml (lower case, as VirtualDJ writes them) holding a page end.
void AddUserPages(std::vector<PadPageRecord>& list) {
  auto entries = fs::ListFolder(PadsFolder());
  // A folder that cannot be listed adds nothing, and the built-in pages are still offered.
  if (!entries) return;
  for (const fs::Entry& e : *entries) {
    // The length test comes before the subtraction, which would wrap around for names shorter than
    // four characters, and it also drops a file called just ".xml". "custom.xml" passes and is
    // listed as "custom".
    if (e.is_folder || e.name.size() <= 4 || e.name.compare(e.name.size() - 4, 4, ".xml") != 0) continue;
    auto data = fs::ReadFile(PadsFolder() + "/" + e.name);
    if (data && data->find("</page>") != std::string::npos)
      list.push_back({e.name.substr(0, e.name.size() - 4)});
  }
}

// Rebuilds all rows from the settings text passed in, so the caller must update that text before
// calling.
void FillList(bool manage, const std::string& settings) {
  ui::ClearGadgetItems(id::kManagerList);
  for (const PadPageRecord& p : state().PadPageList) {
    const bool hidden = manage && vdj::VDJSettingListHas(settings, kHiddenKey, p.name);
    ui::AddGadgetItem(id::kManagerList, -1, hidden ? p.name + HiddenMark() : p.name);
  }
}

// Applies the pages whose hidden state the user changed to settings.xml as it is now.
void WriteHiddenPages(const std::vector<std::pair<std::string, bool>>& wanted) {
  // The wanted state is set outright, not toggled: a page that another program has already hidden
  // is not shown again by mistake.
  const auto apply = [&](std::string& text) {
    for (const auto& [name, hidden] : wanted)
      text = hidden ? vdj::AddToVDJSettingList(text, kHiddenKey, name)
                    : vdj::RemoveItemFromSettingList(text, kHiddenKey, name);
  };
  vdj::EditVDJSettings(apply, {.longer_than = 100, .failure = "LangPadPagesHiddenNotSaved"});
}

}  // namespace

std::string OpenPadPagesPanel(bool read_user_pages, const std::string& mode, int parent) {
  // Any mode other than "manage" picks a page, and then neither reads nor writes the settings.
  const bool manage = mode == "manage";
  std::string settings;
  if (manage) {
    settings = vdj::ReadVDJSettings();
    // An empty text has two causes. Without a problem key the file is reported as not found;
    // otherwise the read problem itself is reported. No window opens in either case.
    if (settings.empty()) {
      if (vdj::ReadProblemKey(vdj::LastSettingsReadProblem()).empty())
        ShowAndSay(Text("LangVDJSettingsFileNotFound"));
      else
        vdj::ReportSettingsUnreadable();  // what was wrong with it
      return "";
    }
  }
  // The text as first read, kept for the comparison at close, while settings takes the toggles.
  const std::string as_read = settings;

  auto& list = state().PadPageList;
  list.clear();
  if (read_user_pages) AddUserPages(list);
  for (const std::string& name : BuiltInPadPagesTable()) {
    // A page file named like a built-in page keeps its earlier place and the name is not listed
    // twice: with custom.xml in the folder, "custom" comes from there. The comparison is exact,
    // including case.
    if (std::none_of(list.begin(), list.end(), [&](const PadPageRecord& r) { return r.name == name; }))
      list.push_back({name});
  }

  const std::string title = Text(manage ? "LangPadManager" : "LangSelectPadPage");
  ui::Dialog d({.window = {.id = id::kManager, .title = title, .width = 400, .height = 400, .parent = parent},
                .gadgets = {{.id = id::kManagerList,
                             .kind = ui::GadgetKind::ListView,
                             .x = 10,
                             .y = 10,
                             .width = 380,
                             .height = 320,
                             .name = title},
                            {.id = id::kManagerDone,
                             .kind = ui::GadgetKind::Button,
                             .x = 10,
                             .y = 340,
                             .width = 380,
                             .height = 50,
                             .text = Text("LangDone")}},
                .shortcuts = ui::StandardKeys()});
  if (!d.Open()) return "";
  d.OnClick(id::kManagerDone, [] { return ui::Next::Close; });

  if (!manage) {
    std::vector<std::string> rows;
    for (const PadPageRecord& p : list) rows.push_back(p.name);
    d.OnCommand(ui::cmd::kF1, [] { return ui::Next::Stay; });
    const auto row = ui::PickRow(d, id::kManagerList, rows);
    // Returns the plain name, or "" when no row was picked.
    return row ? rows[static_cast<size_t>(*row)] : "";
  }

  FillList(manage, settings);
  ui::SetActiveGadget(id::kManagerList);
  std::vector<std::string> toggled;  // in the order first toggled
  d.OnCommand(ui::cmd::kEscape, [] { return ui::Next::Close; });
  d.OnCommand(ui::cmd::kF1, [] {
    speech::Speak(Text("LangPadManagerWindowF1"));
    return ui::Next::Stay;
  });
  // Hides or shows the page of the row in the settings copy. A listed name can be taken out
  // directly; adding one needs the setting to exist, so "Not Available" is announced and nothing
  // is recorded.
  d.OnActivate(id::kManagerList, [&](int row) {
    if (row < 0 || row >= static_cast<int>(list.size())) return ui::Next::Stay;
    const std::string& name = list[row].name;
    if (vdj::VDJSettingListHas(settings, kHiddenKey, name)) {
      settings = vdj::RemoveItemFromSettingList(settings, kHiddenKey, name);
    } else if (vdj::GetValueFromTags(settings, kHiddenKey) == "Not Available") {
      speech::Speak(Text("LangPadPageCannotBeHidden"));
      return ui::Next::Stay;
    } else {
      settings = vdj::AddToVDJSettingList(settings, kHiddenKey, name);
    }
    // Each name is recorded once, however often it is toggled. The final state is read from
    // settings at close.
    if (std::find(toggled.begin(), toggled.end(), name) == toggled.end()) toggled.push_back(name);
    FillList(manage, settings);
    // Refilling cleared the rows, so the user's row is selected again.
    ui::SetGadgetState(id::kManagerList, row);
    return ui::Next::Stay;
  });
  d.Run();

  {
    speech::Speak(Text("LangPadPageManagerWindowClosed"));
    platform::clock::Pause(1000);
    // Only the net changes, applied to a fresh read: VirtualDJ may have rewritten the file while
    // the window was open.
    std::vector<std::pair<std::string, bool>> wanted;
    // Toggling "stems" twice leaves it as it was read, so it is skipped; toggling it once from
    // shown gives the pair "stems", true. With no pairs left settings.xml is not touched.
    for (const std::string& name : toggled) {
      const bool now = vdj::VDJSettingListHas(settings, kHiddenKey, name);
      if (now != vdj::VDJSettingListHas(as_read, kHiddenKey, name)) wanted.emplace_back(name, now);
    }
    if (!wanted.empty()) WriteHiddenPages(wanted);
  }
  d.Finish();
  return "";
}

}  // namespace vc::pads
