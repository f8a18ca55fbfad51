// The real transports through RtMidi. RtMidi is asked for the API explicitly, never left to guess.
#include "platform/midi.h"

#include <RtMidi.h>
#include <unistd.h>
#ifdef VC_MIDI_ALSA_LIB
#include <alsa/asoundlib.h>
#endif

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "base/hooks.h"

namespace vc::platform::midi {
namespace detail {
std::unique_ptr<Input> CreateFakeInput();  // midi_fake.cpp
}
namespace {

RtMidi::Api ToRtMidi(Api api) {
  switch (api) {
    case Api::CoreMidi:
      return RtMidi::MACOSX_CORE;
    case Api::Alsa:
      return RtMidi::LINUX_ALSA;
    case Api::Jack:
      return RtMidi::UNIX_JACK;
    case Api::Fake:
      break;
  }
  return RtMidi::RTMIDI_DUMMY;
}

// RtMidi hands our object to the transport's thread through libraries the thread sanitizer
// cannot see into. Each Open publishes with a release here, and each delivery begins with the
// matching acquire, so everything set up before Open is visibly ordered before any delivery.
std::atomic<std::uint64_t> g_publications{0};

void LogError(RtMidiError::Type, const std::string& text, void*) { core::DebugLog("add", "MIDI: " + text); }

class RtMidiInput final : public Input {
 public:
  RtMidiInput(Api api, std::unique_ptr<RtMidiIn> in) : api_(api), in_(std::move(in)) {
    in_->setErrorCallback(&LogError, nullptr);
  }
  ~RtMidiInput() override { Close(); }

  std::vector<std::string> SourceNames() override {
    std::vector<std::string> names;
    try {
      unsigned int n = in_->getPortCount();
      for (unsigned int i = 0; i < n; ++i) names.push_back(OwnPortName(api_, in_->getPortName(i)));
    } catch (const RtMidiError& e) {
      core::DebugLog("add", "MIDI: " + e.getMessage());
      names.clear();
    }
    return names;
  }

  bool Open(std::size_t index, std::string_view port_name, ReceiveFn receive) override {
    Close();
    {
      std::lock_guard lock(receive_mutex_);
      receive_ = std::move(receive);
    }
    g_publications.fetch_add(1, std::memory_order_release);
    try {
      in_->setCallback(&RtMidiInput::OnMessage, this);
      // Sysex must not be filtered; timing and active sensing are of no use to us.
      in_->ignoreTypes(false, true, true);
      in_->openPort(static_cast<unsigned int>(index), std::string(port_name));
    } catch (const RtMidiError& e) {
      core::DebugLog("add", "MIDI: " + e.getMessage());
      return false;
    }
    return in_->isPortOpen();
  }

  void Close() override {
    // Not under the lock: closing may wait for the transport's thread, which may be waiting for it.
    try {
      if (in_->isPortOpen()) in_->closePort();
      in_->cancelCallback();
    } catch (const RtMidiError& e) {
      core::DebugLog("add", "MIDI: " + e.getMessage());
    }
    std::lock_guard lock(receive_mutex_);
    receive_ = nullptr;
  }

 private:
  static void OnMessage(double, std::vector<unsigned char>* message, void* self) {
    g_publications.load(std::memory_order_acquire);
    auto* input = static_cast<RtMidiInput*>(self);
    if (!message || message->empty()) return;
    // The transport's own hand-over to its thread is invisible to the thread sanitizer; the lock
    // makes the order explicit and is only ever held for a copy into the queue.
    std::lock_guard lock(input->receive_mutex_);
    if (input->receive_) input->receive_(message->data(), message->size());
  }

  Api api_;
  std::unique_ptr<RtMidiIn> in_;
  std::mutex receive_mutex_;
  ReceiveFn receive_;
};

}  // namespace

#ifdef VC_MIDI_ALSA_LIB
static void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

std::unique_ptr<Input> CreateInput(Api api, std::string_view client_name) {
  if (api == Api::Fake) return detail::CreateFakeInput();
  // Without a sequencer both RtMidi and the ALSA library would print to the terminal; the caller
  // tells the user in its own words.
  if (api == Api::Alsa && ::access("/dev/snd/seq", F_OK) != 0) {
    core::DebugLog("add", "MIDI: this machine has no ALSA sequencer (/dev/snd/seq)");
    return nullptr;
  }
#ifdef VC_MIDI_ALSA_LIB
  struct QuietAlsa {
    QuietAlsa() { snd_lib_error_set_handler(&SilentAlsaError); }
    ~QuietAlsa() { snd_lib_error_set_handler(nullptr); }
  } quiet;
#endif
  try {
    auto in = std::make_unique<RtMidiIn>(ToRtMidi(api), std::string(client_name));
    if (in->getCurrentApi() != ToRtMidi(api)) return nullptr;
    return std::make_unique<RtMidiInput>(api, std::move(in));
  } catch (const RtMidiError& e) {
    core::DebugLog("add", "MIDI: " + e.getMessage());
    return nullptr;
  }
}

}  // namespace vc::platform::midi
