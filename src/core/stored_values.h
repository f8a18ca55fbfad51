#pragma once
// The values kept in the stored preferences, each declared once: its group and key in the file,
// the program-wide value it fills, its default and how it is read and written. The preferences'
// reader and writer and the first-start defaults of Globals follow this table; the script-variable
// mirrors are a table of their own that the preferences, the keyboard maps and the VirtualDJ link
// share.
#include <atomic>
#include <cstdint>
#include <span>
#include <variant>

#include "core/globals.h"

namespace vc::core {

enum class StoredKind {
  kNumber8,   // std::atomic<int32_t>, kept in 8 bits
  kNumber32,  // std::atomic<int32_t>
  kNumber64,  // std::atomic<int64_t>
  kText,      // GuardedText
  kHint,      // a one-time hint (std::atomic<int32_t>, 1 while due): stored once it has been given
  kFlag,      // std::atomic<int32_t>: stored as 1 while not 0, else left out
  kVersion,   // std::atomic<int32_t>: read with its default; the running build's number is stored
  kUntil,     // std::atomic<int32_t>, a local time in seconds: a past time reads as 0, and it is
              // stored only while it lies ahead
  kMessage,   // GuardedText: stored only while it holds two characters or more
  kOldText,   // GuardedText read from older files, no longer written
  kSlots,     // GuardedSlots: one key per slot id, the slot's own value its default
  kSpeech,    // a value of the speech layer (see SpeechValue)
};

// The speech layer's stored values; the program's preferences read and write them through the
// speech layer's calls.
enum class SpeechValue { kNone, kHandler, kBraille, kVoice, kRate, kPitch, kVolume, kLessVerbosity };

using StoredField =
    std::variant<std::monostate, std::atomic<int32_t> Globals::*, std::atomic<int64_t> Globals::*,
                 GuardedText Globals::*, GuardedSlots Globals::*>;

struct StoredDefault {
  constexpr StoredDefault() = default;
  constexpr StoredDefault(int n) : number(n) {}
  constexpr StoredDefault(int64_t n) : number(n) {}
  constexpr StoredDefault(const char* t) : text(t) {}
  int64_t number = 0;
  const char* text = "";
};

struct StoredValue {
  const char* group;
  const char* key;  // nullptr for kSlots
  StoredField field;
  StoredDefault def;
  StoredKind kind;
  SpeechValue speech = SpeechValue::kNone;
};

// Every stored value in the order of the stored file.
std::span<const StoredValue> StoredValues();

// The mirrors of VirtualDJ script variables: the last value VirtualDJ reported for each.
struct ScriptMirror {
  const char* name;  // the script variable, also its preference key in "VDJ Store"
  GuardedText Globals::*value;
  bool seeds_command;  // its VirtualDJ command starts with the mirror's value (else empty)
};
// In the order of VirtualDJ's command table and of the keyboard map's start-up line.
std::span<const ScriptMirror> ScriptMirrors();
// The mirror of a script variable; nullptr for any other name.
const ScriptMirror* FindScriptMirror(std::string_view name);

}  // namespace vc::core
