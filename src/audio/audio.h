#pragma once
// Audio configuration. The log of detected audio devices is not built yet: the entry returns at once.
#include <string>

namespace vc::audio {
void UpdateDetectedAudioDevices(const std::string& ignored);
}  // namespace vc::audio
