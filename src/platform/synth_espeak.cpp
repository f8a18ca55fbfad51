// The synthesizer on Linux: espeak-ng synthesizes into memory on a worker thread (espeak-ng is not
// thread-safe, so only that thread calls it after creation), and the audio is played through
// platform/sound. A new text cuts the stream at once; the synthesis of the old one is abandoned.
// espeak-ng starts every utterance with tens of milliseconds of zero samples (more at slow rates):
// those are dropped, so a text sounds as soon as it is handed over. Nothing after the first
// non-zero sample is touched.
#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/leading_silence.h"
#include "platform/sound.h"
#include "platform/synth_engine.h"

namespace vc::platform::synth {
namespace {

// Pieces handed to the sound output: small, so the first one arrives soon after a Speak.
constexpr int kBufferMs = 20;

// A voice's languages with their priority (lower is better): a priority byte, the language, NUL.
std::vector<std::pair<std::string, int>> Languages(const espeak_VOICE* v) {
  std::vector<std::pair<std::string, int>> out;
  for (const char* p = v->languages; p && *p;) {
    std::string lang(p + 1);
    out.emplace_back(lang, static_cast<unsigned char>(*p));
    p += 2 + lang.size();
  }
  return out;
}

// The user's language from the locale ("de_DE.UTF-8" gives "de-de" and "de"); English otherwise.
std::vector<std::string> PreferredLanguages() {
  const char* env = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    env = std::getenv(name);
    if (env && *env) break;
  }
  std::string loc = env ? env : "";
  loc = loc.substr(0, loc.find_first_of(".@"));
  for (char& c : loc) c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> out;
  if (loc.empty() || loc == "c" || loc == "posix") return {"en"};
  out.push_back(loc);
  if (auto dash = loc.find('-'); dash != std::string::npos) out.push_back(loc.substr(0, dash));
  out.push_back("en");
  return out;
}

// espeak-ng's voices by name, the one for the user's language first: the program starts with the
// first listed voice, and espeak-ng's own order (alphabetical) would start with Afrikaans.
std::vector<std::string> ListVoicesPreferredFirst() {
  std::vector<std::string> names;
  const espeak_VOICE** list = espeak_ListVoices(nullptr);
  auto wanted = PreferredLanguages();
  size_t preferred = SIZE_MAX;
  std::pair<size_t, int> best{wanted.size(), 0};  // (place in wanted, the voice's priority for it)
  for (size_t i = 0; list && list[i]; ++i) {
    if (!list[i]->name) continue;
    for (const auto& [lang, priority] : Languages(list[i])) {
      for (size_t r = 0; r < wanted.size(); ++r) {
        if (lang == wanted[r] && std::pair{r, priority} < best) {
          best = {r, priority};
          preferred = names.size();
        }
      }
    }
    names.emplace_back(list[i]->name);
  }
  if (preferred != SIZE_MAX && preferred > 0) {
    std::string first = names[preferred];
    names.erase(names.begin() + static_cast<std::ptrdiff_t>(preferred));
    names.insert(names.begin(), first);
  }
  return names;
}

class EspeakEngine : public Engine {
 public:
  EspeakEngine(int sample_rate, std::vector<std::string> voices)
      : voices_(std::move(voices)), stream_(sound::OpenStream(sample_rate)) {
    // espeak-ng stays initialized between engines: start each at espeak-ng's own rate.
    espeak_SetParameter(espeakRATE, espeakRATE_NORMAL, 0);
    rate_ = static_cast<float>(espeak_GetParameter(espeakRATE, 1));
    if (!voices_.empty()) {
      espeak_SetVoiceByName(voices_[0].c_str());
      voice_ = voices_[0];
    }
    espeak_SetSynthCallback(&EspeakEngine::Callback);
    worker_ = std::thread([this] { Run(); });
  }

  ~EspeakEngine() override {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
      current_gen_.fetch_add(1);  // abandons a running synthesis
    }
    cv_.notify_one();
    worker_.join();
    sound::CutStream(stream_);
    // espeak-ng stays initialized: espeak_Terminate hangs in synchronous mode.
  }

  std::vector<std::string> Voices() override { return voices_; }

  bool SetVoice(const std::string& identifier) override {
    for (const auto& v : voices_) {
      if (v != identifier) continue;
      std::lock_guard lock(mutex_);
      voice_ = identifier;
      return true;
    }
    return false;
  }

  void SetRate(float wpm) override {
    std::lock_guard lock(mutex_);
    rate_ = wpm;
  }
  float Rate() override {
    std::lock_guard lock(mutex_);
    return rate_;
  }
  void SetVolume(float volume) override {
    std::lock_guard lock(mutex_);
    volume_ = volume;
    sound::SetStreamVolume(stream_, volume);
  }
  float Volume() override {
    std::lock_guard lock(mutex_);
    return volume_;
  }

  void StartSpeaking(std::string_view text) override {
    // A blank only cuts: espeak-ng would make nothing but silence of it, and the worker would be
    // busy with that when the next text (which usually follows at once) arrives.
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    {
      std::lock_guard lock(mutex_);
      uint64_t gen = sound::CutStream(stream_);
      current_gen_.store(gen);
      if (blank) {
        next_.reset();
        busy_ = synthesizing_;
        return;
      }
      next_ = std::string(text);
      next_gen_ = gen;
      busy_ = true;
    }
    cv_.notify_one();
  }

  bool IsSpeaking() override {
    std::lock_guard lock(mutex_);
    return busy_ || sound::StreamPlaying(stream_);
  }

  bool IsSynthesizing() override {
    std::lock_guard lock(mutex_);
    return busy_;
  }

 private:
  static int Callback(short* wav, int samples, espeak_EVENT* events) {
    auto* self = static_cast<EspeakEngine*>(events ? events->user_data : nullptr);
    if (!self) return 1;
    if (self->current_gen_.load() != self->synth_gen_) return 1;  // a newer text: stop at once
    if (!wav || samples <= 0) return 0;
    const auto played =
        self->leading_silence_.Pass({reinterpret_cast<const int16_t*>(wav), static_cast<size_t>(samples)});
    if (!played.empty()) sound::WriteStream(self->stream_, self->synth_gen_, played.data(), played.size());
    return 0;
  }

  void Run() {
    std::string applied_voice = voice_;
    int applied_rate = -1;
    for (;;) {
      std::string text, voice;
      float rate;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return quit_ || next_.has_value(); });
        if (quit_) return;
        text = std::move(*next_);
        next_.reset();
        synth_gen_ = next_gen_;
        synthesizing_ = true;
        voice = voice_;
        rate = rate_;
      }
      if (voice != applied_voice && espeak_SetVoiceByName(voice.c_str()) == EE_OK) applied_voice = voice;
      int wpm = static_cast<int>(std::lround(rate));
      if (wpm != applied_rate) {
        espeak_SetParameter(espeakRATE, wpm, 0);
        applied_rate = wpm;
      }
      leading_silence_.Restart();
      espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, this);
      std::lock_guard lock(mutex_);
      synthesizing_ = false;
      if (!next_) busy_ = false;
    }
  }

  const std::vector<std::string> voices_;
  const int stream_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::string voice_;
  float rate_ = 175.0f;
  float volume_ = 1.0f;
  std::optional<std::string> next_;
  uint64_t next_gen_ = 0;
  bool busy_ = false;          // a text is waiting or being synthesized
  bool synthesizing_ = false;  // the worker is inside espeak_Synth
  bool quit_ = false;
  std::atomic<uint64_t> current_gen_{0};
  uint64_t synth_gen_ = 0;          // worker thread only
  LeadingSilence leading_silence_;  // worker thread only
  std::thread worker_;
};

}  // namespace

std::unique_ptr<Engine> CreateSystemEngine() {
  if (!sound::Start()) return nullptr;
  static const int rate =
      espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMs, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) return nullptr;
  return std::make_unique<EspeakEngine>(rate, ListVoicesPreferredFirst());
}

// espeak-ng lists its voices only once initialized, which is what creation does.
std::vector<std::string> SystemVoices() { return {}; }

}  // namespace vc::platform::synth
