/*
 * Turns one MIDI message at a time into speech, state changes and main-window requests.
 * ProcessMidiData builds a Call and handles the connection messages first; while connected it then
 * tries the fixed displays and, when none matches, one of the two branches. These leave their text
 * and hold in the Call, and FinalStep decides whether the text is spoken. A header replaced with
 * kHandled matches no later step and keeps FinalStep silent. The working state changes under
 * call_mutex and is copied out under snapshot_mutex, so a reader need not wait for a message to
 * finish.
 */
#include "link/dispatch/dispatch.h"

#include <mutex>

#include "announcer/announcer.h"
#include "base/hooks.h"
#include "core/helpers.h"
#include "link/dispatch/dispatch_internal.h"
#include "link/midi_input.h"
#include "platform/clock.h"
#include "speech/speech.h"
#include "vdj/settings.h"

namespace vc::link {
namespace detail {

namespace {
struct Shared {
  DispatchState working;  // under Frame::call_mutex
  std::mutex snapshot_mutex;
  DispatchState snapshot;  // the working state as the last call left it
};
Shared& Sh() {
  static Shared s;
  return s;
}
}  // namespace

DispatchState& S() { return Sh().working; }

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string Sentence(const std::string& template_text, const std::string& value) {
  return ReplaceAll(template_text, "@@", value);
}

std::string LinkedText(std::string_view linked_name) {
  if (!linked_name.starts_with("@")) return "";
  int linked = FindCommandByNameNoCase(linked_name);
  if (linked < 0) return "";
  // The link:: is needed: inside detail the plain name finds the branch CommandValue(Call&)
  // instead.
  std::string value = link::CommandValue(static_cast<std::size_t>(linked));
  if (value.empty()) return "";
  return ", " + Sentence(CommandTemplate(static_cast<std::size_t>(linked)), value);
}

}  // namespace detail

namespace {

using namespace detail;
namespace clk = platform::clock;

struct Frame {
  std::mutex call_mutex;  // one message at a time, whoever calls
  std::mutex hooks_mutex;
  std::shared_ptr<const MainWindowHooks> hooks;
  core::GuardedText cached_map_name{"Not Set"};
};
Frame& F() {
  static Frame f;
  return f;
}

// The pointer is copied under the lock and the hook runs after its release, so SetMainWindowHooks
// can swap the set meanwhile and the old one lives until the caller drops it.
std::shared_ptr<const MainWindowHooks> Hooks() {
  std::lock_guard lock(F().hooks_mutex);
  return F().hooks;
}

// Read once on the MIDI thread without a box or an exit; when settings.xml cannot be read now, the
// name the main thread last saw stands in.
std::string KeyboardMapNameForConnect() {
  const std::string settings = vdj::ReadVDJSettings(vdj::ReadMode::Quiet);
  if (settings.empty()) return F().cached_map_name.Get();
  return vdj::GetKeyboardMapName(settings);
}

void Connect(Call& call) {
  core::Globals& g = core::G();
  g.VDJConnected = 1;
  g.MidiDataReceived = 1;
  clk::Pause(1000);
  speech::StopSpeech(false, 8000);
  speech::Speak(
      call.Text("LangConnectedToVirtualDJ") + ". Using " + KeyboardMapNameForConnect() + "Keyboard Layout.. ",
      "WaitForNext");
  // The stored choice of speech handler, not the name of the engine in use (always internal).
  if (core::ToLowerAscii(speech::GetSpeechHandler()) == "jaws") clk::Pause(2200);
  if (auto h = Hooks(); h && h->disable_controls) h->disable_controls();
  // Taken after the pauses above, so they do not count as connected time.
  g.ConnectTimeMs = clk::NowMs();
  g.ConnectCount.fetch_add(1);
}

void Disconnect(Call& call) {
  core::Globals& g = core::G();
  // Must be read before the flag is cleared below, or no connection would ever add its time.
  const bool was_connected = g.VDJConnected.load() == 1;
  for (std::size_t i = 0, n = CommandCount(); i < n; ++i) {
    std::optional<CommandRecord> r = CommandAt(i);
    if (r && r->name.starts_with("@")) SetCommandValue(i, r->initialValue);
  }
  g.VDJConnected = 0;
  clk::Pause(1000);
  if (auto h = Hooks(); h && h->enable_controls) h->enable_controls();
  core::DebugLog("add", "MRM: Disconnected from VDJ Command Received.");
  // Only a connection that was made counts: a stray disconnect, or one after the launcher set the
  // start time without a connect, would otherwise add the whole run time.
  const int64_t since = g.ConnectTimeMs.load();
  const int64_t now = clk::NowMs();
  // Whole seconds, the rest dropped: connected at 10000 and now 75500 adds 65.
  if (was_connected && since > 0 && now > since) g.TotalConnectedSeconds.fetch_add((now - since) / 1000);
  g.ConnectTimeMs = 0;
  S().AnnounceGuard = "";
  speech::Speak(call.Text("LangDisconnectedFromVirtualDJ"), "");
}

// The fixed displays; false when the header is none of them.
bool FixedDisplay(Call& call) {
  const std::string& h = call.header;
  int64_t hold = 0;
  int force = 0;
  if (h == "F0213F110600") {
    hold = 1000;
  } else if (h == "F0213F110700") {
    hold = 3000;
  } else if (h == "F0213F110701" || h == "F0213F110702" || h == "F0213F110703" || h == "F0213F110704") {
    hold = 2500;
  } else if (h == "F0213F110400") {
    force = 1;
  } else if (h == "F0213F110800") {
    S().AnnounceGuard = "";
    force = 1;
  } else {
    return false;
  }
  call.speech = announcer::CleanStringsWithTags(call.payload, force);
  if (!call.speech.empty() && hold > 0) {
    call.hold = hold;
    // Ends a hold still running from an earlier display, so this text gets past the check in
    // FinalStep, which then starts the new hold. A text that is empty after cleaning leaves the
    // running hold alone.
    S().SpeechHoldUntil = 0;
  }
  return true;
}

// Runs for every message, also handled ones and those that arrive while not connected, so the time
// and payload of the last message stay current.
void FinalStep(Call& call) {
  DispatchState& s = S();
  const bool suppressed = call.header == kHandled || call.payload == "DONTSPEAK" ||
                          Contains(call.speech, "DONTSPEAK") || Contains(call.speech, kHandled);
  if (!suppressed && !call.speech.empty() && s.SpeechMuted == 0 && s.SpeechHoldUntil < clk::NowMs()) {
    speech::StopSpeech(false, 0);
    speech::Speak(call.speech, "");
  }
  const int64_t now = clk::NowMs();
  // Set even when nothing was spoken here, since a help key speaks by itself and only asks for the
  // hold. With hold 3000 at time 50000, texts stay silent up to and including 53000 and are spoken
  // from 53001.
  if (call.hold > 0) s.SpeechHoldUntil = now + call.hold;
  s.LastMessageTime = now;
  s.LastMessageText = call.payload;
}

}  // namespace

namespace detail {

void RateChanged(int rate_index, const std::string& label) {
  if (auto h = Hooks(); h && h->rate_changed) h->rate_changed(rate_index, label);
}

void VolumeChanged(int volume_percent, const std::string& label) {
  if (auto h = Hooks(); h && h->volume_changed) h->volume_changed(volume_percent, label);
}

}  // namespace detail

int ProcessMidiData(const std::string& header, const std::string& payload, int /*length*/) {
  std::lock_guard serial(F().call_mutex);
  DispatchState& s = S();
  Call call{header, payload, "", 0, lang::Current()};

  // After more than two seconds without a message the guard is forgotten. LastMessageTime is taken
  // at the end of a call, so the pauses of a connect do not count as quiet time.
  if (s.LastMessageTime < clk::NowMs() - 2000) s.AnnounceGuard = "";

  if (call.header == "F0213F1101F7") {
    Connect(call);
    call.header = kHandled;
  } else if (call.header == "F07E7F0601F7") {
    call.header = kHandled;
  } else if (call.header == "F0213F1102F7") {
    Disconnect(call);
    call.header = kHandled;
  } else if (call.header == "F0213F110500") {
    s.VDJVersionText = call.payload;
    call.header = kHandled;
  }

  if (core::G().VDJConnected.load() == 1 && !FixedDisplay(call)) {
    if (call.header == "F0213F110300") {
      SpeechCommand(call);
    } else if (call.header.starts_with("F0213F00")) {
      CommandValue(call);
    }
  }

  FinalStep(call);
  std::lock_guard lock(Sh().snapshot_mutex);
  // Copied while call_mutex is still held, so the copy shows the state after a whole message.
  Sh().snapshot = s;
  return 0;
}

void InstallMessageDispatch() { SetMessageHandler(ProcessMidiData); }

void SetMainWindowHooks(MainWindowHooks hooks) {
  auto p = std::make_shared<const MainWindowHooks>(std::move(hooks));
  std::lock_guard lock(F().hooks_mutex);
  F().hooks = std::move(p);
}

void SetCachedKeyboardMapName(std::string name) { F().cached_map_name.Set(std::move(name)); }

DispatchState GetDispatchState() {
  std::lock_guard lock(Sh().snapshot_mutex);
  return Sh().snapshot;
}

// Takes the locks in the same order as ProcessMidiData, call_mutex first, so the two cannot
// deadlock. Both copies are reset, or GetDispatchState would return the old state until the next
// message.
void ResetDispatchState() {
  std::lock_guard serial(F().call_mutex);
  Sh().working = DispatchState{};
  std::lock_guard lock(Sh().snapshot_mutex);
  Sh().snapshot = DispatchState{};
}

}  // namespace vc::link
