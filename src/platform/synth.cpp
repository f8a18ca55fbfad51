/*
 * Keeps the process's one synthesizer behind a mutex and forwards speech calls to whichever engine
 * is installed. The Use functions choose between system, recording and no engine; Create builds an
 * engine only for the system choice. While no engine exists, setters do nothing and queries return
 * zero, false or a fallback voice list. The recording engine writes to a log kept outside it, so
 * the log outlives the engine.
 */
#include "platform/synth.h"

#include <charconv>
#include <memory>
#include <mutex>

#include "platform/synth_engine.h"

namespace vc::platform::synth {
namespace {

std::string Shortest(float v) {
  // Without a precision, to_chars gives the shortest digits that parse back to the same float:
  // 175.0f becomes "175", 0.5f becomes "0.5". It writes no terminating NUL, so the string ends at
  // r.ptr.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

struct Recording {
  std::vector<std::string> texts;
  std::vector<std::string> calls;
};

class RecordingEngine : public Engine {
 public:
  RecordingEngine(std::vector<std::string> voices, float rate, Recording* rec)
      : voices_(std::move(voices)), rate_(rate), rec_(rec) {}
  std::vector<std::string> Voices() override { return voices_; }
  bool SetVoice(const std::string& id) override {
    // Logged before the lookup, so a request for an unlisted voice is recorded too, although it
    // returns false.
    rec_->calls.push_back("voice:" + id);
    for (const auto& v : voices_)
      if (v == id) return true;
    return false;
  }
  void SetRate(float wpm) override {
    rec_->calls.push_back("rate:" + Shortest(wpm));
    rate_ = wpm;
  }
  float Rate() override { return rate_; }
  void SetVolume(float v) override {
    rec_->calls.push_back("volume:" + Shortest(v));
    volume_ = v;
  }
  float Volume() override { return volume_; }
  void StartSpeaking(std::string_view text) override {
    rec_->texts.emplace_back(text);
    rec_->calls.push_back("speak:" + std::string(text));
    // Only spaces count as blank here: "" and " " end the speaking state, while "\t" starts it.
    speaking_ = text.find_first_not_of(' ') != std::string_view::npos;
  }
  bool IsSpeaking() override { return speaking_; }

 private:
  std::vector<std::string> voices_;
  float rate_;
  float volume_ = 1.0f;
  bool speaking_ = false;
  Recording* rec_;
};

enum class Kind { kSystem, kRecording, kNone };

struct State {
  std::mutex mutex;
  Kind kind = Kind::kSystem;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> none_voices;
  Recording recording;
};

// Never destroyed: the synthesizer lives until the process ends, and the MIDI thread may still
// speak while the main thread runs the exit handlers.
State& S() {
  static State* s = new State;
  return *s;
}

}  // namespace

bool Create() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  // With kNone nothing is made and the result is false; a recording engine is already in place and
  // gives true.
  if (!s.engine && s.kind == Kind::kSystem) s.engine = CreateSystemEngine();
  return s.engine != nullptr;
}

std::vector<std::string> AvailableVoices() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (s.engine) return s.engine->Voices();
  if (s.kind == Kind::kNone) return s.none_voices;
  return SystemVoices();
}

bool SetVoice(const std::string& identifier) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.engine && s.engine->SetVoice(identifier);
}

void SetRate(float words_per_minute) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (s.engine) s.engine->SetRate(words_per_minute);
}

float Rate() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.engine ? s.engine->Rate() : 0.0f;
}

void SetVolume(float volume) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (s.engine) s.engine->SetVolume(volume);
}

float Volume() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.engine ? s.engine->Volume() : 0.0f;
}

bool StartSpeaking(std::string_view text) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (!s.engine) return false;
  s.engine->StartSpeaking(text);
  return true;
}

bool IsSpeaking() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.engine && s.engine->IsSpeaking();
}

bool IsSynthesizing() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.engine && s.engine->IsSynthesizing();
}

void UseRecordingEngine(std::vector<std::string> voices, float own_rate) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.kind = Kind::kRecording;
  s.recording = {};
  // The engine keeps a plain pointer to the log inside State, which is never freed, so the pointer
  // cannot dangle.
  s.engine = std::make_unique<RecordingEngine>(std::move(voices), own_rate, &s.recording);
}

void UseNoEngine(std::vector<std::string> voices) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.kind = Kind::kNone;
  s.none_voices = std::move(voices);
  // The recording is not touched, so texts spoken before the switch can still be read.
  s.engine.reset();
}

void UseSystemEngine() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.kind = Kind::kSystem;
  s.engine.reset();
}

std::vector<std::string> SpokenTexts() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.recording.texts;
}

std::vector<std::string> RecordedCalls() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.recording.calls;
}

void ClearRecording() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  // Assigned in place: a recording engine's pointer stays valid and its later calls go into the
  // emptied lists.
  s.recording = {};
}

}  // namespace vc::platform::synth
