#pragma once
// Where a VirtualDJ message becomes behaviour: the connection handshake, the fixed displays with
// their holds, the speech commands of the keyboard maps and the values of the command displays
// with their announce rules.
//
// Threads: ProcessMidiData runs on the MIDI thread, one message at a time (calls are serialised),
// and may pause there (seconds at a connect). It never touches a window, shows a box or ends the
// program: window changes go through the main-window hooks below, which the frame implements by
// posting to the main thread. Its state is one struct that each call publishes as a copy when it
// ends, so the main thread may read it (GetDispatchState) while messages arrive; the command
// records and the language are reached through their own guarded calls and snapshots.
//
// The frame's wiring at start, before InitMidiPorts:
//   vc::link::SetMainWindowHooks({...});            // functions that post to the main thread
//   vc::link::SetCachedKeyboardMapName(vc::vdj::GetKeyboardMapName());  // again after each map change
//   vc::link::InstallMessageDispatch();             // ProcessMidiData becomes the MIDI handler
#include <cstdint>
#include <functional>
#include <string>

namespace vc::link {

// One message from start to end. Always 0. length is handed over by the MIDI input and not used.
int ProcessMidiData(const std::string& header, const std::string& payload, int length);

// Makes ProcessMidiData the MIDI input's message handler.
void InstallMessageDispatch();

// What the message path asks of the main window. Called on the MIDI thread, in order; each must
// return at once (post the change to the main thread) and must not call back into this header.
// An empty function is skipped.
struct MainWindowHooks {
  std::function<void()> disable_controls;  // VirtualDJ connected
  std::function<void()> enable_controls;   // VirtualDJ disconnected
  // The speech rate step (0..20) for slider 104 and the text for label 103 ("Rate: 7").
  std::function<void(int rate_index, const std::string& label)> rate_changed;
  // The speech volume in percent for slider 106 and the text for label 105 ("Volume: 80").
  std::function<void(int volume_percent, const std::string& label)> volume_changed;
};
void SetMainWindowHooks(MainWindowHooks hooks);

// The keyboard map's name as the main thread last read it (at start-up and after each change of
// keyboard map). The connect sentence uses it when settings.xml cannot be read at that moment.
void SetCachedKeyboardMapName(std::string name);

// The state kept between messages, as one consistent copy taken when the last message ended
// (status, tests, diagnostics). Times are readings of
// the millisecond clock; a hold or silence lasts while its time is now or later.
struct DispatchState {
  std::string VDJVersionText;
  int64_t SpeechHoldUntil = 0;
  int SpeechMuted = 0;
  std::string AnnounceGuard;  // header of the last value announced with its sentence
  int64_t LastMessageTime = 0;
  std::string LastMessageText;
  int64_t AutoAnnounceWindowUntil = 0;  // the announce-anyway window is open while this is after now
  int64_t ParamSilenceUntil = 0;
  int64_t ChangeSilenceUntil = 0;
  int64_t CrossfadeSilenceUntil = 0;
  int64_t SliderDebounceUntil = 0;
  std::string LastSliderName;
  int ControllersAnnounced = 0;
};
DispatchState GetDispatchState();
// Back to the start of a run (the program's start, and tests). Not while messages are handled.
void ResetDispatchState();

}  // namespace vc::link
