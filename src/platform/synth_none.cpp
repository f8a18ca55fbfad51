// The synthesizer where the build found none: no voices, and nothing speaks (the recording engine
// of synth.h still works).
#include "platform/synth_engine.h"

namespace vc::platform::synth {

std::unique_ptr<Engine> CreateSystemEngine() { return nullptr; }
std::vector<std::string> SystemVoices() { return {}; }

}  // namespace vc::platform::synth
