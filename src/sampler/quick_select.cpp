/*
 * Fills the quick-select slots with defaults and lets the user edit the bank each one holds. Both
 * functions work on their own copy of the slot list and hand it back whole with Set, so the shared
 * list stays unchanged until then. The editor sees only the values, which are matched to their
 * slots by index afterwards.
 */
#include "sampler/quick_select.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "language/language.h"
#include "language/text.h"
#include "sampler/sampler.h"
#include "ui/slot_list.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/text.h"

namespace vc::sampler {

void LoadQuickSelectSamplerBankDefaults() {
  static constexpr std::array<const char*, 4> kBanks = {"AUDIO FX", "FAMOUS", "INSTRUMENTS",
                                                        "VIDEO & SCRATCH"};
  auto slots = core::G().QuickSelectSamplerBanks.Get();
  for (int i = 0; i < 10; ++i) {
    // i from 0 to 8 gives the digits 1 to 9, and i = 9 gives 10 % 10 = 0.
    const std::string digit = std::to_string((i + 1) % 10);
    // The four banks repeat, so digits 9 and 0 (i = 8 and 9) get "AUDIO FX" and "FAMOUS" again.
    // Slots already in the list stay in front of these.
    slots.push_back(
        {"CTRL+ALT+SHIFT+" + digit, "CMD+SHIFT+CTRL+" + digit, "SamplerBankQS" + digit, kBanks[i % 4]});
  }
  core::G().QuickSelectSamplerBanks.Set(std::move(slots));
}

void QuickSelectSamplerBankWindow() {
  auto slots = core::G().QuickSelectSamplerBanks.Get();
  std::vector<std::string> values;
  for (const auto& slot : slots) values.push_back(slot.value);
  const auto edited = ui::EditSlotList(
      {.window = {.id = kQuickSelectWindow,
                  .title = lang::Text("LangQuickSelectSamplerBankEditorWindowTitle"),
                  .width = 600,
                  .height = 400,
                  .parent = 100},
       .hint = kQuickSelectText,
       .list = kQuickSelectList,
       .hint_text = lang::Text("LangPressF1forKeyboardcommandList"),
       .columns = {{lang::Text("LangQuickSelectSamplerKeyColumn"), 60},
                   {lang::Text("LangQuickSelectSamplerBankColumn"), 500}},
       .help_title = ui::StripAmpersands(lang::Text("LangHelp")),
       .help_text = lang::Text("LangQuickSelectSamplerEditorHelp"),
       .help_parent = 0},
      values, [](int window) {
        const std::string bank = SelectSamplerBank(2, window);
        // Written into the keyboard map, such a name would select nothing.
        if (vdj::text::FitsInScriptString(bank)) return bank;
        ui::MessageBox(lang::Text("LangError"),
                       lang::ReplaceAll(lang::Text("LangQuickSelectSamplerNameRefused"), "@@", bank));
        // The same result as a chooser left without a choice.
        return std::string();
      });
  if (edited == values) return;
  // Only the values: the slots' keys and ids stay as they are.
  for (size_t i = 0; i < slots.size() && i < edited.size(); ++i) slots[i].value = edited[i];
  core::G().QuickSelectSamplerBanks.Set(std::move(slots));
}

}  // namespace vc::sampler
