// A bare MIDI receiver: the transport's own floor for the end-to-end latency run. Connects to the
// named JACK port and writes "<running number> <monotonic microseconds>" for every system-exclusive
// message whose text holds "Track <n>", until SIGTERM. Two of them on the same port (each a JACK
// client of its own name) give the A/A figure: what the same messages cost two bare receivers.
//   midi_receiver <port name> <output file> [client name]   (client name: bench-receiver)
#include <RtMidi.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
std::atomic<bool> g_stop{false};
std::mutex g_mutex;
std::vector<std::pair<long, long long>> g_stamps;

long long MonotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void OnMessage(double, std::vector<unsigned char>* message, void*) {
  long long now = MonotonicUs();
  std::string text(message->begin(), message->end());
  size_t at = text.find("Track ");
  if (at == std::string::npos) return;
  long n = std::strtol(text.c_str() + at + 6, nullptr, 10);
  std::lock_guard<std::mutex> lock(g_mutex);
  g_stamps.emplace_back(n, now);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: midi_receiver <port name> <output file> [client name]\n");
    return 2;
  }
  signal(SIGTERM, [](int) { g_stop = true; });
  signal(SIGINT, [](int) { g_stop = true; });
  try {
    RtMidiIn in(RtMidi::UNIX_JACK, argc == 4 ? argv[3] : "bench-receiver");
    in.ignoreTypes(false, true, true);
    int port = -1;
    for (unsigned i = 0; i < in.getPortCount(); ++i) {
      std::string name = in.getPortName(i);
      if (name.substr(name.find(':') + 1) == argv[1]) port = i;
    }
    if (port < 0) {
      std::fprintf(stderr, "midi_receiver: no port %s\n", argv[1]);
      return 1;
    }
    in.setCallback(&OnMessage);
    in.openPort(port);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    in.closePort();
  } catch (const RtMidiError& e) {
    std::fprintf(stderr, "midi_receiver: %s\n", e.getMessage().c_str());
    return 1;
  }
  FILE* f = std::fopen(argv[2], "w");
  if (!f) return 1;
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const auto& [n, us] : g_stamps) std::fprintf(f, "%ld %lld\n", n, us);
  std::fclose(f);
  return 0;
}
