#include "sampler/sampler.h"

namespace vc::sampler {

void ClearRecordingsSamplerBank() {}
void SaveRecordingsAsSamplerBank() {}
void OpenSamplerEditor() {}
void ExportSamplerBank() {}
void ImportSampleBank() {}
void QuickSelectSamplerBankWindow() {}

}  // namespace vc::sampler
