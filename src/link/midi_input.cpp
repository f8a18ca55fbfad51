#include "link/midi_input.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/hooks.h"
#include "link/midi_decode.h"
#include "platform/midi.h"
#include "platform/sound.h"

namespace vc::link {
namespace {

namespace pm = vc::platform::midi;

struct Handlers {
  std::mutex mutex;
  std::shared_ptr<const MessageHandler> message;
  std::shared_ptr<const CueSoundPlayer> cue;
};
Handlers& GetHandlers() {
  static Handlers h;
  return h;
}

// The input's state. The client and the connection are changed on the main thread only; the
// queue is shared with the transport's thread and the MIDI thread.
struct MidiState {
  std::unique_ptr<pm::Input> input;
  pm::Api api = pm::Api::Alsa;
  std::string source_name;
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

void MidiThread() {
  MidiState& s = State();
  SysexAssembler assembler;
  for (;;) {
    std::vector<unsigned char> delivery;
    {
      std::unique_lock lock(s.queue_mutex);
      s.queue_cv.wait(lock, [&] { return s.stop || !s.queue.empty(); });
      if (s.stop) return;
      delivery.swap(s.queue.front());
      s.queue.pop_front();
    }
    std::size_t dropped = assembler.Dropped();
    assembler.Feed(delivery.data(), delivery.size(), HandlePacket);
    if (assembler.Dropped() != dropped)
      core::DebugLog("add", "MIDI: an incomplete or oversized message was dropped");
  }
}

}  // namespace

void SetMessageHandler(MessageHandler handler) {
  auto p = handler ? std::make_shared<const MessageHandler>(std::move(handler)) : nullptr;
  std::lock_guard lock(GetHandlers().mutex);
  GetHandlers().message = std::move(p);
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
  EnsureClient();
  MidiState& s = State();
  if (!s.input) return 0;
  std::vector<std::string> names = s.input->SourceNames();
  for (std::size_t i = names.size(); i-- > 0;)
    if (names[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

int FindVdjSource() {
  for (std::string_view name : {"Kestrovan", "KestroVan", "KESTROVAN", "kestrovan", "Bus 1"})
    if (int ref = FindMidiSource(name); ref > 0) return ref;
  return 0;
}

bool OpenMidiInput() {
  MidiState& s = State();
  if (s.thread.joinable()) return true;
  EnsureClient();
  int ref = FindVdjSource();
  if (ref <= 0) return false;
  std::vector<std::string> names = s.input->SourceNames();
  std::string name = static_cast<std::size_t>(ref) <= names.size() ? names[ref - 1] : "";
  {
    std::lock_guard lock(s.queue_mutex);
    s.queue.clear();
    s.stop = false;
    s.accepting = true;
  }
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
  if (s.input) {
    s.input->Close();
    s.input.reset();
  }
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
  s.source_name.clear();
  return 0;
}

std::string ConnectedSourceName() {
  return State().source_name;
}

}  // namespace vc::link
