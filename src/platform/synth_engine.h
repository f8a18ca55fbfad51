#pragma once
// What a synthesizer backend provides (synth_espeak.cpp, synth_mac.mm). Called under synth.cpp's lock.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vc::platform::synth {

class Engine {
 public:
  virtual ~Engine() = default;
  virtual std::vector<std::string> Voices() = 0;
  virtual bool SetVoice(const std::string& identifier) = 0;
  virtual void SetRate(float words_per_minute) = 0;
  virtual float Rate() = 0;
  virtual void SetVolume(float volume) = 0;
  virtual float Volume() = 0;
  virtual void StartSpeaking(std::string_view text) = 0;
  virtual bool IsSpeaking() = 0;
  virtual bool IsSynthesizing() { return false; }
};

// The platform's synthesizer, or nullptr when it cannot be created.
std::unique_ptr<Engine> CreateSystemEngine();
// The platform's voices without a synthesizer object.
std::vector<std::string> SystemVoices();

}  // namespace vc::platform::synth
