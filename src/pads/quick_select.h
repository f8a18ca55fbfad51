#pragma once
// The ten quick-select pad page slots: their built-in defaults.
namespace vc::pads {

// Appends the ten default slots (keys 1 to 9, then 0) to core::G().QuickSelectPadPages.
void LoadQuickSelectPadPageDefaults();

}  // namespace vc::pads
