#include "link/midi_input.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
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

// The input's state. The client and the connection are changed under input_mutex: by the main
// thread (open, close) and by the MIDI thread's watch of the bus; the queue is shared with the
// transport's thread and the MIDI thread.
struct MidiState {
  std::mutex input_mutex;
  std::unique_ptr<pm::Input> input;
  pm::Api api = pm::Api::Alsa;
  std::string source_name;  // "" while not connected
  bool lost = false;        // the connected source went away: looked for again
  std::thread thread;

  std::mutex queue_mutex;
  std::condition_variable queue_cv;
  std::deque<std::vector<unsigned char>> queue;
  bool accepting = false;
  bool stop = false;
};
MidiState& State() {
  static MidiState s;
  return s;
}

// Under input_mutex.
void EnsureClient() {
  MidiState& s = State();
  if (s.input) return;
  s.api = pm::ChosenApi();
  s.input = pm::CreateInput(s.api, "KestrovanMIDI");
  if (!s.input) core::DebugLog("add", "MIDI: the transport cannot be reached");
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
// restarted transport leaves the old client dead.
void WatchBus() {
  MidiState& s = State();
  std::optional<BusEvent> event;
  {
    std::lock_guard lock(s.input_mutex);
    if (!s.lost) {
      if (s.source_name.empty() || !s.input) return;
      const std::vector<std::string> names = s.input->SourceNames();
      if (std::find(names.begin(), names.end(), s.source_name) != names.end()) return;
      core::DebugLog("add", "MIDI: the source " + s.source_name + " went away");
      s.input->Close();
      s.input.reset();
      s.source_name.clear();
      s.lost = true;
      event = BusEvent::Lost;
    } else {
      EnsureClient();
      if (!s.input) return;
      const std::vector<std::string> names = s.input->SourceNames();
      const int index = VdjSourceIn(names);
      if (index >= 0 && s.input->Open(static_cast<std::size_t>(index), "KestrovanMIDIin", Enqueue)) {
        s.source_name = names[static_cast<std::size_t>(index)];
        s.lost = false;
        core::DebugLog("add", "MIDI: receiving again from " + s.source_name);
        event = BusEvent::Found;
      } else {
        s.input.reset();
      }
    }
  }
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
      if (s.stop) return;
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
  std::lock_guard lock(s.input_mutex);
  EnsureClient();
  if (!s.input) return 0;
  std::vector<std::string> names = s.input->SourceNames();
  for (std::size_t i = names.size(); i-- > 0;)
    if (names[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

int FindVdjSource() {
  MidiState& s = State();
  std::lock_guard lock(s.input_mutex);
  EnsureClient();
  if (!s.input) return 0;
  return VdjSourceIn(s.input->SourceNames()) + 1;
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
    s.accepting = true;
  }
  std::lock_guard lock(s.input_mutex);
  if (!s.input) return false;
  std::vector<std::string> names = s.input->SourceNames();
  std::string name = static_cast<std::size_t>(ref) <= names.size() ? names[ref - 1] : "";
  s.lost = false;
  s.thread = std::thread(MidiThread);
  if (s.input->Open(static_cast<std::size_t>(ref - 1), "KestrovanMIDIin", Enqueue)) {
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
    if (s.thread.get_id() == std::this_thread::get_id())
      s.thread.detach();
    else
      s.thread.join();
  }
  return 0;
}

void CloseMidiClient() {
  MidiState& s = State();
  std::lock_guard lock(s.input_mutex);
  if (s.input) {
    s.input->Close();
    s.input.reset();
  }
  s.lost = false;
  s.source_name.clear();
}

std::string ConnectedSourceName() {
  MidiState& s = State();
  std::lock_guard lock(s.input_mutex);
  return s.source_name;
}

}  // namespace vc::link
