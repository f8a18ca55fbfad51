// A bare voice for the output-port latency bench: what the program does without the speech, on the
// same parts (an RtMidi input and an RtAudio output on JACK, the message handed from one thread to
// the other). On each system-exclusive message holding "Track " it plays one period of a constant
// non-zero signal; silence otherwise. Until SIGTERM.
//   bare_voice <client name> <MIDI port name>
#include <RtAudio.h>
#include <RtMidi.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {
std::atomic<bool> g_stop{false};
std::atomic<int> g_pending{0};

void OnMessage(double, std::vector<unsigned char>* message, void*) {
  std::string text(message->begin(), message->end());
  if (text.find("Track ") != std::string::npos) g_pending.fetch_add(1);
}

int Render(void* out, void*, unsigned frames, double, RtAudioStreamStatus, void*) {
  auto* samples = static_cast<int16_t*>(out);
  const int16_t value = g_pending.exchange(0) > 0 ? 1000 : 0;
  for (unsigned i = 0; i < frames * 2; ++i) samples[i] = value;
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bare_voice <client name> <MIDI port name>\n");
    return 2;
  }
  signal(SIGTERM, [](int) { g_stop = true; });
  signal(SIGINT, [](int) { g_stop = true; });
  const std::string name = argv[1];
  try {
    RtAudio audio(RtAudio::UNIX_JACK);
    audio.showWarnings(false);
    RtAudio::StreamParameters params;
    params.deviceId = audio.getDefaultOutputDevice();
    params.nChannels = 2;
    unsigned frames = 256;
    RtAudio::StreamOptions options;
    options.flags = RTAUDIO_MINIMIZE_LATENCY;
    options.streamName = name;
    audio.openStream(&params, nullptr, RTAUDIO_SINT16, 44100, &frames, &Render, nullptr, &options);
    audio.startStream();

    RtMidiIn in(RtMidi::UNIX_JACK, name + "-midi");
    in.ignoreTypes(false, true, true);
    int port = -1;
    for (int tries = 0; tries < 500 && port < 0 && !g_stop; ++tries) {
      for (unsigned i = 0; i < in.getPortCount(); ++i) {
        std::string listed = in.getPortName(i);
        if (listed.substr(listed.find(':') + 1) == argv[2]) port = static_cast<int>(i);
      }
      if (port < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (port < 0) {
      std::fprintf(stderr, "bare_voice: no port %s\n", argv[2]);
      return 1;
    }
    in.setCallback(&OnMessage);
    in.openPort(static_cast<unsigned>(port));
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    in.closePort();
    audio.abortStream();
    audio.closeStream();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bare_voice: %s\n", e.what());
    return 1;
  }
  return 0;
}
