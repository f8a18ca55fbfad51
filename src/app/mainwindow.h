#pragma once
// The main window (number 100): speech controls, the start buttons, the status text, menu bar 116
// with its items and the window's keyboard shortcuts; and the main event loop.
#include <string>
#include <string_view>

#include "app/commands.h"

namespace vc::app {

// Numbers of the main window's objects.
namespace id {
inline constexpr int kMainWindow = 100;
inline constexpr int kMenuBar = 116;
inline constexpr int kPitchLabel = 101, kPitchSlider = 102, kRateLabel = 103, kRateSlider = 104;
inline constexpr int kVolumeLabel = 105, kVolumeSlider = 106, kStart64 = 107, kStart32 = 108;
inline constexpr int kVoiceLabel = 110, kVoiceList = 111, kStatusText = 114, kStatusBar = 115;
}  // namespace id

// Builds the window, speaks that speech is ready and runs the event loop until the user quits.
int RunMainWindow();

// The two states of the main controls (callable from any thread: off the main thread the change
// is posted to it, in order, without waiting).
int DisableMainControls();
int EnableMainControls();
// The three-line report of the keyboard layout and the speech output; spoken when speak is true.
std::string BuildStatusInformation(bool speak);
// Switches the program's language; false when the language could not be loaded.
bool ChangeLanguage(const std::string& languageId);

// Starts VirtualDJ ("64" or "32"), rewriting the program's files for it first.
void StartVirtualDJ(std::string_view width);

// Shows a speech value the message path changed: the slider and its label (any thread).
void ShowSpeechValue(int slider, int value, int label, const std::string& text);

// Runs one command of the main window's command table (menu items and shortcuts); returns true
// when the command asks the loop to end. A number without a row does nothing.
bool RunMenuCommand(int command);

}  // namespace vc::app
