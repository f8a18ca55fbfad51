// Stands in for the platform's synthesizer until its backend is built.
#include "platform/synth_engine.h"

namespace vc::platform::synth {
std::unique_ptr<Engine> CreateSystemEngine() { return nullptr; }
std::vector<std::string> SystemVoices() { return {}; }
}  // namespace vc::platform::synth
