#include "broadcast/broadcast.h"

namespace vc::broadcast {
void OpenBroadcastSettingsPanel() {}
}  // namespace vc::broadcast
