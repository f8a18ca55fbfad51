#include "link/midi_input.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/hooks.h"
#include "link/midi_decode.h"
#include "platform/midi.h"
#include "platform/sound.h"

namespace vc::link {
namespace {

namespace pm = vc::platform::midi;

constexpr std::string_view kVdjSourceNames[] = {"Kestrovan", "KestroVan", "KESTROVAN", "kestrovan", "Bus 1"};

struct Handlers {
  std::mutex mutex;
  std::shared_ptr<const MessageHandler> message;
  std::shared_ptr<const CueSoundPlayer> cue;
  std::shared_ptr<const BusHandler> bus;
};
Handlers& GetHandlers() {
  static Handlers h;
  return h;
}

constexpr auto kBusCheckInterval = std::chrono::seconds(1);
// How long the shutdown waits for a close, or for the MIDI thread, that is held inside the transport.
constexpr auto kCloseWait = std::chrono::seconds(2);

// A timed lock made of a mutex and a condition: std::timed_mutex's timed wait is one the thread
// sanitizer does not follow.
class TimedLock {
 public:
  void lock() {
    std::unique_lock l(mutex_);
    cv_.wait(l, [this] { return !held_; });
    held_ = true;
  }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
    std::unique_lock l(mutex_);
    if (!cv_.wait_for(l, wait, [this] { return !held_; })) return false;
    held_ = true;
    return true;
  }
  void unlock() {
    {
      std::lock_guard l(mutex_);
      held_ = false;
    }
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool held_ = false;
};

// The input's state. A call into the transport can block for ever (a client of a JACK server that
// was stopped can hang in its close), so input_mutex guards the state alone and is never held while
// the transport is called; transport_mutex keeps the calls into the state's client one at a time,
// and the close waits for it only a while. The queue is shared with the transport's thread and the
// MIDI thread.
struct MidiState {
  TimedLock transport_mutex;
  std::mutex input_mutex;
  std::shared_ptr<pm::Input> input;
  std::string source_name;   // "" while not connected
  bool lost = false;         // the connected source went away: looked for again
  std::uint64_t closes = 0;  // CloseMidiClient calls: what a watch begun before one found is dropped
  std::thread thread;

  std::mutex queue_mutex;
  std::condition_variable queue_cv;
  std::deque<std::vector<unsigned char>> queue;
  bool accepting = false;
  bool stop = false;
  bool thread_ended = false;
};
MidiState& State() {
  static MidiState s;
  return s;
}

// Clients being closed, each on a thread of its own. Never freed: a close that stays blocked keeps
// its thread, and the thread may outlive every static object.
struct Closers {
  std::mutex mutex;
  std::condition_variable cv;
  int pending = 0;
};
Closers& GetClosers() {
  static auto* c = new Closers;
  return *c;
}

// Closes a client that no one else holds, on a thread of its own that may stay blocked: the thread
// that let it go goes on, and a close that never returns costs only that thread and the client.
void Retire(std::shared_ptr<pm::Input> input) {
  if (!input) return;
  Closers& c = GetClosers();
  {
    std::lock_guard lock(c.mutex);
    ++c.pending;
  }
  std::thread([input = std::move(input), &c]() mutable {
    input->Close();
    input.reset();
    {
      std::lock_guard lock(c.mutex);
      --c.pending;
    }
    c.cv.notify_all();
  }).detach();
}

// False when a close begun before is still blocked after the wait.
bool WaitForClosers(std::chrono::milliseconds wait) {
  Closers& c = GetClosers();
  std::unique_lock lock(c.mutex);
  if (c.cv.wait_for(lock, wait, [&] { return c.pending == 0; })) return true;
  core::DebugLog("add", "MIDI: a client of the transport did not close in time and is left behind");
  return false;
}

// The state's client, made when there is none. Under transport_mutex, not input_mutex.
std::shared_ptr<pm::Input> EnsureClient() {
  MidiState& s = State();
  {
    std::lock_guard lock(s.input_mutex);
    if (s.input) return s.input;
  }
  std::shared_ptr<pm::Input> made = pm::CreateInput(pm::ChosenApi(), "KestrovanMIDI");
  if (!made) {
    core::DebugLog("add", "MIDI: the transport cannot be reached");
    return nullptr;
  }
  std::lock_guard lock(s.input_mutex);
  s.input = made;
  return made;
}

void Enqueue(const unsigned char* data, std::size_t size) {
  MidiState& s = State();
  {
    std::lock_guard lock(s.queue_mutex);
    if (!s.accepting) return;
    s.queue.emplace_back(data, data + size);
  }
  s.queue_cv.notify_one();
}

// The index of VirtualDJ's source among names, by the search order FindVdjSource documents; -1 when none.
int VdjSourceIn(const std::vector<std::string>& names) {
  for (std::string_view name : kVdjSourceNames)
    for (std::size_t i = names.size(); i-- > 0;)
      if (names[i] == name) return static_cast<int>(i);
  return -1;
}

void TellBus(BusEvent event) {
  std::shared_ptr<const BusHandler> bus;
  {
    std::lock_guard lock(GetHandlers().mutex);
    bus = GetHandlers().bus;
  }
  if (bus) (*bus)(event);
}

// A bus that goes away (restarted, its sender ended) would leave the program deaf for the rest of
// the set without a word: notice it from the transport's port list, say so, and connect again
// when the source is back. While it is gone the client is made afresh at each look, because a
// restarted transport leaves the old client dead. A client let go is closed off every lock.
void WatchBus() {
  MidiState& s = State();
  std::optional<BusEvent> event;
  std::shared_ptr<pm::Input> input, retired;
  {
    std::unique_lock transport(s.transport_mutex);
    std::string source;
    bool lost = false;
    std::uint64_t closes = 0;
    {
      std::lock_guard lock(s.input_mutex);
      input = s.input;
      source = s.source_name;
      lost = s.lost;
      closes = s.closes;
    }
    if (!lost && (source.empty() || !input)) return;
    if (lost && !(input = EnsureClient())) return;
    // Every call into the client but a close holds transport_mutex; only a close changes the state
    // meanwhile, and it leaves a client that is in use here to be let go here.
    const std::vector<std::string> names = input->SourceNames();
    const int index = lost ? VdjSourceIn(names) : -1;
    const bool opened =
        index >= 0 && input->Open(static_cast<std::size_t>(index), "KestrovanMIDIin", Enqueue);
    std::lock_guard lock(s.input_mutex);
    if (s.closes != closes) {
      if (s.input == input) s.input.reset();
      retired = std::move(input);
    } else if (!lost) {
      if (std::find(names.begin(), names.end(), source) == names.end()) {
        core::DebugLog("add", "MIDI: the source " + source + " went away");
        s.input.reset();
        retired = std::move(input);
        s.source_name.clear();
        s.lost = true;
        event = BusEvent::Lost;
      }
    } else if (opened) {
      s.source_name = names[static_cast<std::size_t>(index)];
      s.lost = false;
      core::DebugLog("add", "MIDI: receiving again from " + s.source_name);
      event = BusEvent::Found;
    } else {
      s.input.reset();
      retired = std::move(input);
    }
  }
  input.reset();
  Retire(std::move(retired));
  if (event) TellBus(*event);
}

void MidiThread() {
  MidiState& s = State();
  SysexAssembler assembler;
  auto next_check = std::chrono::steady_clock::now() + kBusCheckInterval;
  for (;;) {
    std::vector<unsigned char> delivery;
    bool got = false;
    {
      std::unique_lock lock(s.queue_mutex);
      s.queue_cv.wait_until(lock, next_check, [&] { return s.stop || !s.queue.empty(); });
      if (s.stop) {
        s.thread_ended = true;
        s.queue_cv.notify_all();
        return;
      }
      if (!s.queue.empty()) {
        delivery.swap(s.queue.front());
        s.queue.pop_front();
        got = true;
      }
    }
    if (got) {
      std::size_t dropped = assembler.Dropped();
      assembler.Feed(delivery.data(), delivery.size(), HandlePacket);
      if (assembler.Dropped() != dropped)
        core::DebugLog("add", "MIDI: an incomplete or oversized message was dropped");
    }
    if (std::chrono::steady_clock::now() >= next_check) {
      WatchBus();
      next_check = std::chrono::steady_clock::now() + kBusCheckInterval;
    }
  }
}

}  // namespace

void SetMessageHandler(MessageHandler handler) {
  auto p = handler ? std::make_shared<const MessageHandler>(std::move(handler)) : nullptr;
  std::lock_guard lock(GetHandlers().mutex);
  GetHandlers().message = std::move(p);
}

void SetBusHandler(BusHandler handler) {
  auto p = handler ? std::make_shared<const BusHandler>(std::move(handler)) : nullptr;
  std::lock_guard lock(GetHandlers().mutex);
  GetHandlers().bus = std::move(p);
}

void SetCueSoundPlayer(CueSoundPlayer player) {
  auto p = player ? std::make_shared<const CueSoundPlayer>(std::move(player)) : nullptr;
  std::lock_guard lock(GetHandlers().mutex);
  GetHandlers().cue = std::move(p);
}

void HandlePacket(const unsigned char* data, std::size_t size) {
  Packet p = DecodePacket(data, size);
  if (p.kind == Packet::kNothing) return;
  std::shared_ptr<const MessageHandler> message;
  std::shared_ptr<const CueSoundPlayer> cue;
  {
    std::lock_guard lock(GetHandlers().mutex);
    message = GetHandlers().message;
    cue = GetHandlers().cue;
  }
  if (p.kind == Packet::kNote) {
    int sound = CueSoundForNote(p.note);
    if (sound < 0) return;
    if (cue)
      (*cue)(sound);
    else
      platform::sound::PlayCueSound(sound);
    return;
  }
  if (!PassesDropRule(p.message)) return;
  if (message) (*message)(p.message.header, p.message.payload, p.message.length);
}

int FindMidiSource(std::string_view name) {
  MidiState& s = State();
  std::lock_guard transport(s.transport_mutex);
  std::shared_ptr<pm::Input> input = EnsureClient();
  if (!input) return 0;
  std::vector<std::string> names = input->SourceNames();
  for (std::size_t i = names.size(); i-- > 0;)
    if (names[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

int FindVdjSource() {
  MidiState& s = State();
  std::lock_guard transport(s.transport_mutex);
  std::shared_ptr<pm::Input> input = EnsureClient();
  if (!input) return 0;
  return VdjSourceIn(input->SourceNames()) + 1;
}

bool OpenMidiInput() {
  MidiState& s = State();
  if (s.thread.joinable()) return true;
  int ref = FindVdjSource();
  if (ref <= 0) return false;
  {
    std::lock_guard lock(s.queue_mutex);
    s.queue.clear();
    s.stop = false;
    s.thread_ended = false;
    s.accepting = true;
  }
  std::lock_guard transport(s.transport_mutex);
  std::shared_ptr<pm::Input> input;
  {
    std::lock_guard lock(s.input_mutex);
    input = s.input;
    s.lost = false;
  }
  if (!input) return false;
  std::vector<std::string> names = input->SourceNames();
  std::string name = static_cast<std::size_t>(ref) <= names.size() ? names[ref - 1] : "";
  s.thread = std::thread(MidiThread);
  if (input->Open(static_cast<std::size_t>(ref - 1), "KestrovanMIDIin", Enqueue)) {
    std::lock_guard lock(s.input_mutex);
    s.source_name = name;
    core::DebugLog("add", "MIDI: receiving from " + name);
  } else {
    core::DebugLog("add", "MIDI: cannot connect to " + name);
  }
  return true;
}

int CloseMidi() {
  MidiState& s = State();
  // The transport first, so no delivery can start after this; then the thread.
  CloseMidiClient();
  {
    std::lock_guard lock(s.queue_mutex);
    s.accepting = false;
    s.stop = true;
    s.queue.clear();
  }
  s.queue_cv.notify_all();
  if (s.thread.joinable()) {
    bool ended = false;
    if (s.thread.get_id() != std::this_thread::get_id()) {
      std::unique_lock lock(s.queue_mutex);
      ended = s.queue_cv.wait_for(lock, kCloseWait, [&] { return s.thread_ended; });
    }
    if (ended) {
      s.thread.join();
    } else {
      // Held inside the transport (or this is that thread): the shutdown goes on without it.
      if (s.thread.get_id() != std::this_thread::get_id())
        core::DebugLog("add", "MIDI: the MIDI thread is held inside the transport and is left behind");
      s.thread.detach();
    }
  }
  return 0;
}

// Never waits long for the transport: a client in use by the MIDI thread's watch is left for the
// watch to let go, and a close that blocks is left to its own thread.
void CloseMidiClient() {
  MidiState& s = State();
  std::shared_ptr<pm::Input> input;
  bool in_use = false;
  {
    std::lock_guard lock(s.input_mutex);
    ++s.closes;
    s.lost = false;
    s.source_name.clear();
    if (!s.input) return;
  }
  std::unique_lock transport(s.transport_mutex, kCloseWait);
  in_use = !transport.owns_lock();
  {
    std::lock_guard lock(s.input_mutex);
    input = std::move(s.input);
  }
  if (transport.owns_lock()) transport.unlock();
  if (in_use) {
    core::DebugLog("add", "MIDI: the transport is busy; its client is let go by the MIDI thread");
    return;
  }
  Retire(std::move(input));
  WaitForClosers(kCloseWait);
}

std::string ConnectedSourceName() {
  MidiState& s = State();
  std::lock_guard lock(s.input_mutex);
  return s.source_name;
}

}  // namespace vc::link
