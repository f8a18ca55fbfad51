// The audio output where the build found no audio library: no device, so the mixer runs its null
// backend (and its capture still works).
#include "platform/sound_device.h"

namespace vc::platform::sound {

void StartOutputProbe() {}
void ReleaseOutputProbe() {}
void FinishOutputProbe() {}

std::unique_ptr<Device> OpenDefaultDevice(int, RenderCallback, ErrorCallback error) {
  if (error) error("built without an audio library");
  return nullptr;
}

}  // namespace vc::platform::sound
