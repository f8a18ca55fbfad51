// The parts of MIDI input that do not depend on a transport library.
#include "platform/midi.h"

#include <cstdlib>
#include <string>

namespace vc::platform::midi {

Api ChosenApi() {
  const char* env = std::getenv("VOCENTRA_MIDI_API");
  std::string v = env ? env : "";
  if (v == "jack") return Api::Jack;
  if (v == "alsa") return Api::Alsa;
  if (v == "coremidi") return Api::CoreMidi;
  if (v == "fake") return Api::Fake;
#if defined(__APPLE__)
  return Api::CoreMidi;
#else
  return Api::Alsa;
#endif
}

std::string OwnPortName(Api api, std::string_view listed) {
  if (api == Api::CoreMidi) {
    // CoreMIDI names a bus of the IAC driver after its device too ("IAC Driver Bus 1"), while a
    // program's virtual source keeps its bare name.
    constexpr std::string_view kIacDevice = "IAC Driver ";
    if (listed.size() > kIacDevice.size() && listed.substr(0, kIacDevice.size()) == kIacDevice)
      listed.remove_prefix(kIacDevice.size());
    return std::string(listed);
  }
  if (api != Api::Jack && api != Api::Alsa) return std::string(listed);
  std::string name(listed);
  if (api == Api::Alsa) {
    // Drop the trailing " client:port" numbers.
    std::size_t blank = name.rfind(' ');
    if (blank != std::string::npos) {
      std::string_view tail = std::string_view(name).substr(blank + 1);
      std::size_t colon = tail.find(':');
      bool numbers = colon != std::string_view::npos && colon > 0 && colon + 1 < tail.size() &&
                     tail.find_first_not_of("0123456789:") == std::string_view::npos;
      if (numbers) name.erase(blank);
    }
  }
  std::size_t colon = name.find(':');
  if (colon != std::string::npos) name.erase(0, colon + 1);
  return name;
}

}  // namespace vc::platform::midi
