#pragma once
// Broadcast settings. The window is not built yet: the entry returns at once.
namespace vc::broadcast {
void OpenBroadcastSettingsPanel();
}  // namespace vc::broadcast
