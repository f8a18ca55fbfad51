#pragma once
// What an audio output backend provides (sound_rtaudio.cpp). The mixer pulls from it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vc::platform::sound {

// Fills frames of interleaved output with channels channels.
using RenderCallback = std::function<void(int16_t* out, size_t frames, int channels)>;
using ErrorCallback = std::function<void(const char* message)>;

class Device {
 public:
  virtual ~Device() = default;
};

// The outputs an audio backend can offer, by what the system calls them.
enum class OutputKind { CoreAudio, SoundServer /* PulseAudio, also PipeWire's */, Jack, Alsa, Other };

// The outputs to try, in this order: the system's own (CoreAudio), the desktop's sound server,
// JACK only when it plays audio (it is then the machine's sound server; a JACK server that carries
// only MIDI, as the tests' and the demo's, is never a sound device), then ALSA and the rest.
// plays_audio is asked for JACK alone. Only outputs in compiled are returned.
std::vector<OutputKind> OutputOrder(const std::vector<OutputKind>& compiled,
                                    const std::function<bool(OutputKind)>& plays_audio);

// Opens the first output of OutputOrder's order that open opens (nullptr from open: the next).
// plays_audio is asked only when JACK's turn comes, that is when every output before it failed:
// on a desktop whose sound server plays, JACK is never asked (asking takes a JACK client of its
// own, tens of milliseconds).
std::unique_ptr<Device> OpenFirstOutput(const std::vector<OutputKind>& compiled,
                                        const std::function<bool(OutputKind)>& plays_audio,
                                        const std::function<std::unique_ptr<Device>(OutputKind)>& open);

// Starts finding out, on a thread of its own, what OpenDefaultDevice may need to know about the
// machine's outputs (whether JACK plays audio), so that the start-up does not wait for it there.
// FinishOutputProbe waits for that thread (before the program ends: it holds a JACK client).
void StartOutputProbe();
void ReleaseOutputProbe();  // its JACK client may close now (it does after 5 s in any case)
void FinishOutputProbe();

// Opens and starts the default output device at rate, or nullptr when there is none.
std::unique_ptr<Device> OpenDefaultDevice(int rate, RenderCallback render, ErrorCallback error);

}  // namespace vc::platform::sound
