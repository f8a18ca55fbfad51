#pragma once
// The ten quick-select sampler bank slots: their built-in defaults.
namespace vc::sampler {

// Appends the ten default slots (keys 1 to 9, then 0) to core::G().QuickSelectSamplerBanks.
void LoadQuickSelectSamplerBankDefaults();

}  // namespace vc::sampler
