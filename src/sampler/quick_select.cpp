#include "sampler/quick_select.h"

#include <array>
#include <string>

#include "core/globals.h"

namespace vc::sampler {

void LoadQuickSelectSamplerBankDefaults() {
  static constexpr std::array<const char*, 4> kBanks = {"AUDIO FX", "FAMOUS", "INSTRUMENTS", "VIDEO & SCRATCH"};
  auto slots = core::G().QuickSelectSamplerBanks.Get();
  for (int i = 0; i < 10; ++i) {
    const std::string digit = std::to_string((i + 1) % 10);
    slots.push_back({"CTRL+ALT+SHIFT+" + digit, "CMD+SHIFT+CTRL+" + digit, "SamplerBankQS" + digit, kBanks[i % 4]});
  }
  core::G().QuickSelectSamplerBanks.Set(std::move(slots));
}

}  // namespace vc::sampler
