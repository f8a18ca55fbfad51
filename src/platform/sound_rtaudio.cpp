// The default output device through RtAudio, 5.x (errors thrown as RtAudioError) or 6.x (errors
// returned, their text handed to a callback; VC_RTAUDIO6 from the build).
#include <RtAudio.h>
#ifdef VC_SOUND_ALSA_LIB
#include <alsa/asoundlib.h>
#endif
#ifdef VC_SOUND_JACK_LIB
#include <jack/jack.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/sound_device.h"

namespace vc::platform::sound {
namespace {

// RtAudio 6 throws nothing: its failures are turned into the exceptions that RtAudio 5 throws
// (both are std::exception), so the code below reads the same for both.
#ifdef VC_RTAUDIO6
class Audio {
 public:
  explicit Audio(RtAudio::Api api)
      : audio(api, [this](RtAudioErrorType, const std::string& text) { last_error = text; }) {}
  template <class Call>
  void Run(Call call) {
    const RtAudioErrorType result = call();
    if (result != RTAUDIO_NO_ERROR && result != RTAUDIO_WARNING)
      throw std::runtime_error(last_error.empty() ? "failed" : last_error);
  }
  std::string last_error;  // before audio: its constructor may report already
  RtAudio audio;
};
#else
class Audio {
 public:
  explicit Audio(RtAudio::Api api) : audio(api) {}
  template <class Call>
  void Run(Call call) {
    call();
  }
  RtAudio audio;
};
#endif

class RtDevice : public Device {
 public:
  RtDevice(RtAudio::Api api, RenderCallback render) : audio_(api), render_(std::move(render)) {}
  ~RtDevice() override {
    try {
      // abortStream: stopStream waits for the device to drain, forever when it stopped calling us.
      if (audio_.audio.isStreamRunning()) audio_.audio.abortStream();
      if (audio_.audio.isStreamOpen()) audio_.audio.closeStream();
    } catch (const std::exception&) {
    }
  }

  void Open(int rate) {
    RtAudio& audio = audio_.audio;
    audio.showWarnings(false);
    if (audio.getDeviceCount() == 0) throw std::runtime_error("no audio device");
    RtAudio::StreamParameters params;
    params.deviceId = audio.getDefaultOutputDevice();
    RtAudio::DeviceInfo info = audio.getDeviceInfo(params.deviceId);
    if (info.outputChannels == 0) throw std::runtime_error("the default device has no output");
    channels_ = static_cast<int>(std::min(2u, info.outputChannels));
    params.nChannels = static_cast<unsigned>(channels_);
    unsigned frames = 256;
    RtAudio::StreamOptions options;
    options.flags = RTAUDIO_MINIMIZE_LATENCY;
    options.streamName = "Vocentra";
    audio_.Run([&] {
      return audio.openStream(&params, nullptr, RTAUDIO_SINT16, static_cast<unsigned>(rate), &frames,
                              &Callback, this, &options);
    });
    audio_.Run([&] { return audio.startStream(); });
  }

 private:
  static int Callback(void* out, void*, unsigned frames, double, RtAudioStreamStatus, void* user) {
    auto* self = static_cast<RtDevice*>(user);
    self->render_(static_cast<int16_t*>(out), frames, self->channels_);
    return 0;
  }

  Audio audio_;
  RenderCallback render_;
  int channels_ = 2;
};

}  // namespace

#ifdef VC_SOUND_ALSA_LIB
namespace {
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace
#endif

namespace {
// JACK plays audio when its server lists audio ports (RtAudio counts their clients as devices).
bool AskJack() {
  try {
    Audio jack(RtAudio::UNIX_JACK);
    jack.audio.showWarnings(false);
    return jack.audio.getDeviceCount() > 0;
  } catch (const std::exception&) {
    return false;
  }
}

std::mutex g_release_mutex;
std::condition_variable g_release_cv;
bool g_released = false;

std::mutex g_probe_mutex;
std::shared_future<bool> g_probe;  // StartOutputProbe's answer, while it is to be had
// Never destroyed: a joinable thread destroyed at exit would end the process with terminate().
std::thread* g_probe_thread = nullptr;

bool JackPlaysAudio() {
  std::shared_future<bool> probe;
  {
    std::lock_guard lock(g_probe_mutex);
    probe = g_probe;
  }
  return probe.valid() ? probe.get() : AskJack();
}

#ifdef VC_SOUND_JACK_LIB
void SilentJack(const char*) {}
#endif

// AskJack's answer, handed over as soon as the ports are listed: closing the client takes about
// as long again, and nobody needs to wait for that.
void Probe(std::promise<bool> answer) {
#ifdef VC_SOUND_JACK_LIB
  // Without a server libjack says so on stderr; RtAudio silences it the same way.
  jack_set_error_function(&SilentJack);
  jack_set_info_function(&SilentJack);
  jack_client_t* client = jack_client_open("Vocentra probe", JackNoStartServer, nullptr);
  if (!client) {
    answer.set_value(false);
    return;
  }
  const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, 0);
  answer.set_value(ports && ports[0]);
  if (ports) jack_free(ports);
  // Held open until the program's own JACK client is (ReleaseOutputProbe): while a client of the
  // process is open, libjack keeps the server's shared memory mapped, so opening that one and
  // closing this one do not map and unmap it again (about 15 ms each).
  {
    std::unique_lock lock(g_release_mutex);
    g_release_cv.wait_for(lock, std::chrono::seconds(5), [] { return g_released; });
  }
  jack_client_close(client);
#else
  answer.set_value(AskJack());
#endif
}
}  // namespace

void StartOutputProbe() {
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  if (std::find(apis.begin(), apis.end(), RtAudio::UNIX_JACK) == apis.end()) return;
  std::lock_guard lock(g_probe_mutex);
  if (g_probe.valid()) return;
  std::promise<bool> answer;
  g_probe = answer.get_future().share();
  g_probe_thread = new std::thread(Probe, std::move(answer));
}

void ReleaseOutputProbe() {
  {
    std::lock_guard lock(g_release_mutex);
    g_released = true;
  }
  g_release_cv.notify_all();
}

void FinishOutputProbe() {
  ReleaseOutputProbe();
  std::lock_guard lock(g_probe_mutex);
  if (g_probe_thread && g_probe_thread->joinable()) g_probe_thread->join();
}

std::unique_ptr<Device> OpenDefaultDevice(int rate, RenderCallback render, ErrorCallback error) {
  // Probing a machine without sound makes the ALSA library print to stderr; the caller logs the
  // outcome once instead.
#ifdef VC_SOUND_ALSA_LIB
  snd_lib_error_set_handler(&SilentAlsaError);
#endif
  std::vector<RtAudio::Api> apis;
  RtAudio::getCompiledApi(apis);
  auto kind_of = [](RtAudio::Api api) {
    switch (api) {
      case RtAudio::MACOSX_CORE:
        return OutputKind::CoreAudio;
      case RtAudio::LINUX_PULSE:
        return OutputKind::SoundServer;
      case RtAudio::UNIX_JACK:
        return OutputKind::Jack;
      case RtAudio::LINUX_ALSA:
        return OutputKind::Alsa;
      default:
        return OutputKind::Other;
    }
  };
  std::vector<OutputKind> compiled;
  for (RtAudio::Api api : apis)
    if (api != RtAudio::RTAUDIO_DUMMY) compiled.push_back(kind_of(api));
  std::string why;
  auto open = [&](OutputKind kind) -> std::unique_ptr<Device> {
    for (RtAudio::Api api : apis) {
      if (api == RtAudio::RTAUDIO_DUMMY || kind_of(api) != kind) continue;
      try {
        auto device = std::make_unique<RtDevice>(api, render);
        device->Open(rate);
        return device;
      } catch (const std::exception& e) {
        why += (why.empty() ? "" : "; ") + RtAudio::getApiName(api) + ": " + e.what();
      }
    }
    return nullptr;
  };
  std::unique_ptr<Device> opened = OpenFirstOutput(
      compiled, [](OutputKind) { return JackPlaysAudio(); }, open);
#ifdef VC_SOUND_ALSA_LIB
  snd_lib_error_set_handler(nullptr);
#endif
  if (!opened && error) error(why.empty() ? "no audio system" : why.c_str());
  return opened;
}

}  // namespace vc::platform::sound
