#pragma once
// VirtualDJ's MIDI input: finds the virtual bus, receives on it, plays the beat-light clicks and
// hands each VirtualDJ message to the message handler.
//
// Threads: the transport's own thread only copies each delivery into an ordered queue. Our MIDI
// thread, started by InitMidiPorts, drains that queue: it reassembles, decodes and calls the cue
// player and the message handler, one message at a time and in order. The handler may take as
// long as it needs (pauses included); what arrives meanwhile waits in the queue.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vc::link {

// Receives each decoded message on the MIDI thread: ProcessMidiData plugs in here.
using MessageHandler = std::function<void(const std::string& header, const std::string& payload, int length)>;
void SetMessageHandler(MessageHandler handler);

// The connected source went away (Lost) or, after that, was connected again (Found). The MIDI
// thread looks at the transport's list of sources at most once a second; the handler runs there.
enum class BusEvent { Lost, Found };
using BusHandler = std::function<void(BusEvent event)>;
void SetBusHandler(BusHandler handler);

// The beat-light clicks play cue sound 0 or 1 through platform::sound::PlayCueSound, as a new
// instance at full volume, on the MIDI thread. A player set here takes its place (nullptr goes
// back to the sound output).
using CueSoundPlayer = std::function<void(int sound)>;
void SetCueSoundPlayer(CueSoundPlayer player);

// One packet as the transport delivered it after reassembly: a note plays its click, a message
// that passes the drop rule goes to the handler. Runs on the calling thread.
void HandlePacket(const unsigned char* data, std::size_t size);

// The source reference (above 0) of the source named exactly name; the highest index wins among
// equal names. 0 when there is none.
int FindMidiSource(std::string_view name);
// The source VirtualDJ's bus is on: "Kestrovan", "KestroVan", "KESTROVAN", "kestrovan", and only
// then "Bus 1". 0 when none exists.
int FindVdjSource();

// Creates the client, finds the bus and starts receiving on it. False when no bus exists.
// A bus that exists but cannot be connected is logged, and the program runs on without input.
bool OpenMidiInput();
// Start-up's call: OpenMidiInput, and without a bus the error box and the common exit. Always 0.
int InitMidiPorts();
// Disconnects, lets the message being handled finish, discards those still queued and stops the
// MIDI thread. When it returns, nothing more is clicked or handed on. Always 0.
int CloseMidi();

// Closes the connection and the transport's client only, without waiting for the MIDI thread:
// for the common exit, which may be reached while that thread waits for it.
void CloseMidiClient();

// The name of the connected source, "" when none (for the debug log and tests).
std::string ConnectedSourceName();

}  // namespace vc::link
