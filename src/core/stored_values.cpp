/*
 * Builds the one table that ties each preference to its place in the file, its Globals member, its
 * default and its kind. The table is put together on first use from a fixed list, the script
 * mirrors in their stored order, and the closing rows. The Globals constructor then walks the same
 * table to set its defaults, so a new row with a number or text field needs no separate initial
 * value. The mirrors keep a second table with an order of its own, and rows refer to it by name.
 */
#include "core/stored_values.h"

#include <vector>

namespace vc::core {
namespace {

using G = Globals;
using K = StoredKind;
using S = SpeechValue;

// The order here is what ScriptMirrors hands to its callers, while the file order comes from
// kMirrorsStoredOrder. A new mirror needs a line in both lists, or it is never stored.
const ScriptMirror kMirrors[] = {
    {"swdeckselect", &G::swdeckselect, true},
    {"numrowmode", &G::numrowmode, true},
    {"numpadmode", &G::numpadmode, true},
    {"micmode", &G::micmode, true},
    {"metronome", &G::metronome, true},
    {"altnavmode", &G::altnavmode, false},
    {"harmonickeymode", &G::harmonickeymode, false},
};

// The stored file has micmode second among the mirrors, as earlier versions wrote it.
constexpr const char* kMirrorsStoredOrder[] = {"swdeckselect", "micmode",    "numrowmode",     "numpadmode",
                                               "metronome",    "altnavmode", "harmonickeymode"};

std::vector<StoredValue> MakeTable() {
  // The speech rows leave the field empty, since no Globals member backs them; their last column
  // names the value instead. LastVersion defaults to the running build's number, so without a
  // stored value the build does not count as newer.
  std::vector<StoredValue> t = {
      {"Speech", "SpeechHandler", {}, "internal", K::kSpeech, S::kHandler},
      {"Speech", "Braille", {}, 0, K::kSpeech, S::kBraille},
      {"Speech", "Voice", {}, "", K::kSpeech, S::kVoice},
      {"Speech", "Rate", {}, 10, K::kSpeech, S::kRate},
      {"Speech", "Pitch", {}, 0, K::kSpeech, S::kPitch},
      {"Speech", "Volume", {}, 100, K::kSpeech, S::kVolume},
      {"Speech", "LessVerbosity", {}, 0, K::kSpeech, S::kLessVerbosity},
      {"Speech", "LanguageID", &G::LanguageID, "en", K::kText},
      {"Audio", "AudioDevice", &G::AudioDeviceName, "--Nothing--", K::kOldText},
      {"VDJ Store", "AutoVolume", &G::AutoVolume, 0, K::kNumber8},
      {"VDJ Store", "AutoCrossfade", &G::AutoCrossfade, 0, K::kNumber8},
      {"VDJ Store", "AutoBpm", &G::AutoBpm, 0, K::kNumber8},
      {"VDJ Store", "AutoEq", &G::AutoEq, 0, K::kNumber8},
      {"VDJ Store", "AutoLoops", &G::AutoLoops, 1, K::kNumber8},
      {"VDJ Store", "WarningNotifications", &G::WarningNotifications, 1, K::kNumber8},
      {"VDJ Store", "AutoAnnounceParam", &G::AutoAnnounceParam, 1, K::kNumber8},
      {"VDJ Store", "LastVersion", &G::LastVersion, kVersionNumber, K::kVersion},
      {"VDJ Store", "TVDJCT", &G::TotalConnectedSeconds, 0, K::kNumber64},
      {"VDJ Store", "TVDJTR", &G::ConnectCount, 0, K::kNumber32},
      {"VDJ Store", "AdminMode", &G::AdminMode, 0, K::kFlag},
      {"VDJ Store", "TM", &G::TestModeUntil, 0, K::kUntil},
      {"VDJ Store", "BrowserTags", &G::BrowserTags, "<TY><TI><AR><BP><LE><YR>", K::kText},
      {"VDJ Store", "TalkoverLevel", &G::TalkoverLevel, "30", K::kText},
      {"VDJ Store", "TalkoverTime", &G::TalkoverTime, "400", K::kText},
  };
  // The lookup result is used without a null check, so each name in kMirrorsStoredOrder must also
  // stand in kMirrors.
  for (const char* name : kMirrorsStoredOrder)
    t.push_back({"VDJ Store", name, FindScriptMirror(name)->value, "0", K::kText});
  for (const StoredValue& v : {
           StoredValue{"QuickSelectPadPages", nullptr, &G::QuickSelectPadPages, {}, K::kSlots},
           StoredValue{"QuickSelectSamplerBanks", nullptr, &G::QuickSelectSamplerBanks, {}, K::kSlots},
           StoredValue{"DontSpeak", "SWSpeechOptionsWindowHelp", &G::SWSpeechOptionsWindowHelp, 1,
                       K::kNumber8},
           StoredValue{"DontSpeak", "SWSpeechOptionsValueWindowHelp", &G::SWSpeechOptionsValueWindowHelp, 1,
                       K::kNumber8},
           StoredValue{"DontSpeak", "SWFirstLanguageText", &G::SWFirstLanguageText, 1, K::kNumber32},
           StoredValue{"DontSpeak", "SWWebMessage", &G::SWWebMessage, 1, K::kHint},
           StoredValue{"DontSpeak", "SWTagBrowserMessage", &G::SWTagBrowserMessage, 1, K::kHint},
           StoredValue{"DontSpeak", "SWSpeechHandler", &G::SWSpeechHandler, 1, K::kHint},
           StoredValue{"DontSpeak", "WebMessageString", &G::WebMessageString, "", K::kMessage},
       })
    t.push_back(v);
  return t;
}

}  // namespace

std::span<const StoredValue> StoredValues() {
  // Built on the first call, so a Globals object constructed during static initialization still
  // finds the table filled. It never changes afterwards, which keeps the returned span valid.
  static const std::vector<StoredValue> table = MakeTable();
  return table;
}

std::span<const ScriptMirror> ScriptMirrors() { return kMirrors; }

const ScriptMirror* FindScriptMirror(std::string_view name) {
  for (const ScriptMirror& m : kMirrors)
    if (name == m.name) return &m;
  return nullptr;
}

// The first-start values: every stored value at its default.
Globals::Globals() {
  for (const StoredValue& v : StoredValues()) {
    // The field's pointer type picks the branch. Speech rows and slot rows match none of the
    // three, so the constructor's loop leaves them alone.
    if (auto f32 = std::get_if<std::atomic<int32_t> Globals::*>(&v.field))
      this->** f32 = static_cast<int32_t>(v.def.number);
    else if (auto f64 = std::get_if<std::atomic<int64_t> Globals::*>(&v.field))
      this->** f64 = v.def.number;
    else if (auto t = std::get_if<GuardedText Globals::*>(&v.field))
      (this->**t).Set(v.def.text);
  }
}

}  // namespace vc::core
