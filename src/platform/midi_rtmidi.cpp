// The real transports through RtMidi. RtMidi is asked for the API explicitly, never left to guess.
#include "platform/midi.h"

#include <RtMidi.h>
#include <unistd.h>
#ifdef VC_MIDI_ALSA_LIB
#include <alsa/asoundlib.h>
#endif
#ifdef VC_MIDI_JACK_LIB
#include <jack/jack.h>
#endif

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

// Whether the JACK server of a client is still there. JACK's port list is read from memory the
// server shared, so a client of a server that was stopped goes on listing the old ports for ever:
// only the library's shutdown notice tells. RtMidi keeps that notice to itself, so a client of our
// own, with no ports, takes it.
class ServerWatch {
 public:
  virtual ~ServerWatch() = default;
  virtual bool Gone() const = 0;
};

#ifdef VC_MIDI_JACK_LIB
class JackServerWatch final : public ServerWatch {
 public:
  static std::unique_ptr<JackServerWatch> Open(const std::string& name) {
    auto watch = std::unique_ptr<JackServerWatch>(new JackServerWatch);
    jack_status_t status{};
    watch->client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
    if (!watch->client_) return nullptr;
    jack_on_info_shutdown(watch->client_, &JackServerWatch::OnShutdown, watch.get());
    return watch;
  }
  ~JackServerWatch() override {
    // A client of a dead server is not closed (see ~RtMidiInput, which keeps such a watch): the
    // library ends such clients itself at its next open.
    if (!Gone()) jack_client_close(client_);
  }
  bool Gone() const override { return gone_.load(std::memory_order_acquire); }

 private:
  JackServerWatch() = default;
  static void OnShutdown(jack_status_t, const char*, void* self) {
    static_cast<JackServerWatch*>(self)->gone_.store(true, std::memory_order_release);
  }
  jack_client_t* client_ = nullptr;
  std::atomic<bool> gone_{false};
};
#endif

class RtMidiInput final : public Input {
 public:
  RtMidiInput(Api api, std::unique_ptr<RtMidiIn> in, std::unique_ptr<ServerWatch> watch)
      : api_(api), in_(std::move(in)), watch_(std::move(watch)) {
    in_->setErrorCallback(&LogError, nullptr);
  }
  ~RtMidiInput() override {
    Close();
    if (ServerGone()) {
      // Deliberately never freed, only kept: RtMidi's destructor closes its JACK client, and
      // closing a client of a dead server can block for ever. The server is gone, so nothing
      // more is delivered; what they hold goes with the process.
      static std::mutex mutex;
      static auto* kept = new std::vector<std::pair<std::unique_ptr<RtMidiIn>, std::unique_ptr<ServerWatch>>>;
      std::lock_guard lock(mutex);
      kept->emplace_back(std::move(in_), std::move(watch_));
    }
  }

  std::vector<std::string> SourceNames() override {
    std::vector<std::string> names;
    if (ServerGone()) {
      core::DebugLog("add", "MIDI: the JACK server went away");
      return names;
    }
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
    if (ServerGone()) return false;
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
    // A dead server's client is not asked: it could only wait for the server.
    try {
      if (!ServerGone() && in_->isPortOpen()) in_->closePort();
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

  bool ServerGone() const { return watch_ && watch_->Gone(); }

  Api api_;
  std::unique_ptr<RtMidiIn> in_;
  std::unique_ptr<ServerWatch> watch_;  // JACK's alone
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
  std::unique_ptr<ServerWatch> watch;
#ifdef VC_MIDI_JACK_LIB
  if (api == Api::Jack) {
    watch = JackServerWatch::Open(std::string(client_name) + "Watch");
    if (!watch) {
      core::DebugLog("add", "MIDI: no JACK server");
      return nullptr;
    }
  }
#endif
  try {
    auto in = std::make_unique<RtMidiIn>(ToRtMidi(api), std::string(client_name));
    if (in->getCurrentApi() != ToRtMidi(api)) return nullptr;
    return std::make_unique<RtMidiInput>(api, std::move(in), std::move(watch));
  } catch (const RtMidiError& e) {
    core::DebugLog("add", "MIDI: " + e.getMessage());
    return nullptr;
  }
}

}  // namespace vc::platform::midi
