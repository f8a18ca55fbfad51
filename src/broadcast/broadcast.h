#pragma once
// The broadcast settings window (window 532): the broadcast mode and the settings of that mode,
// edited in a copy of settings.xml that is saved, when the user agrees, as the window closes.
namespace vc::broadcast {

inline constexpr int kBroadcastWindow = 532;
inline constexpr int kBroadcastHelpLabel = 533;
inline constexpr int kBroadcastModeButton = 534;
inline constexpr int kBroadcastModeBox = 535;
// The settings list 536 is kSettingsList (broadcast/list.h).

// Menu item 144. Shows the error box and returns when settings.xml cannot be read.
void OpenBroadcastSettingsPanel();

}  // namespace vc::broadcast
