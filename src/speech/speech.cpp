#include "speech/speech.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>

#include "core/helpers.h"
#include "platform/clock.h"
#include "platform/synth.h"

namespace vc::speech {
namespace {

constexpr int32_t kRateSteps = 21;

// VOCENTRA_SPEECH_LOG's lines reach the file through a thread of its own: the caller only appends
// to a buffer, and the thread writes whatever gathered within a millisecond in one write (whole
// lines, in order), so a reader sees each line a moment after its text was handed over. Whatever
// is still buffered is written when the log closes and at exit.
class LogWriter {
 public:
  // Opens path for appending; false when it cannot be opened.
  bool Open(const char* path) {
    std::lock_guard lock(mutex_);
    fd_ = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    if (!thread_.joinable()) {
      thread_ = std::thread([this] { Run(); });
      std::atexit([] { Writer().WriteThrough(); });
    }
    return true;
  }
  void Add(std::string_view line) {
    bool wake;
    {
      std::lock_guard lock(mutex_);
      if (through_) {
        WriteAll(fd_, line);
        return;
      }
      wake = pending_.empty() && waiting_;
      pending_ += line;
    }
    if (wake) work_.notify_one();
  }
  // At exit: what is buffered is written, and every later line (the MIDI thread may still speak
  // while the exit handlers run) is written at once.
  void WriteThrough() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !in_flight_; });
    through_ = true;
    if (fd_ >= 0) WriteAll(fd_, pending_);
    pending_.clear();
  }
  // Writes what is buffered and closes the file.
  void Close() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !in_flight_; });
    if (fd_ < 0) return;
    WriteAll(fd_, pending_);
    pending_.clear();
    close(fd_);
    fd_ = -1;
  }
  static LogWriter& Writer() {
    static LogWriter* w = new LogWriter;  // never destroyed: its thread runs until the process ends
    return *w;
  }

 private:
  static void WriteAll(int fd, std::string_view text) {
    while (fd >= 0 && !text.empty()) {
      ssize_t n = write(fd, text.data(), text.size());
      if (n <= 0) return;
      text.remove_prefix(static_cast<size_t>(n));
    }
  }
  void Run() {
    std::string batch;
    std::unique_lock lock(mutex_);
    for (;;) {
      waiting_ = true;
      work_.wait(lock, [this] { return !pending_.empty() && fd_ >= 0; });
      waiting_ = false;
      // Lines come in bursts (a cut and its text, a message after a message): gathering them for
      // a moment spares the callers a wake-up each and the file a write each.
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      lock.lock();
      if (fd_ < 0) continue;
      batch.swap(pending_);
      const int fd = fd_;
      in_flight_ = true;
      lock.unlock();
      WriteAll(fd, batch);
      batch.clear();
      lock.lock();
      in_flight_ = false;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_, done_;
  std::string pending_;
  int fd_ = -1;
  bool waiting_ = false;
  bool through_ = false;    // past exit: lines are written as they come
  bool in_flight_ = false;  // the thread writes a batch to fd_, which stays open until it is done
  std::thread thread_;
};

// The layer's globals; one instance for the program, guarded by mutex.
struct SpeechState {
  std::mutex mutex;
  std::array<float, kRateSteps> SpeechRateTable{};
  std::vector<std::string> VoiceNames;
  int32_t VoiceCount = 0;
  int32_t VoiceIndex = 0;
  std::string VoiceName;
  int32_t RateIndex = 5;
  int32_t SpeechVolume = 100;
  int32_t SpeechPitch = 0;
  bool LessVerbosity = false;
  bool BrailleFlag = false;
  std::string SpeechHandler = "Internal";
  bool SpeechEnabled = true;
  std::string PendingSpeech;
  int64_t NoInterruptUntil = 0;
  // VOCENTRA_SPEECH_LOG: the transcript that end-to-end tests read.
  bool log_checked = false;
  bool log_open = false;
  std::string log_line;  // reused, so a line costs no allocation
};

// Never destroyed, so a text spoken on the MIDI thread during exit finds the layer intact.
SpeechState& S() {
  static SpeechState* s = new SpeechState;
  return *s;
}

void ResetLocked(SpeechState& s) {
  for (int32_t i = 0; i < kRateSteps; ++i) s.SpeechRateTable[i] = 90.0f + 20.0f * static_cast<float>(i);
  s.VoiceNames.assign(2, "");
  s.VoiceCount = 0;
  s.VoiceIndex = 0;
  s.VoiceName.clear();
  s.RateIndex = 5;
  s.SpeechVolume = 100;
  s.SpeechPitch = 0;
  s.LessVerbosity = false;
  s.BrailleFlag = false;
  s.SpeechHandler = "Internal";
  s.SpeechEnabled = true;
  s.PendingSpeech.clear();
  s.NoInterruptUntil = 0;
  if (s.log_open) LogWriter::Writer().Close();
  s.log_open = false;
  s.log_checked = false;
}

SpeechState& Init() {
  static std::once_flag once;
  std::call_once(once, [] { ResetLocked(S()); });
  return S();
}

void AppendJsonString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void AppendNumber(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// cut: the text before was still sounding, so this one cut it off. A secret goes into the log as
// its length only.
void LogHandedText(SpeechState& s, std::string_view text, bool cut, bool secret) {
  if (!s.log_checked) {
    s.log_checked = true;
    const char* path = std::getenv("VOCENTRA_SPEECH_LOG");
    if (path && *path) s.log_open = LogWriter::Writer().Open(path);
  }
  if (!s.log_open) return;
  std::string& line = s.log_line;
  line.assign("{\"ms\": ");
  AppendNumber(line, platform::clock::NowMs());
  line += ", \"us\": ";
  AppendNumber(line, platform::clock::MonotonicUs());
  line += ", \"text\": ";
  AppendJsonString(line, secret ? std::string_view("********") : text);
  if (secret) {
    line += ", \"secret_length\": ";
    AppendNumber(line, static_cast<int64_t>(text.size()));
  }
  if (cut) line += ", \"cut\": true";
  line += "}\n";
  LogWriter::Writer().Add(line);
}

// Hands a text to the synthesizer (which stops what it was saying).
void Hand(SpeechState& s, std::string_view text, bool secret = false) {
  const bool cut = (s.log_open || !s.log_checked) && platform::synth::IsSpeaking();
  if (platform::synth::StartSpeaking(text)) LogHandedText(s, text, cut, secret);
}

bool SetRateLocked(SpeechState& s, int64_t index) {
  if (index < 0 || index >= kRateSteps) return false;
  platform::synth::SetRate(s.SpeechRateTable[index]);
  s.RateIndex = static_cast<int32_t>(index);
  return true;
}

bool SetVolumeLocked(SpeechState& s, int64_t percent) {
  if (percent < 0 || percent > 100) return false;
  platform::synth::SetVolume(static_cast<float>(static_cast<double>(percent) / 100.0));
  s.SpeechVolume = static_cast<int32_t>(percent);
  return true;
}

}  // namespace

void SetSpeechDefaults() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  ResetLocked(s);
}

bool InitSpeech() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  bool created = platform::synth::Create();
  std::vector<std::string> voices = platform::synth::AvailableVoices();
  if (voices.empty()) return false;
  s.VoiceCount = static_cast<int32_t>(voices.size());
  s.VoiceNames = std::move(voices);
  return created;
}

bool SetSpeechVoice(std::string_view identifier) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  if (identifier.empty()) return false;
  for (int32_t i = 0; i < s.VoiceCount; ++i) {
    if (s.VoiceNames[i] != identifier) continue;
    s.VoiceIndex = i;
    s.VoiceName = identifier;
    return platform::synth::SetVoice(s.VoiceName);
  }
  return false;
}

std::vector<std::string> GetVoiceNames() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return {s.VoiceNames.begin(), s.VoiceNames.begin() + s.VoiceCount};
}

int32_t GetVoiceIndex() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return s.VoiceIndex;
}

std::string GetVoiceName() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return s.VoiceName;
}

void CloseSpeech() {}

void FlushSpeechLog() { LogWriter::Writer().WriteThrough(); }

namespace {
// Collected texts that no spoken text follows for a while (connect after connect) would grow into
// one endless utterance: the oldest go, at a word start where there is one, never inside a UTF-8
// character.
void KeepNewestPending(std::string& pending) {
  if (pending.size() <= kMaxPendingSpeech) return;
  std::size_t cut = pending.size() - kMaxPendingSpeech;
  while (cut < pending.size() && (static_cast<unsigned char>(pending[cut]) & 0xC0) == 0x80) ++cut;
  const std::size_t blank = pending.find(' ', cut);
  if (blank != std::string::npos && blank + 1 < pending.size() && blank - cut < 40) cut = blank + 1;
  pending.erase(0, cut);
}
}  // namespace

void Speak(std::string_view text, std::string_view mode) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  if (core::EqualsNoCase(mode, "waitfornext")) {
    s.PendingSpeech += text;
    KeepNewestPending(s.PendingSpeech);
    return;
  }
  std::string say;
  if (!s.PendingSpeech.empty()) {
    say = std::move(s.PendingSpeech);
    s.PendingSpeech.clear();
    say += text;
    text = say;
  }
  if (s.SpeechEnabled) Hand(s, text);
}

void SpeakSecret(std::string_view text) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  // Collected texts are spoken before it, as by Speak, and logged with it as a secret.
  std::string say = std::move(s.PendingSpeech);
  s.PendingSpeech.clear();
  say += text;
  if (s.SpeechEnabled) Hand(s, say, true);
}

void StopSpeech(bool force, int64_t hold_ms) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  if (hold_ms > 0) {
    int64_t now = platform::clock::NowMs();
    s.NoInterruptUntil = hold_ms > std::numeric_limits<int64_t>::max() - now
                             ? std::numeric_limits<int64_t>::max()
                             : now + hold_ms;
  }
  if (s.NoInterruptUntil > platform::clock::NowMs()) return;
  if (s.LessVerbosity && !force) return;
  Hand(s, " ");
}

bool IsSpeaking() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return platform::synth::IsSpeaking();
}

bool SetSpeechRate(int32_t index) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return SetRateLocked(s, index);
}

int32_t GetSpeechRate() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  float rate = platform::synth::Rate();
  for (int32_t i = 0; i < kRateSteps; ++i) {
    if (s.SpeechRateTable[i] == rate) {
      s.RateIndex = i;
      return i;
    }
  }
  return 0;
}

bool SpeechRateUp(int32_t step) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  if (s.RateIndex == kRateSteps - 1) return false;
  SetRateLocked(s, std::min<int64_t>(int64_t{s.RateIndex} + step, kRateSteps - 1));
  return true;
}

bool SpeechRateDown(int32_t step) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  if (s.RateIndex == 0) return false;
  SetRateLocked(s, std::max<int64_t>(int64_t{s.RateIndex} - step, 0));
  return true;
}

bool SetSpeechVolume(int32_t percent) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return SetVolumeLocked(s, percent);
}

int32_t GetSpeechVolume() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  // nearbyint rounds halves to the even number in the default rounding mode.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(platform::synth::Volume()) * 100.0));
}

bool SpeechVolumeUp(int32_t step) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  if (s.SpeechVolume == 100) return false;
  SetVolumeLocked(s, std::min<int64_t>(int64_t{s.SpeechVolume} + step, 100));
  return true;
}

bool SpeechVolumeDown(int32_t step) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  if (s.SpeechVolume == 0) return false;
  SetVolumeLocked(s, std::max<int64_t>(int64_t{s.SpeechVolume} - step, 0));
  return true;
}

void SetSpeechPitch(int32_t value) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  s.SpeechPitch = std::clamp(value, 0, 20) - 10;
}

int32_t GetSpeechPitch() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return s.SpeechPitch + 10;
}

void SetLessVerbosity(bool flag) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  s.LessVerbosity = flag;
}

bool GetLessVerbosity() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return s.LessVerbosity;
}

std::string GetSpeechHandlerName() { return "internal"; }

void SetSpeechHandler(std::string_view name) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  s.SpeechHandler.assign(name);
  for (char& c : s.SpeechHandler)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string GetSpeechHandler() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return s.SpeechHandler;
}

bool GetBraille() { return false; }

void SetBraille(bool flag) {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  s.BrailleFlag = flag;
}

bool GetBrailleFlag() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return s.BrailleFlag;
}

bool ListSpeechAudioDevices() { return false; }

std::string GetPendingSpeech() {
  auto& s = Init();
  std::lock_guard lock(s.mutex);
  return s.PendingSpeech;
}

}  // namespace vc::speech
