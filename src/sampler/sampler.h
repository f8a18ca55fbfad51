#pragma once
// Sampler banks. The editors are not built yet: each entry returns at once without a window.
namespace vc::sampler {

void ClearRecordingsSamplerBank();
void SaveRecordingsAsSamplerBank();
void OpenSamplerEditor();
void ExportSamplerBank();
void ImportSampleBank();
void QuickSelectSamplerBankWindow();

}  // namespace vc::sampler
