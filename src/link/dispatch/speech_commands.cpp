// The keyboard maps' control texts (the SPEECHOUT display): at-sign commands, help keys between
// "%%" pairs and direct texts behind "#".
#include <atomic>

#include "announcer/announcer.h"
#include "core/helpers.h"
#include "link/dispatch/dispatch_internal.h"
#include "platform/clock.h"
#include "speech/speech.h"

namespace vc::link::detail {
namespace {

namespace clk = platform::clock;

// What a command speaks is spoken at once, past the mute and the hold, and nothing more is said
// for the message.
void SayNow(Call& call, const std::string& text) {
  speech::Speak(text, "");
  call.speech.clear();
  // FinalStep still runs after this and records the message, but speaks nothing more.
  call.header = kHandled;
}

// One on/off setting: the exact payload that flips it, its flag in Globals as a member pointer,
// and the language keys of the two confirmations. The member pointer lets one loop in FixedCommand
// serve every row.
struct SwitchCommand {
  std::string_view command;
  std::atomic<int> core::Globals::*flag;
  std::string_view on_key;
  std::string_view off_key;
};

constexpr SwitchCommand kSwitches[] = {
    {"@AutoVolume@", &core::Globals::AutoVolume, "LangAutoAnnounceVolumesEnabled",
     "LangAutoAnnounceVolumesOff"},
    {"@AutoLoops@", &core::Globals::AutoLoops, "LangAutoAnnounceLoopsEnabled", "LangAutoAnnounceLoopsOff"},
    {"@AutoEq@", &core::Globals::AutoEq, "LangAutoAnnounceEQEnabled", "LangAutoAnnounceEQOff"},
    {"@AutoBpm@", &core::Globals::AutoBpm, "LangAutoAnnounceTempoEnabled", "LangAutoAnnounceTempoOff"},
    {"@AutoParam@", &core::Globals::AutoAnnounceParam, "LangAutoAnnounceParamEnabled",
     "LangAutoAnnounceParamOff"},
    {"@WarningNotifications@", &core::Globals::WarningNotifications, "LangWarningNotificationsEnabled",
     "LangWarningNotificationsOff"},
    {"@AutoCrossfade@", &core::Globals::AutoCrossfade, "LangAutoAnnounceCrossfadesEnabled",
     "LangAutoAnnounceCrossfadesOff"},
};

// A rate or volume step: when the value moved, the main window shows it, current speech is cut
// and the confirmation is spoken; at a bound nothing happens.
void Step(Call& call, bool (*step)(int32_t), int32_t (*read)(), void (*show)(int, const std::string&),
          std::string_view label_key, std::string_view spoken_key) {
  if (!step(1)) return;
  // Read after the step, so the label shows the new value.
  const int value = read();
  show(value, call.Text(label_key) + ": " + std::to_string(value));
  if (speech::IsSpeaking()) speech::StopSpeech(false, 0);
  SayNow(call, call.Text(spoken_key));
}

// True when the payload is one of the fixed commands (handled here).
bool FixedCommand(Call& call) {
  const std::string& p = call.payload;
  if (p == "@OCR@" || p == "@AllPadPages@") return true;
  if (p == "@CopyFile@") {
    if (Contains(announcer::CurPanelTag(), "Songs") && announcer::OnlineOrPath().size() > 3)
      SayNow(call, "Sorry. This Function is not availble on MacOs Just Yet.");
    return true;
  }
  if (p == "@VDJVersion@") {
    // The version is the payload of an earlier message; "8.5.1" is spoken as "8 point 5 point 1".
    SayNow(call, "VDJ Version : " + ReplaceAll(S().VDJVersionText, ".", " point "));
    return true;
  }
  if (p == "@ShutUp@") {
    speech::StopSpeech(true, 0);
    return true;
  }
  if (p == "@SpeechRatePlus@") {
    Step(call, speech::SpeechRateUp, speech::GetSpeechRate, RateChanged, "LangRate",
         "LangSpeechRateIncreased");
    return true;
  }
  if (p == "@SpeechRateMinus@") {
    Step(call, speech::SpeechRateDown, speech::GetSpeechRate, RateChanged, "LangRate",
         "LangSpeechRateDecreased");
    return true;
  }
  if (p == "@SpeechVolumePlus@") {
    Step(call, speech::SpeechVolumeUp, speech::GetSpeechVolume, VolumeChanged, "LangVolume",
         "LangSpeechVolumeIncreased");
    return true;
  }
  if (p == "@SpeechVolumeMinus@") {
    Step(call, speech::SpeechVolumeDown, speech::GetSpeechVolume, VolumeChanged, "LangVolume",
         "LangSpeechVolumeDecreased");
    return true;
  }
  if (p == "@MuteSpeech@") {
    if (S().SpeechMuted == 1) {
      S().SpeechMuted = 0;
      SayNow(call, call.Text("LangSpeechActivated"));
    } else {
      // The mute is set before the confirmation, which is still heard because SayNow does not go
      // through the mute check in FinalStep.
      S().SpeechMuted = 1;
      if (speech::IsSpeaking()) speech::StopSpeech(false, 0);
      SayNow(call, call.Text("LangSpeechMuted"));
    }
    return true;
  }
  for (const SwitchCommand& c : kSwitches) {
    if (p != c.command) continue;
    std::atomic<int>& flag = core::G().*c.flag;
    // Any value other than 0 counts as on and becomes 0; 0 becomes 1.
    const int now_on = flag.load() == 0 ? 1 : 0;
    flag = now_on;
    SayNow(call, call.Text(now_on ? c.on_key : c.off_key));
    return true;
  }
  return false;
}

// A record's current sentence, asked for by its name.
void ReadOut(Call& call) {
  const int index = FindCommandByNameNoCase(core::TrimBlanks(call.payload));
  // An unknown name leaves the speech empty, so FinalStep says nothing.
  if (index < 0) return;
  std::optional<CommandRecord> r = CommandAt(static_cast<std::size_t>(index));
  if (!r) return;
  if (r->value.empty()) {
    SayNow(call, call.Text("LangNoInformationAvailable"));
    return;
  }
  // Left for FinalStep, so unlike SayNow it respects the mute and a running hold. Template "Tempo
  // @@" with value "128" and a linked record "Key @@" with value "5A" give "Tempo 128, Key 5A"; a
  // linked record without a value adds nothing.
  call.speech = Sentence(r->template_, r->value) + LinkedText(r->linkedName);
}

// A help key that also opens the announce-anyway window, and for how many milliseconds.
struct WindowKey {
  std::string_view payload;
  int64_t ms;
};
constexpr WindowKey kWindowKeys[] = {
    {"%%KBHSv_2%%", 4000}, {"%%KBHSg_2%%", 4000}, {"%%KBHSi_2%%", 4000},
    {"%%KBHSk_2%%", 5000}, {"%%KBHSt_2%%", 5000},
};

// A window key does both jobs: it opens its window and is then looked up as a help text like any
// other key. At time 20000 "%%KBHSk_2%%" keeps the window open until 25000.
void HelpKey(Call& call) {
  for (const WindowKey& w : kWindowKeys)
    if (call.payload == w.payload) S().AutoAnnounceWindowUntil = clk::NowMs() + w.ms;
  const std::string_view p = call.payload;
  // At least four characters are needed for both marks; with "%%" or "%%%" the size minus 4 below
  // would wrap around to a huge length. "%%KBHSv_2%%" has 11 characters, so 7 are taken from
  // position 2: "KBHSv_2".
  if (p.size() >= 4 && p.substr(p.size() - 2) == "%%") {
    const std::string_view key = p.substr(2, p.size() - 4);
    for (const lang::LangPair& pair : call.language->AccessKeysLangList) {
      if (pair.key != key) continue;
      speech::Speak(pair.text, "");
      // FinalStep applies this although the header is marked handled, so texts that follow within
      // 200 ms do not cut off the help text.
      call.hold = 200;
      break;
    }
  }
  // Reached for unknown or badly closed keys too, so these end in silence.
  call.speech.clear();
  call.header = kHandled;
}

}  // namespace

// The first characters of the payload choose the path. A payload with none of the three prefixes
// changes neither the guard nor the speech, so nothing is spoken for it.
void SpeechCommand(Call& call) {
  if (call.payload.starts_with("@")) {
    S().AnnounceGuard = "";
    if (!FixedCommand(call)) ReadOut(call);
  } else if (call.payload.starts_with("%%")) {
    S().AnnounceGuard = "";
    HelpKey(call);
  } else if (call.payload.starts_with("#")) {
    S().AnnounceGuard = "";
    // Only the mark is removed: "#Deck 1" becomes "Deck 1". FinalStep speaks it unless speech is
    // muted or an earlier hold is running.
    call.speech = call.payload.substr(1);
    call.hold = 100;
  }
}

}  // namespace vc::link::detail
