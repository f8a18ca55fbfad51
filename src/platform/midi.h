#pragma once
// MIDI input. One small interface over the transports: CoreMIDI on macOS, ALSA or JACK on Linux
// (RtMidi), and an in-process fake for tests. A source is named by its own port name, without the
// client part ("Kestrovan", not "vdj-sim:Kestrovan").
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vc::platform::midi {

enum class Api { CoreMidi, Alsa, Jack, Fake };

// The transport to use: VOCENTRA_MIDI_API ("jack", "alsa", "coremidi", "fake") when set, else
// CoreMIDI on macOS and ALSA on Linux.
Api ChosenApi();

// Called on the transport's own thread, once per message or fragment as the transport delivers
// it. It must not block: copy the bytes and return.
using ReceiveFn = std::function<void(const unsigned char* data, std::size_t size)>;

class Input {
 public:
  virtual ~Input() = default;
  // The names of the sources that exist now, by index. Empty when the transport is unreachable.
  virtual std::vector<std::string> SourceNames() = 0;
  // Connects the source of that index and delivers what it sends to receive, system-exclusive
  // messages included. False when it could not be opened.
  virtual bool Open(std::size_t index, std::string_view port_name, ReceiveFn receive) = 0;
  // Disconnects; when it returns, receive is no longer called.
  virtual void Close() = 0;
};

// A client of the transport under client_name; nothing when the transport is not built in.
std::unique_ptr<Input> CreateInput(Api api, std::string_view client_name);

// The port name alone from a name as the transport lists it: JACK gives "client:port", ALSA
// "client:port 128:0", CoreMIDI "IAC Driver Bus 1" for a bus of the IAC driver.
std::string OwnPortName(Api api, std::string_view listed);

// The in-process fake transport: named sources that tests create and send on.
namespace fake {
// Adds a source and returns its index.
std::size_t AddSource(std::string_view name);
// Takes away every source of that name, as when a bus or its sender ends.
void RemoveSource(std::string_view name);
void RemoveAllSources();
// Delivers bytes to whoever has the named source open (the highest index of that name), on the
// calling thread, as one delivery. False when no one has it open.
bool Send(std::string_view source_name, const std::vector<unsigned char>& bytes);
// True while some Input has the named source open.
bool IsOpen(std::string_view source_name);
// While held, the close of an input that had a source open blocks until the hold ends, as the close
// of a client of a JACK server that was stopped can.
void HoldCloses(bool hold);
}  // namespace fake

}  // namespace vc::platform::midi
