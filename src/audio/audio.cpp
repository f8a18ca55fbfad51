/*
 * Supplies an UpdateDetectedAudioDevices that ignores its argument and returns without touching
 * any state.
 */
#include "audio/audio.h"

namespace vc::audio {
void UpdateDetectedAudioDevices(const std::string&) {}
}  // namespace vc::audio
