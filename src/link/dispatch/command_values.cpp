// The values of the generated command displays: stored in their records, formatted by data type,
// and spoken by the rule of their announce group.
#include <cstdint>

#include "announcer/announcer.h"
#include "base/hooks.h"
#include "core/helpers.h"
#include "core/stored_values.h"
#include "link/dispatch/dispatch_internal.h"
#include "link/formatters.h"
#include "platform/clock.h"
#include "speech/speech.h"

namespace vc::link::detail {
namespace {

namespace clk = platform::clock;

bool On(const std::atomic<int>& flag) { return flag.load() != 0; }

// The leading decimal digits of a timing code as milliseconds; a code that starts otherwise is 0.
// Capped so that no code can overflow a time.
int64_t Milliseconds(std::string_view code) {
  int64_t n = 0;
  for (char c : code) {
    if (c < '0' || c > '9') break;
    if (n < 1'000'000'000) n = n * 10 + (c - '0');
  }
  return n;
}

// Removes every occurrence of part, compared without regard to case.
std::string RemoveNoCase(const std::string& text, std::string_view part) {
  const std::string lower_part = core::ToLowerAscii(part);
  std::string out;
  std::string lower = core::ToLowerAscii(text);
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = lower.find(lower_part, pos);
    if (hit == std::string::npos) break;
    out.append(text, pos, hit - pos);
    pos = hit + lower_part.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

struct Value {
  std::size_t index;
  const CommandRecord& rec;
  Call& call;
  int64_t now;
};

// The first value of a run of one command is spoken as its sentence, the following ones bare.
std::string WithGuard(const Value& v, bool linked) {
  DispatchState& s = S();
  if (s.AnnounceGuard == v.rec.sysexId) return v.call.payload;
  s.AnnounceGuard = v.rec.sysexId;
  std::string text = Sentence(v.rec.template_, v.call.payload);
  if (linked) text += LinkedText(v.rec.linkedName);
  return text;
}

bool WindowOpen(int64_t now) { return S().AutoAnnounceWindowUntil > now; }

void RefreshWindow(int64_t now) {
  if (WindowOpen(now)) S().AutoAnnounceWindowUntil = now + 3000;
}

void Format(const Value& v) {
  std::string& p = v.call.payload;
  const std::string& type = v.rec.dataType;
  if (type == "DataType_Level") {
    // Out of range the value is spoken as VirtualDJ sent it, as for the other position types.
    const std::string percent = ReformatNumeric(p);
    if (percent != "-1") p = percent;
  } else if (type == "DataType_LeftRight") {
    p = ReformatLeftRight(p, FormatWordsOf(*v.call.language));
  } else if (type == "DataType_Switch") {
    p = ReformatSwitch(p, FormatWordsOf(*v.call.language));
  } else if (type == "DataType_MinusPlusCenter") {
    p = ReformatMinusPlusCenter(p, FormatWordsOf(*v.call.language));
  } else if (type == "DataType_Key") {
    p = announcer::ReformatKey(p);
  } else if (type == "DataType_DebugOutput") {
    // A box on the MIDI thread would block VirtualDJ's messages behind it: the log takes it.
    core::DebugLog("add", "Debug Output: " + v.rec.name + " = " + p);
  } else if (type == "DataType_VDJScriptVarible") {
    if (const core::ScriptMirror* m = core::FindScriptMirror(v.rec.name)) (core::G().*m->value).Set(p);
  }
}

// The special records before the ordinary road; true when the message is done.
bool SpecialRecord(const Value& v) {
  DispatchState& s = S();
  Call& call = v.call;
  const std::string& name = v.rec.name;
  if (name == "@ConnectedControllers@" && s.ControllersAnnounced == 0) {
    std::string p = call.payload;
    for (std::string_view own :
         {"Kestrovan Vocentra+Kestrovan Vocentra+", "Kestrovan Vocentra+Kestrovan Vocentra",
          "Kestrovan Vocentra+", "Kestrovan Vocentra"})
      p = RemoveNoCase(p, own);
    call.payload = p;
    if (p.empty()) {
      SetCommandValue(v.index, "");
      return true;
    }
    call.speech = p + " " + call.Text("LangConnectedController");
    s.ControllersAnnounced = 1;
    SetCommandValue(v.index, p);
    s.SpeechHoldUntil = 0;
    call.hold = 5000;
    return true;
  }
  if (name == "@SPN@") {
    if (!call.payload.empty() && call.payload.back() == ':') {
      call.speech = call.Text("LangSamplerSlotIsEmpty");
      return true;
    }
    if (call.payload == "DONTSPEAK") return true;
  }
  if (name == "@PPN1@" || name == "@PPN2@" || name == "@PPN3@" || name == "@PPN4@") {
    if (call.payload.empty()) {
      call.speech = call.Text("LangPadIsEmpty");
      return true;
    }
    if (call.payload == "DONTSPEAK") return true;
  }
  return false;
}

void RecordHold(const Value& v) {
  const std::string& name = v.rec.name;
  if (name == "@Microphone@") {
    v.call.hold = 1200;
  } else if (name == "@SelectedDeck@") {
    v.call.hold = 1000;
  } else if (name == "@TotalDecks@" || name == "@SPN@") {
    S().SpeechHoldUntil = 0;
    v.call.hold = 1000;
  }
}

// Group "AutoParam": silences, then the hold, then the slider debounce, then the guard.
void ParamRule(const Value& v) {
  DispatchState& s = S();
  if (s.ParamSilenceUntil >= v.now) return;
  if (speech::GetBraille()) return;
  if (!v.rec.timing.empty()) v.call.hold = Milliseconds(v.rec.timing);
  if (Contains(v.rec.name, "SliderValue@")) {
    const bool other_slider = v.rec.name != s.LastSliderName;
    const bool in_burst = s.SliderDebounceUntil > v.now;
    s.SliderDebounceUntil = v.now + 200;
    if (other_slider && in_burst) return;
    s.LastSliderName = v.rec.name;
  }
  v.call.speech = WithGuard(v, true);
  RefreshWindow(v.now);
}

void CrossfadeRule(const Value& v) {
  DispatchState& s = S();
  if (s.CrossfadeSilenceUntil >= v.now) return;
  if (speech::GetBraille()) return;
  const std::string& t = v.rec.timing;
  if (t.starts_with("C")) {
    s.ChangeSilenceUntil = v.now + Milliseconds(std::string_view(t).substr(1));
  } else if (!t.empty()) {
    v.call.hold = Milliseconds(t);
  }
  v.call.speech = WithGuard(v, false);
}

// Group "AutoChange": every value with its sentence, no guard.
void ChangeRule(const Value& v) {
  DispatchState& s = S();
  Call& call = v.call;
  if (Contains(v.rec.name, "PadPageName@") && call.payload == s.LastMessageText) {
    // The same page on the next deck: all decks were set at once, so say it once for all.
    if (s.SpeechHoldUntil + 20 < v.now) speech::StopSpeech(false, 0);
    call.speech = call.Text("LangPadPageSetTo") + " " + call.payload;
    call.hold = 500;
    return;
  }
  if (s.ChangeSilenceUntil >= v.now) return;
  call.speech = Sentence(v.rec.template_, call.payload);
  const std::string& t = v.rec.timing;
  if (t.starts_with("P")) {
    s.ParamSilenceUntil = v.now + Milliseconds(std::string_view(t).substr(1));
  } else if (t.starts_with("X")) {
    s.CrossfadeSilenceUntil = v.now + Milliseconds(std::string_view(t).substr(1));
  } else if (!t.empty()) {
    call.hold = Milliseconds(t);
  }
  call.speech += LinkedText(v.rec.linkedName);
}

void GroupRules(const Value& v) {
  core::Globals& g = core::G();
  const std::string& group = v.rec.group;
  const bool window = WindowOpen(v.now);
  if (group == "AutoBPM" && (On(g.AutoBpm) || window)) {
    v.call.speech = WithGuard(v, false);
    RefreshWindow(v.now);
  } else if ((group == "AutoVolume" && On(g.AutoVolume)) || window) {
    if (speech::GetBraille()) return;
    v.call.speech = WithGuard(v, false);
    RefreshWindow(v.now);
  } else if (group == "AutoParam" && On(g.AutoAnnounceParam)) {
    ParamRule(v);
  } else if (On(g.AutoCrossfade) && group == "AutoCrossfade") {
    CrossfadeRule(v);
  } else if (On(g.AutoLoops) && group == "AutoLoops") {
    v.call.speech = WithGuard(v, false);
  } else if (On(g.AutoEq) && group == "AutoEq") {
    if (speech::GetBraille()) return;
    v.call.speech = WithGuard(v, false);
  } else if (group == "AutoChange") {
    ChangeRule(v);
  }
}

}  // namespace

void CommandValue(Call& call) {
  const int found = FindCommandBySysex(call.header);
  if (found < 0) return;
  const std::size_t index = static_cast<std::size_t>(found);
  std::optional<CommandRecord> rec = CommandAt(index);
  if (!rec) return;
  const Value v{index, *rec, call, clk::NowMs()};

  if (SpecialRecord(v)) return;
  if (!call.payload.empty()) Format(v);

  if (On(core::G().WarningNotifications) && rec->group == "WarningNotifications") {
    SetCommandValue(index, call.payload);
    if (!call.payload.empty()) call.speech = Sentence(rec->template_, call.payload);
    return;
  }

  // The first value after an empty one (also right after connecting) is only stored.
  const bool store_only = rec->value.empty() || call.payload.empty();
  SetCommandValue(index, call.payload);
  if (store_only) return;

  RecordHold(v);
  GroupRules(v);
}

}  // namespace vc::link::detail
