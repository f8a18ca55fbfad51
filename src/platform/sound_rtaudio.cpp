// The default output device through RtAudio.
#include <RtAudio.h>
#include <alsa/asoundlib.h>

#include <algorithm>

#include "platform/sound_device.h"

namespace vc::platform::sound {
namespace {

class RtDevice : public Device {
 public:
  RtDevice(RtAudio::Api api, RenderCallback render) : audio_(api), render_(std::move(render)) {}
  ~RtDevice() override {
    try {
      // abortStream: stopStream waits for the device to drain, forever when it stopped calling us.
      if (audio_.isStreamRunning()) audio_.abortStream();
      if (audio_.isStreamOpen()) audio_.closeStream();
    } catch (const RtAudioError&) {
    }
  }

  void Open(int rate) {
    audio_.showWarnings(false);
    if (audio_.getDeviceCount() == 0) throw RtAudioError("no audio device");
    RtAudio::StreamParameters params;
    params.deviceId = audio_.getDefaultOutputDevice();
    RtAudio::DeviceInfo info = audio_.getDeviceInfo(params.deviceId);
    if (info.outputChannels == 0) throw RtAudioError("the default device has no output");
    channels_ = static_cast<int>(std::min(2u, info.outputChannels));
    params.nChannels = static_cast<unsigned>(channels_);
    unsigned frames = 256;
    RtAudio::StreamOptions options;
    options.flags = RTAUDIO_MINIMIZE_LATENCY;
    options.streamName = "Vocentra";
    audio_.openStream(&params, nullptr, RTAUDIO_SINT16, static_cast<unsigned>(rate), &frames, &Callback, this,
                      &options);
    audio_.startStream();
  }

 private:
  static int Callback(void* out, void*, unsigned frames, double, RtAudioStreamStatus, void* user) {
    auto* self = static_cast<RtDevice*>(user);
    self->render_(static_cast<int16_t*>(out), frames, self->channels_);
    return 0;
  }

  RtAudio audio_;
  RenderCallback render_;
  int channels_ = 2;
};

}  // namespace

namespace {
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::unique_ptr<Device> OpenDefaultDevice(int rate, RenderCallback render, ErrorCallback error) {
  // Probing a machine without sound makes the ALSA library print to stderr; the caller logs the
  // outcome once instead.
  snd_lib_error_set_handler(&SilentAlsaError);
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
  // JACK plays audio when its server lists audio ports (RtAudio counts their clients as devices).
  auto plays_audio = [](OutputKind) {
    try {
      RtAudio jack(RtAudio::UNIX_JACK);
      jack.showWarnings(false);
      return jack.getDeviceCount() > 0;
    } catch (const RtAudioError&) {
      return false;
    }
  };
  std::string why;
  std::unique_ptr<Device> opened;
  for (OutputKind kind : OutputOrder(compiled, plays_audio)) {
    for (RtAudio::Api api : apis) {
      if (api == RtAudio::RTAUDIO_DUMMY || kind_of(api) != kind || opened) continue;
      try {
        auto device = std::make_unique<RtDevice>(api, render);
        device->Open(rate);
        opened = std::move(device);
      } catch (const RtAudioError& e) {
        why += (why.empty() ? "" : "; ") + RtAudio::getApiName(api) + ": " + e.getMessage();
      }
    }
    if (opened) break;
  }
  snd_lib_error_set_handler(nullptr);
  if (!opened && error) error(why.empty() ? "no audio system" : why.c_str());
  return opened;
}

}  // namespace vc::platform::sound
