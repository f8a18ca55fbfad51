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
inline constexpr const char* kVersionText = "220621";
inline constexpr int32_t kVersionNumber = 2206212;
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
  // Identity.
  GuardedText VersionString{kVersionText};  // " (Test Version)" appended in the translators' test mode

  // Stored preferences (defaults as a first start gives them).
  GuardedText LanguageID{"en"};
  GuardedText AudioDeviceName{"--Nothing--"};
  std::atomic<int32_t> AudioDeviceIndex{-2};
  std::atomic<int> AutoVolume{0}, AutoCrossfade{0}, AutoBpm{0}, AutoEq{0}, AutoLoops{1};
  std::atomic<int> WarningNotifications{1}, AutoAnnounceParam{1};
  std::atomic<int32_t> LastVersion{kVersionNumber};
  std::atomic<int64_t> TotalConnectedSeconds{0};
  std::atomic<int32_t> ConnectCount{0};
  std::atomic<int32_t> AdminMode{0};
  std::atomic<int32_t> TestModeUntil{0};  // seconds since 1970 in local time; 0 = off
  GuardedText BrowserTags{"<TY><TI><AR><BP><LE><YR>"};
  GuardedText TalkoverLevel{"30"}, TalkoverTime{"400"};
  // Mirrors of VirtualDJ script variables.
  GuardedText swdeckselect{"0"}, micmode{"0"}, numrowmode{"0"}, numpadmode{"0"}, metronome{"0"},
      altnavmode{"0"}, harmonickeymode{"0"};
  GuardedSlots QuickSelectPadPages, QuickSelectSamplerBanks;
  // One-time hints: 1 while the hint is still due.
  std::atomic<int> SWSpeechOptionsWindowHelp{1}, SWSpeechOptionsValueWindowHelp{1};
  std::atomic<int32_t> SWFirstLanguageText{1}, SWWebMessage{1}, SWTagBrowserMessage{1}, SWSpeechHandler{1};
  GuardedText WebMessageString{""};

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
