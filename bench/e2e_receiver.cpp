// The transport's own floor for the end-to-end latency run: a bare RtMidi receiver on JACK that
// connects to the port whose name contains the given text and stamps each message's arrival with
// the monotonic clock (the clock vdj-sim and the speech log use).
//   e2e_receiver PORT-NAME OUT-FILE
// Runs until SIGTERM or SIGINT, then writes one line per message: <microseconds> <bytes as text>.
// The bytes are written after the header, so a line reads "<us> <six header bytes in hex> <text>".
#include <rtmidi/RtMidi.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> g_quit{false};

struct Arrival {
  int64_t us;
  std::vector<unsigned char> bytes;
};

std::mutex g_mutex;
std::vector<Arrival> g_arrivals;

int64_t MonotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void OnMessage(double, std::vector<unsigned char>* message, void*) {
  const int64_t now = MonotonicUs();
  std::lock_guard lock(g_mutex);
  g_arrivals.push_back({now, *message});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: e2e_receiver PORT-NAME OUT-FILE\n";
    return 2;
  }
  const std::string want = argv[1];
  std::signal(SIGTERM, [](int) { g_quit = true; });
  std::signal(SIGINT, [](int) { g_quit = true; });
  g_arrivals.reserve(100000);
  try {
    RtMidiIn in(RtMidi::UNIX_JACK, "vc-bench-receiver", 4096);
    in.ignoreTypes(false, true, true);
    unsigned port = in.getPortCount();
    for (unsigned i = 0; i < in.getPortCount(); ++i) {
      if (in.getPortName(i).find(want) != std::string::npos) port = i;
    }
    if (port == in.getPortCount()) {
      std::cerr << "e2e_receiver: no port named " << want << "\n";
      return 1;
    }
    in.setCallback(&OnMessage);
    in.openPort(port, "in");
    std::cout << "listening" << std::endl;
    while (!g_quit) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    in.closePort();
  } catch (const RtMidiError& e) {
    std::cerr << "e2e_receiver: MIDI: " << e.getMessage() << "\n";
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "w");
  if (!out) return 1;
  std::lock_guard lock(g_mutex);
  for (const Arrival& a : g_arrivals) {
    std::fprintf(out, "%lld ", static_cast<long long>(a.us));
    for (std::size_t i = 0; i < a.bytes.size() && i < 6; ++i) std::fprintf(out, "%02X", a.bytes[i]);
    std::fputc(' ', out);
    for (std::size_t i = 6; i + 1 < a.bytes.size(); ++i) {
      const unsigned char c = a.bytes[i];
      std::fputc(c >= 0x20 && c < 0x7F ? c : '.', out);
    }
    std::fputc('\n', out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
