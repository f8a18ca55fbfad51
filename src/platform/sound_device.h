#pragma once
// What an audio output backend provides (sound_rtaudio.cpp). The mixer pulls from it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace vc::platform::sound {

// Fills frames of interleaved output with channels channels.
using RenderCallback = std::function<void(int16_t* out, size_t frames, int channels)>;
using ErrorCallback = std::function<void(const char* message)>;

class Device {
 public:
  virtual ~Device() = default;
};

// Opens and starts the default output device at rate, or nullptr when there is none.
std::unique_ptr<Device> OpenDefaultDevice(int rate, RenderCallback render, ErrorCallback error);

}  // namespace vc::platform::sound
