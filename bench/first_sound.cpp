// The output-port latency bench's own JACK client: sends VirtualDJ's messages on a MIDI port of its
// own, stamped with the frame that carries each one, and finds the first non-zero sample after it
// on each of its audio inputs (the program's output and the bare voices'), in the frames of the
// same server, so no clock of either side comes into it.
//   first_sound <plan file> <go file> <results file>
// The plan, one step a line:
//   measure HH HH ...   send the message at a random place in a period and find its first sound
//   send HH HH ...      send the message only
//   wait <ms>           pause
//   quiet <ms>          wait until the input "program" has been silent for ms
// Each measure gives one JSON line: {"n": <index of the measure>, "frame": <the message's frame>,
// "us": <monotonic microseconds at the start of its period>, "program": <frame of the first sound
// or null>, "bare-a": ..., "bare-b": ...}. Starts once the go file exists; the ports are to be
// connected meanwhile.
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kInputs = 3;
const char* const kInputNames[kInputs] = {"program", "bare-a", "bare-b"};
constexpr uint32_t kNoFrame = 0xFFFFFFFF;

int64_t MonotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct Shared {
  jack_client_t* client = nullptr;
  jack_port_t* midi = nullptr;
  jack_port_t* in[kInputs] = {};
  // Handed from the main thread to the process thread: the message and where in the period it goes.
  std::vector<unsigned char> message;
  uint32_t offset = 0;
  bool measure = false;
  std::atomic<bool> pending{false};
  // Written by the process thread; read once sent (or found) is set.
  std::atomic<bool> sent{false};
  uint32_t sent_frame = 0;
  int64_t sent_us = 0;
  std::atomic<uint32_t> found[kInputs];
  std::atomic<bool> armed{false};
  std::atomic<uint32_t> last_sound{0};  // the program input's latest non-zero frame
  std::atomic<bool> any_sound{false};
};
Shared g;
std::atomic<bool> g_stop{false};

int Process(jack_nframes_t frames, void*) {
  const jack_nframes_t start = jack_last_frame_time(g.client);
  void* midi = jack_port_get_buffer(g.midi, frames);
  jack_midi_clear_buffer(midi);
  // The inputs of this period were rendered before the message can have been read: scan first.
  for (int k = 0; k < kInputs; ++k) {
    const auto* in = static_cast<const float*>(jack_port_get_buffer(g.in[k], frames));
    if (k == 0) {
      for (jack_nframes_t i = frames; i-- > 0;) {
        if (in[i] != 0.0f) {
          g.last_sound.store(start + i);
          g.any_sound.store(true);
          break;
        }
      }
    }
    if (!g.armed.load() || g.found[k].load() != kNoFrame) continue;
    for (jack_nframes_t i = 0; i < frames; ++i) {
      if (in[i] != 0.0f && start + i >= g.sent_frame) {
        g.found[k].store(start + i);
        break;
      }
    }
  }
  if (g.pending.load(std::memory_order_acquire)) {
    const uint32_t offset = std::min<uint32_t>(g.offset, frames - 1);
    if (jack_midi_event_write(midi, offset, g.message.data(), g.message.size()) == 0) {
      g.sent_frame = start + offset;
      g.sent_us = MonotonicUs();
      for (auto& f : g.found) f.store(kNoFrame);
      g.armed.store(g.measure);
    }
    g.pending.store(false);
    g.sent.store(true, std::memory_order_release);
  }
  return 0;
}

std::vector<unsigned char> Hex(std::istringstream& in) {
  std::vector<unsigned char> out;
  for (std::string h; in >> h;) out.push_back(static_cast<unsigned char>(std::stoul(h, nullptr, 16)));
  return out;
}

bool Sleep(int64_t ms) {
  for (int64_t t = 0; t < ms && !g_stop; t += 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !g_stop;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: first_sound <plan file> <go file> <results file>\n");
    return 2;
  }
  signal(SIGTERM, [](int) { g_stop = true; });
  signal(SIGINT, [](int) { g_stop = true; });
  std::ifstream plan_file(argv[1]);
  std::vector<std::string> plan;
  for (std::string line; std::getline(plan_file, line);)
    if (!line.empty() && line[0] != '#') plan.push_back(line);
  for (auto& f : g.found) f.store(kNoFrame);

  g.client = jack_client_open("first-sound", JackNoStartServer, nullptr);
  if (!g.client) {
    std::fprintf(stderr, "first_sound: no JACK server\n");
    return 1;
  }
  g.midi = jack_port_register(g.client, "Kestrovan", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  for (int k = 0; k < kInputs; ++k)
    g.in[k] = jack_port_register(g.client, kInputNames[k], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(g.client, Process, nullptr);
  if (!g.midi || !g.in[0] || !g.in[1] || !g.in[2] || jack_activate(g.client) != 0) {
    std::fprintf(stderr, "first_sound: cannot set up the ports\n");
    return 1;
  }
  const uint32_t period = jack_get_buffer_size(g.client);
  const uint32_t rate = jack_get_sample_rate(g.client);
  std::printf("first_sound: %u frames a period at %u Hz\n", period, rate);
  std::fflush(stdout);

  struct stat st {};
  while (!g_stop && ::stat(argv[2], &st) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  FILE* results = std::fopen(argv[3], "w");
  if (!results) return 1;
  std::mt19937 random(12345);
  int measured = 0;
  int status = 0;
  for (const std::string& line : plan) {
    if (g_stop) break;
    std::istringstream in(line);
    std::string op;
    in >> op;
    if (op == "wait") {
      int64_t ms = 0;
      in >> ms;
      Sleep(ms);
    } else if (op == "quiet") {
      int64_t ms = 0;
      in >> ms;
      const uint32_t need = static_cast<uint32_t>(ms * rate / 1000);
      // Signed: the latest sound may lie a little past the estimate of the frame now.
      while (!g_stop && g.any_sound.load() &&
             static_cast<int32_t>(jack_frame_time(g.client) - g.last_sound.load()) <
                 static_cast<int32_t>(need))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } else if (op == "measure" || op == "send") {
      g.message = Hex(in);
      g.offset = static_cast<uint32_t>(random() % period);
      g.measure = op == "measure";
      g.sent.store(false);
      g.pending.store(true, std::memory_order_release);
      while (!g_stop && !g.sent.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (!g.measure) continue;
      // Every input's first sound, or none within 3 s.
      for (int waited = 0; waited < 3000 && !g_stop; ++waited) {
        bool all = true;
        for (const auto& f : g.found) all = all && f.load() != kNoFrame;
        if (all) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      g.armed.store(false);
      std::fprintf(results, "{\"n\": %d, \"frame\": %u, \"us\": %lld", measured++, g.sent_frame,
                   static_cast<long long>(g.sent_us));
      for (int k = 0; k < kInputs; ++k) {
        const uint32_t f = g.found[k].load();
        if (f == kNoFrame)
          std::fprintf(results, ", \"%s\": null", kInputNames[k]);
        else
          std::fprintf(results, ", \"%s\": %u", kInputNames[k], f);
      }
      std::fprintf(results, "}\n");
      std::fflush(results);
    } else {
      std::fprintf(stderr, "first_sound: bad plan line: %s\n", line.c_str());
      status = 2;
      break;
    }
  }
  std::fclose(results);
  // Let the last message's consequences play out before the port goes away.
  Sleep(200);
  jack_client_close(g.client);
  return g_stop ? 1 : status;
}
