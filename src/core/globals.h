#pragma once
// Program-wide values that several libraries read and write: the program's identity, the values
// stored in its preferences, and the connection state. The main thread and the MIDI thread both
// use them: numbers are atomics, texts are guarded.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vc::core {

inline constexpr const char* kProgramTitle = "Kestrovan VDJ Vocentra ";  // with its trailing blank
extern const char* const kVersionText;                                   // cmake/Version.cmake
extern const int32_t kVersionNumber;
inline constexpr const char* kUpdateProductId = "qantormacos64";
inline constexpr const char* kPathSep = "/";

// A text read and written from both threads.
class GuardedText {
 public:
  explicit GuardedText(std::string initial = "") : value_(std::move(initial)) {}
  std::string Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return value_;
  }
  void Set(std::string v) {
    std::lock_guard<std::mutex> lock(mutex_);
    value_ = std::move(v);
  }

 private:
  mutable std::mutex mutex_;
  std::string value_;
};

// One quick-select slot: the keys that select it, its preference id and the chosen page or bank.
struct QuickSelectSlot {
  std::string windowsKey;
  std::string macKey;
  std::string id;
  std::string value;
};

class GuardedSlots {
 public:
  std::vector<QuickSelectSlot> Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_;
  }
  void Set(std::vector<QuickSelectSlot> s) {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_ = std::move(s);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<QuickSelectSlot> slots_;
};

struct Globals {
  Globals();  // every stored value at its default

  // Identity.
  GuardedText VersionString{kVersionText};  // " (Test Version)" appended in the translators' test mode

  // Stored preferences; their keys and first-start values are the table of core/stored_values.h.
  GuardedText LanguageID;
  GuardedText AudioDeviceName;
  std::atomic<int32_t> AudioDeviceIndex{-2};  // not stored: looked up again at every start
  std::atomic<int32_t> AutoVolume, AutoCrossfade, AutoBpm, AutoEq, AutoLoops;
  std::atomic<int32_t> WarningNotifications, AutoAnnounceParam;
  std::atomic<int32_t> LastVersion;
  std::atomic<int64_t> TotalConnectedSeconds;
  std::atomic<int32_t> ConnectCount;
  std::atomic<int32_t> AdminMode;
  std::atomic<int32_t> TestModeUntil;  // seconds since 1970 in local time; 0 = off
  GuardedText BrowserTags;
  GuardedText TalkoverLevel, TalkoverTime;
  // Mirrors of VirtualDJ script variables (ScriptMirrors()).
  GuardedText swdeckselect, micmode, numrowmode, numpadmode, metronome, altnavmode, harmonickeymode;
  GuardedSlots QuickSelectPadPages, QuickSelectSamplerBanks;
  // One-time hints: 1 while the hint is still due.
  std::atomic<int32_t> SWSpeechOptionsWindowHelp, SWSpeechOptionsValueWindowHelp;
  std::atomic<int32_t> SWFirstLanguageText, SWWebMessage, SWTagBrowserMessage, SWSpeechHandler;
  GuardedText WebMessageString;

  // Connection and run state.
  std::atomic<int64_t> ConnectTimeMs{0};  // when the program last started VirtualDJ
  std::atomic<int> MidiDataReceived{0};
  std::atomic<int> VDJConnected{0};
  std::atomic<int> RestoredFlag{0};
};

// The one instance.
Globals& G();
// Back to the start values (tests).
void ResetGlobals();

}  // namespace vc::core
