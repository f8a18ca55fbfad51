// vdj-sim: plays a script of VirtualDJ's MIDI messages onto a MIDI output port, the way VirtualDJ
// sends them to its controller.
//   vdj-sim [--api jack|alsa|coremidi] [--port-name NAME] [--log FILE] [--ready FILE] SCRIPT
// --log appends one JSON line per message sent: {"n": <index>, "us": <monotonic microseconds>}.
// --ready creates FILE once the port is open.
#include <RtMidi.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "script.h"

namespace {

int64_t MonotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int Usage() {
  std::cerr
      << "usage: vdj-sim [--api jack|alsa|coremidi] [--port-name NAME] [--log FILE] [--ready FILE] SCRIPT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string api = "jack", port = "Kestrovan", log_path, ready_path, script_path;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (a == "--api") {
      if (!value(&api)) return Usage();
    } else if (a == "--port-name") {
      if (!value(&port)) return Usage();
    } else if (a == "--log") {
      if (!value(&log_path)) return Usage();
    } else if (a == "--ready") {
      if (!value(&ready_path)) return Usage();
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      script_path = a;
    }
  }
  if (script_path.empty() || (api != "jack" && api != "alsa" && api != "coremidi")) return Usage();

  std::ifstream in(script_path, std::ios::binary);
  if (!in) {
    std::cerr << "vdj-sim: cannot read " << script_path << "\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::vector<vdjsim::Step> steps;
  std::string error;
  if (!vdjsim::ParseScript(ss.str(), &steps, &error)) {
    std::cerr << "vdj-sim: " << script_path << ": " << error << "\n";
    return 2;
  }

  std::ofstream log;
  if (!log_path.empty()) log.open(log_path, std::ios::app);
  try {
    const RtMidi::Api rt = api == "jack"   ? RtMidi::UNIX_JACK
                           : api == "alsa" ? RtMidi::LINUX_ALSA
                                           : RtMidi::MACOSX_CORE;
    RtMidiOut out(rt, "vdj-sim");
    out.openVirtualPort(port);
    // CoreMIDI has no port list to look at from a script: the file says the port is there.
    if (!ready_path.empty()) std::ofstream(ready_path).put('\n');
    int sent = 0;
    for (const auto& step : steps) {
      switch (step.kind) {
        case vdjsim::Step::kSend:
          out.sendMessage(step.bytes.data(), step.bytes.size());
          if (log) log << "{\"n\": " << sent << ", \"us\": " << MonotonicUs() << "}\n" << std::flush;
          ++sent;
          break;
        case vdjsim::Step::kWait:
          std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
          break;
        case vdjsim::Step::kWaitFile: {
          struct stat st {};
          while (::stat(step.path.c_str(), &st) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          break;
        }
      }
    }
    // Let the transport deliver what is still queued before the port goes away.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    out.closePort();
  } catch (const RtMidiError& e) {
    std::cerr << "vdj-sim: MIDI: " << e.getMessage() << "\n";
    return 1;
  }
  return 0;
}
