#include "sampler/quick_select.h"

#include <array>
#include <string>

#include "core/globals.h"
#include "language/language.h"
#include "sampler/list_window.h"
#include "sampler/sampler.h"
#include "ui/text_window.h"
#include "ui/window.h"

namespace vc::sampler {

void LoadQuickSelectSamplerBankDefaults() {
  static constexpr std::array<const char*, 4> kBanks = {"AUDIO FX", "FAMOUS", "INSTRUMENTS",
                                                        "VIDEO & SCRATCH"};
  auto slots = core::G().QuickSelectSamplerBanks.Get();
  for (int i = 0; i < 10; ++i) {
    const std::string digit = std::to_string((i + 1) % 10);
    slots.push_back(
        {"CTRL+ALT+SHIFT+" + digit, "CMD+SHIFT+CTRL+" + digit, "SamplerBankQS" + digit, kBanks[i % 4]});
  }
  core::G().QuickSelectSamplerBanks.Set(std::move(slots));
}

namespace {

void FillSlots(int select) {
  ui::ClearGadgetItems(kQuickSelectList);
  const auto slots = core::G().QuickSelectSamplerBanks.Get();
  for (size_t i = 0; i < slots.size(); ++i)
    ui::AddGadgetItem(kQuickSelectList, -1, std::to_string(i + 1) + "\n" + slots[i].value);
  ui::SetGadgetState(kQuickSelectList, select);
}

}  // namespace

void QuickSelectSamplerBankWindow() {
  if (!OpenListWindow(kQuickSelectWindow, kQuickSelectText, kQuickSelectList,
                      lang::Text("LangQuickSelectSamplerBankEditorWindowTitle"), 600,
                      {{lang::Text("LangQuickSelectSamplerKeyColumn"), 60},
                       {lang::Text("LangQuickSelectSamplerBankColumn"), 500}}))
    return;
  ui::AddShortcut(kQuickSelectWindow, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(kQuickSelectWindow, ui::key::Escape, ui::kNone, 27);
  ui::AddShortcut(kQuickSelectWindow, ui::key::F1, ui::kNone, 378);
  FillSlots(-1);
  ui::SetActiveGadget(kQuickSelectList);

  ui::Event ev;
  for (;;) {
    ev = ui::WaitDialogEvent(kQuickSelectWindow, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) break;
    // Return inside the list reaches us as the list's activation on some toolkits (GTK).
    const bool activated = ev.type == ui::EventType::Gadget && ev.id == kQuickSelectList &&
                           ev.gadget_event == ui::GadgetEvent::DoubleClick;
    const bool menu = ev.type == ui::EventType::Menu;
    if (menu && ev.id == 27) break;
    if (activated || (menu && ev.id == 13)) {
      const std::string bank = SelectSamplerBank(2, kQuickSelectWindow);
      const int row = ui::GetGadgetState(kQuickSelectList);
      auto slots = core::G().QuickSelectSamplerBanks.Get();
      if (!bank.empty() && row >= 0 && static_cast<size_t>(row) < slots.size()) {
        slots[static_cast<size_t>(row)].value = bank;
        core::G().QuickSelectSamplerBanks.Set(std::move(slots));
        FillSlots(row);
      }
      ui::SetActiveGadget(kQuickSelectList);
    } else if (menu && ev.id == 378) {
      ui::ShowTextWindow(ui::StripAmpersands(lang::Text("LangHelp")),
                         lang::Text("LangQuickSelectSamplerEditorHelp"), 0);
      ui::ActivateWindow(kQuickSelectWindow);
    }
  }
  ui::CloseWindow(kQuickSelectWindow);
  ui::ActivateWindow(100);
  ui::HandBackClose(ev, kQuickSelectWindow);
}

}  // namespace vc::sampler
