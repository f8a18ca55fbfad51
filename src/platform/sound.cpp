/*
 * Mixes numbered sounds and fed-in streams into one mono signal for whichever backend is active.
 * PlaySound and WriteStream add to state shared under a mutex; the device callback, the null
 * thread or Render pulls frames through MixLocked, which advances and drains that state. Start
 * picks the backend from the capture request, an environment variable or the outcome of opening a
 * device on its own thread. Stop joins those threads before it clears what is queued. Sounds can
 * be loaded and streams opened before Start, but what is played or written while the mode is off
 * is dropped.
 */
#include "platform/sound.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "base/embedded.h"
#include "base/hooks.h"
#include "platform/fs.h"
#include "platform/sound_device.h"

namespace vc::platform::sound {
namespace {

constexpr int kMaxSounds = 256;
// The null backend's period: short enough that a cut is heard (not heard) at once.
constexpr size_t kNullFrames = kOutputRate / 100;

struct Pcm {
  std::vector<int16_t> samples;
  double step;  // source samples per output frame
};

// One sounding copy of a sound. It shares ownership of the samples, so freeing or replacing the
// sound number does not pull them away while it plays.
struct Instance {
  std::shared_ptr<const Pcm> pcm;
  double pos = 0;
  float gain = 1;
};

// Samples leave the queue as they are played; frac is the position between the first two, in
// source samples. The generation outlives a Stop, as does the stream's id.
struct Stream {
  std::deque<int16_t> queue;
  double step = 1;
  double frac = 0;
  float gain = 1;
  uint64_t generation = 0;
};

// kOpening: the device is being opened on a thread of its own; what is played meanwhile is queued
// and heard once it is open (or dropped by the null backend's clock when there is none).
enum class Mode { kOff, kOpening, kDevice, kNull, kCapture };

// Where both mutexes are needed, start_mutex is taken first. The capture file and its byte count
// are used without the inner mutex: the null thread has them between its start and its join, the
// Start/Stop side otherwise.
struct State {
  std::mutex start_mutex;  // Start/Stop; never held by the audio thread
  std::mutex mutex;        // everything below
  Mode mode = Mode::kOff;
  bool capture_requested = false;
  std::array<std::shared_ptr<const Pcm>, kMaxSounds> sounds;
  std::vector<Instance> playing;
  std::vector<std::unique_ptr<Stream>> streams;
  std::vector<float> mix;
  std::string capture_file;
  // VOCENTRA_SOUND_CAPTURE: what the null backend plays goes straight into this WAV file (written by
  // the null thread; opened before it starts, finished after it ended).
  std::FILE* capture = nullptr;
  uint64_t captured_bytes = 0;
  bool no_device_logged = false;
  std::atomic<uint64_t> written{0};
  std::unique_ptr<Device> device;
  std::thread null_thread;
  std::atomic<bool> null_quit{false};
  std::thread opener;
  std::condition_variable opened;  // mode left kOpening
};

// Never destroyed: the audio thread and the synthesizer's worker may still call in at exit.
State& S() {
  static State* s = new State;
  return *s;
}

uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Mixes frames of output into s.mix (mono, unclamped).
void MixLocked(State& s, size_t frames) {
  // Refilling the same vector reuses its memory, so the audio thread seldom has to allocate.
  s.mix.assign(frames, 0.0f);
  float* out = s.mix.data();
  for (auto& in : s.playing) {
    const auto& v = in.pcm->samples;
    for (size_t f = 0; f < frames; ++f) {
      // Linear interpolation between neighbours: at pos 2.25 the result is three quarters of
      // sample 2 and one quarter of sample 3. The last sample has no successor and is held.
      size_t i = static_cast<size_t>(in.pos);
      if (i >= v.size()) break;
      double frac = in.pos - static_cast<double>(i);
      float a = v[i];
      float b = i + 1 < v.size() ? v[i + 1] : a;
      out[f] += in.gain * static_cast<float>(a + (b - a) * frac);
      in.pos += in.pcm->step;
    }
  }
  // Runs after the loop because erasing inside it would invalidate the iteration. A sound with no
  // samples goes here on its first mix.
  std::erase_if(s.playing, [](const Instance& in) { return in.pos >= in.pcm->samples.size(); });
  for (auto& st : s.streams) {
    auto& q = st->queue;
    // A queue that runs dry leaves the remaining frames without this stream's part, and the stream
    // resumes when more is written.
    for (size_t f = 0; f < frames && !q.empty(); ++f) {
      float a = q[0];
      float b = q.size() > 1 ? q[1] : a;
      out[f] += st->gain * static_cast<float>(a + (b - a) * st->frac);
      st->frac += st->step;
      // Drops the samples that were passed. At step 0.5 each sample serves two frames; at step 2
      // two are dropped per frame.
      while (st->frac >= 1.0 && !q.empty()) {
        q.pop_front();
        st->frac -= 1.0;
      }
    }
    // A leftover fraction belongs to audio that has ended; the next piece starts exactly on its
    // first sample.
    if (q.empty()) st->frac = 0;
  }
}

// Rounds before limiting, so a sum of loud sounds such as 40000 becomes 32767 instead of wrapping
// to a negative value.
int16_t Clamp(float v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L)); }

void RenderToDevice(int16_t* out, size_t frames, int channels) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  MixLocked(s, frames);
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) out[f * channels + c] = Clamp(s.mix[f]);
}

void NullLoop() {
  auto& s = S();
  auto next = std::chrono::steady_clock::now();
  std::string chunk;
  while (!s.null_quit.load()) {
    chunk.clear();
    {
      std::lock_guard lock(s.mutex);
      MixLocked(s, kNullFrames);
      if (s.capture)
        for (float v : s.mix) {
          // The unsigned copy makes the shift well defined for negative samples: -2 becomes 0xFFFE
          // and is written as FE FF.
          const auto u = static_cast<uint16_t>(Clamp(v));
          chunk += static_cast<char>(u & 0xff);
          chunk += static_cast<char>(u >> 8);
        }
    }
    // Streamed, not kept: a whole set would otherwise sit in memory until the end.
    if (s.capture && !chunk.empty() && std::fwrite(chunk.data(), 1, chunk.size(), s.capture) == chunk.size())
      s.captured_bytes += chunk.size();
    // The null backend keeps the time a device would keep, so speech lasts as long as it sounds.
    next += std::chrono::milliseconds(1000 * kNullFrames / kOutputRate);
    // Sleeping until a running deadline, not for a fixed time, keeps mixing time from adding up as
    // drift. After a delay the loop catches up without sleeping.
    std::this_thread::sleep_until(next);
  }
}

void LogNoDeviceOnce(State& s, const std::string& why) {
  {
    std::lock_guard lock(s.mutex);
    if (s.no_device_logged) return;
    s.no_device_logged = true;
  }
  // Logged after the mutex is released, so the mixer does not wait for the log.
  core::DebugLog("add", "No audio output device, sounds and speech are not heard" +
                            (why.empty() ? std::string(".") : ": " + why));
}

void AppendLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// The 44-byte header of a mono 16-bit WAV file holding data_bytes of samples.
std::string WavHeader(uint64_t data_bytes) {
  // The RIFF size is the data size plus 36 header bytes, so the cap keeps that sum within 32 bits.
  const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(data_bytes, 0xFFFFFFFFu - 36));
  std::string w = "RIFF";
  AppendLe(w, 36 + data, 4);
  w += "WAVEfmt ";
  AppendLe(w, 16, 4);
  AppendLe(w, 1, 2);
  AppendLe(w, 1, 2);
  AppendLe(w, kOutputRate, 4);
  // Bytes per second: 44100 frames of 2 bytes make 88200.
  AppendLe(w, kOutputRate * 2, 4);
  AppendLe(w, 2, 2);
  AppendLe(w, 16, 2);
  w += "data";
  AppendLe(w, data, 4);
  return w;
}

void OpenCapture(State& s) {
  s.captured_bytes = 0;
  s.capture = std::fopen(s.capture_file.c_str(), "wb");
  // A header with zero sizes reserves the first 44 bytes; FinishCapture overwrites it with one of
  // the same length.
  const std::string header = WavHeader(0);
  if (s.capture && std::fwrite(header.data(), 1, header.size(), s.capture) != header.size()) {
    std::fclose(s.capture);
    s.capture = nullptr;
  }
  if (!s.capture) core::DebugLog("add", "The sound capture file cannot be written: " + s.capture_file);
}

// The sizes in the header, once the samples are all there.
void FinishCapture(State& s) {
  if (!s.capture) return;
  const std::string header = WavHeader(s.captured_bytes);
  if (std::fseek(s.capture, 0, SEEK_SET) == 0) std::fwrite(header.data(), 1, header.size(), s.capture);
  std::fclose(s.capture);
  s.capture = nullptr;
}

// The caller holds start_mutex but must not hold mutex: the opener, the device callback and the
// null thread all take it, so waiting for them would deadlock.
void StopLocked(State& s) {
  // Joined first, because the opener may still set the device or start the null thread that the
  // next steps take down.
  if (s.opener.joinable()) s.opener.join();
  s.device.reset();
  if (s.null_thread.joinable()) {
    s.null_quit.store(true);
    s.null_thread.join();
    // Reset so that a null thread started later does not quit at once.
    s.null_quit.store(false);
  }
  FinishCapture(s);
  {
    std::lock_guard lock(s.mutex);
    s.mode = Mode::kOff;
    s.playing.clear();
    // The streams themselves stay, so their ids, volumes and generations hold across a restart.
    for (auto& st : s.streams) st->queue.clear();
    s.capture_file.clear();
  }
}

}  // namespace

std::vector<OutputKind> OutputOrder(const std::vector<OutputKind>& compiled,
                                    const std::function<bool(OutputKind)>& plays_audio) {
  std::vector<OutputKind> out;
  for (OutputKind kind : {OutputKind::CoreAudio, OutputKind::SoundServer, OutputKind::Jack, OutputKind::Alsa,
                          OutputKind::Other}) {
    if (std::find(compiled.begin(), compiled.end(), kind) == compiled.end()) continue;
    if (kind == OutputKind::Jack && !(plays_audio && plays_audio(kind))) continue;
    out.push_back(kind);
  }
  return out;
}

std::unique_ptr<Device> OpenFirstOutput(const std::vector<OutputKind>& compiled,
                                        const std::function<bool(OutputKind)>& plays_audio,
                                        const std::function<std::unique_ptr<Device>(OutputKind)>& open) {
  // The order is asked for with a predicate that accepts everything, which keeps JACK in its
  // place; the real and slow question is put off until its turn in the loop.
  for (OutputKind kind : OutputOrder(compiled, [](OutputKind) { return true; })) {
    if (kind == OutputKind::Jack && !(plays_audio && plays_audio(kind))) continue;
    if (auto device = open(kind)) return device;
  }
  return nullptr;
}

bool ParseWav(std::string_view wav, std::vector<int16_t>& mono, int& sample_rate) {
  auto* p = reinterpret_cast<const unsigned char*>(wav.data());
  size_t n = wav.size();
  if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
  int channels = 0, bits = 0, format = 0;
  uint32_t rate = 0;
  const unsigned char* data = nullptr;
  size_t data_size = 0;
  for (size_t at = 12; at + 8 <= n;) {
    size_t size = Le32(p + at + 4);
    size_t body = at + 8;
    // A chunk may claim more bytes than the file holds. Only those present are used, so a cut-off
    // data chunk still plays as far as it goes.
    size_t avail = std::min(size, n - body);
    if (std::memcmp(p + at, "fmt ", 4) == 0 && avail >= 16) {
      format = Le16(p + body);
      channels = Le16(p + body + 2);
      rate = Le32(p + body + 4);
      bits = Le16(p + body + 14);
    } else if (std::memcmp(p + at, "data", 4) == 0 && !data) {
      data = p + body;
      data_size = avail;
    }
    if (size > n - body) break;
    // Chunks are padded to even length: a size of 5 moves on by 6. The break above keeps this sum
    // from overflowing.
    at = body + size + (size & 1);
  }
  if (format != 1 || bits != 16 || channels < 1 || channels > 2 || rate == 0 || rate > 384000 || !data)
    return false;
  // An incomplete last frame is dropped: 10 bytes of stereo give 2 frames.
  size_t frames = data_size / (2 * channels);
  mono.resize(frames);
  for (size_t f = 0; f < frames; ++f) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += static_cast<int16_t>(Le16(data + 2 * (f * channels + c)));
    // The sum is an int, so two channels at 30000 add up to 60000 and average to 30000 without
    // overflow.
    mono[f] = static_cast<int16_t>(sum / channels);
  }
  sample_rate = static_cast<int>(rate);
  return true;
}

bool Start() {
  auto& s = S();
  std::lock_guard start(s.start_mutex);
  {
    std::lock_guard lock(s.mutex);
    if (s.mode != Mode::kOff) return true;
    // A requested capture takes precedence over the environment variable and needs no thread,
    // since Render drives it.
    if (s.capture_requested) {
      s.mode = Mode::kCapture;
      return true;
    }
    const char* file = std::getenv("VOCENTRA_SOUND_CAPTURE");
    s.capture_file = file ? file : "";
  }
  if (s.capture_file.empty()) {
    // Opening a device waits for the sound system (and for JACK's answer whether it plays audio):
    // the start goes on meanwhile, its first sounds queued.
    {
      std::lock_guard lock(s.mutex);
      s.mode = Mode::kOpening;
    }
    s.opener = std::thread([&s] {
      std::string why;
      auto device = OpenDefaultDevice(kOutputRate, RenderToDevice, [&why](const char* m) { why = m; });
      // Must come before the lock below, as it takes the same mutex itself.
      if (!device) LogNoDeviceOnce(s, why);
      {
        std::lock_guard lock(s.mutex);
        s.device = std::move(device);
        s.mode = s.device ? Mode::kDevice : Mode::kNull;
        if (!s.device) s.null_thread = std::thread(NullLoop);
      }
      // Wakes UsingDevice, which waits until the opening is decided either way.
      s.opened.notify_all();
    });
    return true;
  }
  OpenCapture(s);
  {
    std::lock_guard lock(s.mutex);
    s.mode = Mode::kNull;
  }
  s.null_thread = std::thread(NullLoop);
  return true;
}

void PrepareStart() {
  auto& s = S();
  std::lock_guard start(s.start_mutex);
  {
    std::lock_guard lock(s.mutex);
    // Nothing to find out when the output already runs or capture is requested, since no device
    // will be opened by the next Start.
    if (s.mode != Mode::kOff || s.capture_requested) return;
  }
  const char* file = std::getenv("VOCENTRA_SOUND_CAPTURE");
  if (!file || !*file) StartOutputProbe();
}

void PrepareStartDone() { ReleaseOutputProbe(); }

void Stop() {
  auto& s = S();
  std::lock_guard start(s.start_mutex);
  StopLocked(s);
  FinishOutputProbe();  // its JACK client is closed before the program ends
}

bool UsingDevice() {
  auto& s = S();
  std::unique_lock lock(s.mutex);
  // Blocks while the device is being opened, so the answer is final and not merely "not yet".
  s.opened.wait(lock, [&s] { return s.mode != Mode::kOpening; });
  return s.mode == Mode::kDevice;
}

bool LoadSound(int number, std::string_view wav) {
  if (number < 0 || number >= kMaxSounds) return false;
  auto pcm = std::make_shared<Pcm>();
  int rate = 0;
  if (!ParseWav(wav, pcm->samples, rate)) return false;
  // Source samples per output frame: a 22050 Hz file gives 0.5, so each sample spans two frames.
  pcm->step = static_cast<double>(rate) / kOutputRate;
  auto& s = S();
  std::lock_guard lock(s.mutex);
  // Replacing a loaded sound affects later plays; instances already sounding finish with the old
  // samples.
  s.sounds[number] = std::move(pcm);
  return true;
}

void FreeSound(int number) {
  if (number < 0 || number >= kMaxSounds) return;
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.sounds[number].reset();
}

bool PlaySound(int number, int volume) {
  if (number < 0 || number >= kMaxSounds) return false;
  auto& s = S();
  std::lock_guard lock(s.mutex);
  // Checked before the mode, so a missing sound is reported even while the output is off.
  if (!s.sounds[number]) return false;
  if (s.mode == Mode::kOff) return true;  // silently nothing, like a closed output
  s.playing.push_back({s.sounds[number], 0.0, static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f});
  return true;
}

bool LoadCueSounds() {
  static constexpr const char* kCues[] = {"sounds/AlertSoundA.wav", "sounds/AlertSoundB.wav"};
  bool all = true;
  for (int n = 0; n < 2; ++n) {
    auto file = core::EmbeddedFile(kCues[n]);
    // all stands last so that the second sound is still loaded when the first one fails.
    all = file && LoadSound(n, *file) && all;
  }
  return all;
}

void PlayCueSound(int n) {
  if (n == 0 || n == 1) PlaySound(n, 100);
}

int OpenStream(int sample_rate) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  auto st = std::make_unique<Stream>();
  st->step = static_cast<double>(std::max(sample_rate, 1)) / kOutputRate;
  s.streams.push_back(std::move(st));
  // The id is the index. Streams are added but not removed, so ids stay valid.
  return static_cast<int>(s.streams.size()) - 1;
}

uint64_t CutStream(int id) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (id < 0 || id >= static_cast<int>(s.streams.size())) return 0;
  auto& st = *s.streams[id];
  st.queue.clear();
  st.frac = 0;
  // The writer must pass this new number on; the first cut returns 1. Clearing and counting under
  // one lock leaves no gap for a late piece.
  return ++st.generation;
}

void WriteStream(int id, uint64_t generation, const int16_t* samples, size_t count) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (id < 0 || id >= static_cast<int>(s.streams.size()) || s.mode == Mode::kOff) return;
  auto& st = *s.streams[id];
  // Compared under the mixer's lock, so a piece from before a cut cannot slip in after it.
  if (st.generation != generation) return;
  st.queue.insert(st.queue.end(), samples, samples + count);
  s.written.fetch_add(count);
}

bool StreamPlaying(int id) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  // Reports queued samples, not what the device has yet to play from its own buffer.
  return id >= 0 && id < static_cast<int>(s.streams.size()) && !s.streams[id]->queue.empty();
}

void SetStreamVolume(int id, float volume) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (id >= 0 && id < static_cast<int>(s.streams.size()))
    s.streams[id]->gain = std::clamp(volume, 0.0f, 1.0f);
}

void UseCaptureBackend(bool capture) {
  auto& s = S();
  std::lock_guard start(s.start_mutex);
  // Returns with mutex free, so it can be taken again below to change the mode.
  StopLocked(s);
  std::lock_guard lock(s.mutex);
  for (auto& snd : s.sounds) snd.reset();
  s.capture_requested = capture;
  if (capture) s.mode = Mode::kCapture;
}

std::vector<int16_t> Render(size_t frames) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  // In other modes a callback or thread drives the mixer, and mixing here would take frames away
  // from it.
  if (s.mode != Mode::kCapture) return {};
  MixLocked(s, frames);
  std::vector<int16_t> out(frames);
  for (size_t f = 0; f < frames; ++f) out[f] = Clamp(s.mix[f]);
  return out;
}

uint64_t StreamSamplesWritten() { return S().written.load(); }

}  // namespace vc::platform::sound
