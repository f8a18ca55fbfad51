// A stream of VirtualDJ messages through reassembly, decoding and ProcessMidiData, on the fake clock
// with the recording speech engine. The input is a series of records, each a tag byte and a length
// byte followed by that many bytes:
//   tag % 3 == 0  a raw delivery, through the reassembler;
//   tag % 3 == 1  a message with a known header and the bytes after the first as its payload; the
//                 header's number is tag / 3 * 256 + the first byte (the fixed displays, 0 to 9,
//                 then the command table's);
//   tag % 3 == 2  time passes: length * 50 ms.
#include <cstdint>
#include <string>
#include <vector>

#include "announcer/announcer.h"
#include "base/hooks.h"
#include "core/globals.h"
#include "fuzz_support.h"
#include "link/commands.h"
#include "link/dispatch/dispatch.h"
#include "link/midi_decode.h"
#include "link/midi_input.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "vdj/install.h"

using namespace vc;

namespace {

std::vector<std::vector<unsigned char>> g_headers;
std::vector<std::string> g_initial_values;
std::string g_settings_path;
const std::string kSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<options>\r\n"
    "\t\t<controller name=\"KEYBOARD\" mapper=\"KEYBOARD - AccessKeys\" />\r\n\t\t<padding>" +
    std::string(120, 'p') + "</padding>\r\n\t</options>\r\n</settings>\r\n";

std::vector<unsigned char> HeaderBytes(const std::string& hex) {
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

void CheckSpoken() {
  for (const std::string& t : platform::synth::SpokenTexts())
    fuzz::Check(fuzz::IsValidUtf8(t), "spoken text is not UTF-8", t);
  platform::synth::ClearRecording();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::clock::UseFakeClock(100000);
  platform::synth::UseRecordingEngine();
  speech::SetSpeechDefaults();
  if (!speech::InitSpeech() || !announcer::InitTagPattern() || !link::SetupCommandData())
    fuzz::Fail("set-up failed");
  vdj::ResetState();
  vdj::state().VDJDocsPath = fuzz::ScratchFolder() + "/VirtualDJ";
  if (!platform::fs::CreateFolder(vdj::state().VDJDocsPath)) fuzz::Fail("no VirtualDJ folder");
  g_settings_path = vdj::state().VDJDocsPath + "/settings.xml";
  core::SetDebugLogHandler([](std::string_view, std::string_view) {});
  link::MainWindowHooks hooks;
  hooks.disable_controls = [] {};
  hooks.enable_controls = [] {};
  hooks.rate_changed = [](int index, const std::string& label) {
    fuzz::Check(index >= 0 && index <= 20, "rate step out of range", label);
  };
  hooks.volume_changed = [](int percent, const std::string& label) {
    fuzz::Check(percent >= 0 && percent <= 100, "volume out of range", label);
  };
  link::SetMainWindowHooks(hooks);
  link::SetCueSoundPlayer([](int sound) { fuzz::Check(sound == 0 || sound == 1, "no such cue sound"); });
  link::InstallMessageDispatch();

  for (const char* h : {"F0213F1101F7", "F0213F1102F7", "F0213F110600", "F0213F110700", "F0213F110701",
                        "F0213F110702", "F0213F110400", "F0213F110800", "F0213F110300", "F0213F110500"})
    g_headers.push_back(HeaderBytes(h));
  for (size_t i = 0; i < link::CommandCount(); ++i) {
    auto record = link::CommandAt(i);
    if (record && record->sysexId.size() == 12) g_headers.push_back(HeaderBytes(record->sysexId));
    g_initial_values.push_back(link::CommandValue(i));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every run starts from the program's start.
  platform::clock::UseFakeClock(100000);
  core::ResetGlobals();
  link::ResetDispatchState();
  announcer::ResetState();
  speech::SetSpeechDefaults();
  speech::Speak("");
  for (size_t i = 0; i < g_initial_values.size(); ++i) link::SetCommandValue(i, g_initial_values[i]);
  link::SetCachedKeyboardMapName("Not Set");
  fuzz::WritePlain(g_settings_path, kSettings);
  platform::synth::ClearRecording();

  link::SysexAssembler assembler;
  auto handle = [](const unsigned char* packet, size_t n) { link::HandlePacket(packet, n); };
  size_t i = 0;
  while (i + 2 <= size) {
    const uint8_t tag = data[i];
    size_t n = data[i + 1];
    i += 2;
    if (n > size - i) n = size - i;
    switch (tag % 3) {
      case 0:
        assembler.Feed(data + i, n, handle);
        break;
      case 1: {
        if (n == 0) break;
        size_t number = (size_t{tag} / 3 * 256 + data[i]) % g_headers.size();
        std::vector<unsigned char> message = g_headers[number];
        message.insert(message.end(), data + i + 1, data + i + n);
        message.push_back(0xF7);
        link::HandlePacket(message.data(), message.size());
        break;
      }
      case 2:
        platform::clock::AdvanceFakeClock(static_cast<int64_t>(n) * 50);
        n = 0;
        break;
    }
    i += n;
    CheckSpoken();
  }
  return 0;
}
