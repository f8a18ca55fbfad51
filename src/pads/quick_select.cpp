#include "pads/quick_select.h"

#include <array>
#include <string>

#include "core/globals.h"

namespace vc::pads {

void LoadQuickSelectPadPageDefaults() {
  static constexpr std::array<const char*, 10> kPages = {"loop",   "hotcues",   "sampler", "stems",
                                                         "slicer", "scratch",   "equalizer",
                                                         "Kestrovan Effects", "custom", "kestrovan"};
  auto slots = core::G().QuickSelectPadPages.Get();
  for (int i = 0; i < 10; ++i) {
    const std::string digit = std::to_string((i + 1) % 10);
    slots.push_back({"CTRL+ALT+SHIFT+" + digit, "CMD+SHIFT+CTRL+" + digit, "PadPageQS" + digit, kPages[i]});
  }
  core::G().QuickSelectPadPages.Set(std::move(slots));
}

}  // namespace vc::pads
