// MIDI input where the build found no MIDI library: only the in-process fake transport opens.
#include "base/hooks.h"
#include "platform/midi.h"

namespace vc::platform::midi {
namespace detail {
std::unique_ptr<Input> CreateFakeInput();  // midi_fake.cpp
}

std::unique_ptr<Input> CreateInput(Api api, std::string_view) {
  if (api == Api::Fake) return detail::CreateFakeInput();
  core::DebugLog("add", "MIDI: built without a MIDI library; only the fake transport opens.");
  return nullptr;
}

}  // namespace vc::platform::midi
