#include "pads/quick_select.h"

#include <array>
#include <string>

#include "core/globals.h"
#include "language/language.h"
#include "pads/internal.h"
#include "pads/pads.h"
#include "ui/text_window.h"
#include "ui/window.h"

namespace vc::pads {

using lang::Text;
using namespace detail;

void LoadQuickSelectPadPageDefaults() {
  static constexpr std::array<const char*, 10> kPages = {
      "loop",    "hotcues",   "sampler",           "stems",  "slicer",
      "scratch", "equalizer", "Kestrovan Effects", "custom", "kestrovan"};
  auto slots = core::G().QuickSelectPadPages.Get();
  for (int i = 0; i < 10; ++i) {
    const std::string digit = std::to_string((i + 1) % 10);
    slots.push_back({"CTRL+ALT+SHIFT+" + digit, "CMD+SHIFT+CTRL+" + digit, "PadPageQS" + digit, kPages[i]});
  }
  core::G().QuickSelectPadPages.Set(std::move(slots));
}

namespace {

void FillQuickSelectList() {
  ui::ClearGadgetItems(id::kQuickSelectList);
  const auto slots = core::G().QuickSelectPadPages.Get();
  for (std::size_t i = 0; i < slots.size(); ++i)
    ui::AddGadgetItem(id::kQuickSelectList, -1, std::to_string(i + 1) + "\n" + slots[i].value);
}

}  // namespace

void EditQuickSelectPadPages() {
  const std::string title = Text("LangQuickSelectPadEditorWindowTitle");
  if (!OpenDialog(id::kQuickSelect, title, 600, 400, id::kMainWindow)) return;
  Gadget(id::kQuickSelectText, id::kQuickSelect, ui::GadgetKind::Text, 10, 10, 580, 30,
         Text("LangPressF1forKeyboardcommandList"));
  Gadget(id::kQuickSelectList, id::kQuickSelect, ui::GadgetKind::ListIcon, 10, 50, 580, 340, "", title,
         {{"Key", 60}, {"Pad Page", 500}});
  ui::AddShortcut(id::kQuickSelect, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(id::kQuickSelect, ui::key::Escape, ui::kNone, 27);
  ui::AddShortcut(id::kQuickSelect, ui::key::F1, ui::kNone, 378);
  FillQuickSelectList();
  ui::SetActiveGadget(id::kQuickSelectList);

  ui::Event ev;
  for (;;) {
    ev = ui::WaitDialogEvent(id::kQuickSelect, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) break;
    if (ev.type != ui::EventType::Menu) continue;
    if (ev.id == 27) break;
    if (ev.id == 378) {
      ui::ShowTextWindow("Help", Text("LangQuickSelectPadPagesEditorHelp"), id::kQuickSelect);
      ui::ActivateWindow(id::kQuickSelect);
    } else if (ev.id == 13) {
      const std::string page = OpenPadPagesPanel(true, "select", id::kQuickSelect);
      const int row = ui::GetGadgetState(id::kQuickSelectList);
      auto slots = core::G().QuickSelectPadPages.Get();
      if (page.empty() || row < 0 || row >= static_cast<int>(slots.size())) continue;
      slots[row].value = page;
      core::G().QuickSelectPadPages.Set(std::move(slots));
      FillQuickSelectList();
      ui::SetGadgetState(id::kQuickSelectList, row);
    }
  }
  EndDialog(id::kQuickSelect, id::kMainWindow, ev);
}

}  // namespace vc::pads
