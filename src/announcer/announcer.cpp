/*
 * Turns a text holding tags such as "<GN:House:>" into a sentence to be spoken in the current
 * language. CleanStringsWithTags trims the text, drops it when it repeats the last one, and hands
 * each match of the compiled pattern to HandleMatch, which rewrites the working string or keeps
 * the tag in the Call. PanelLogic then weighs the kept tags against those of earlier texts in
 * g_state, and FinalWording replaces the markers still left. The order matters, since the earlier
 * steps find tags by their whole text. InitTagPattern supplies the pattern; without one the values
 * are spoken with their markers stripped.
 */
#include "announcer/announcer.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/hooks.h"
#include "core/utf8.h"
#include "language/language.h"
#include "language/text.h"
#include "link/formatters.h"
#include "platform/regex.h"

namespace vc::announcer {
namespace {

namespace rx = vc::platform::regex;

// Guards the state and the compiled pattern; a call of CleanStringsWithTags holds it throughout,
// so the pattern cannot be replaced under a running call.
std::mutex g_mutex;
State g_state;
// Null until a pattern compiles, and again after one fails to; CleanStringsWithTags then takes the
// StripTagMarkers path.
rx::PatternPtr g_pattern;

// The language texts of one sentence come from one snapshot, so that a change of language on the
// main thread cannot mix two languages into it.
struct Words {
  std::shared_ptr<const vc::lang::Language> lang = vc::lang::Current();
  const std::string& operator()(std::string_view key) const { return lang->Text(key); }
  // Only the time tags need the formatters' words: built at the first of them.
  const vc::link::FormatWords& Format() {
    if (!format) format = vc::link::FormatWordsOf(*lang);
    return *format;
  }
  std::optional<vc::link::FormatWords> format;
};

// One pass from left to right: the replacement is not searched again, so it may itself contain the
// text sought. An empty search text changes nothing, which lets callers pass a tag the text never
// had.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  // Each hit moves pos past 0, so 0 here means there was none and the text stays as it is.
  if (pos == 0) return;
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

void Remove(std::string& text, std::string_view what) { ReplaceAll(text, what, ""); }

bool Contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

std::string TrimBlanks(std::string_view text) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

std::string Latin1ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  // The cast keeps bytes from 0x80 up from turning negative; each of them becomes two bytes in
  // UTF-8, hence the doubled reserve.
  for (char ch : s) vc::core::AppendUtf8(out, static_cast<unsigned char>(ch));
  return out;
}

// A tag's value: the tag less "<XX:" and ":>".
std::string TagValue(const std::string& tag) {
  // The shortest tag, "<XX::>", has 6 characters and an empty value; "<CT:12:>" has 8, so 2 are
  // taken from position 4: "12".
  if (tag.size() < 6) return {};
  return tag.substr(4, tag.size() - 6);
}

// Blanks and tabs, an optional sign, then decimal digits; no digits reads as 0. Only whether the
// count is 0 matters, so a huge number need not be held.
bool CountIsZero(const std::string& value) {
  // An empty value counts as zero, so a song list text without a count tag is announced as empty.
  // "007" is not zero, "abc" is.
  size_t i = value.find_first_not_of(" \t");
  if (i == std::string::npos) return true;
  if (value[i] == '+' || value[i] == '-') ++i;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    if (value[i] != '0') return false;
  }
  return true;
}

// The tags one call keeps, each whole ("<XX:value:>") or "" when the text had none.
struct Call {
  Words L;
  std::string TITag, ARTag, FPTag, PATag, SWTag, BFTag, CTTag, TBTag;
  int PanelChanged = 0;
};

struct KnownPanel {
  std::string_view tag;
  std::string_view key;
};
constexpr KnownPanel kKnownPanels[] = {
    {"<PA:Folder List:>", "LangfolderList"},       {"<PA:Songs List:>", "LangSongsList"},
    {"<PA:Sidelist Panel:>", "LangSidelistPanel"}, {"<PA:Automix Panel:>", "LangAutomixPanel"},
    {"<PA:Karaoke Panel:>", "LangKaraokePanel"},
};

struct LabelledTag {
  std::string_view name;  // the two letters and the colon
  std::string_view key;
};
constexpr LabelledTag kLabelledTags[] = {
    {"HM:", "LangHarmonicKey"}, {"GN:", "LangGenre"},   {"AL:", "LangAlbum"},
    {"TR:", "LangTrackNumber"}, {"CM:", "LangComment"}, {"FN:", "LangFileName"},
};

// The match with every occurrence of its name and colon taken out.
std::string ArmValue(const std::string& match, std::string_view name) {
  std::string v = match;
  Remove(v, name);
  return v;
}

// Compares with the panel of the last text, which PanelLogic overwrites only later. The tag stays
// in the Call even when it is cut from the text, so PanelLogic still runs for an unchanged panel.
void PanelArm(std::string& work, Call& c, const std::string& match, const std::string& tag) {
  g_state.CurPanelTag = match;
  c.PATag = tag;
  if (c.PATag == g_state.PreviousPA) {
    c.PanelChanged = 0;
    Remove(work, c.PATag);
    Remove(work, c.CTTag);  // a count tag met before the panel tag goes with it
    return;
  }
  c.PanelChanged = 1;
  for (const KnownPanel& p : kKnownPanels) {
    if (c.PATag == p.tag) {
      ReplaceAll(work, c.PATag, c.L(p.key) + ", ");
      return;
    }
  }
  ReplaceAll(work, c.PATag, TagValue(c.PATag) + ", ");
}

// The "Online" wording rests on g_state.OnlineOrPath, set by the FP: arm: a type tag matched
// before the path tag, or without one, uses the value left by an earlier text.
void TypeArm(std::string& work, const Call& c, const std::string& tag) {
  std::string_view key;
  if (tag == "<TY:video:>") key = "LangVideo";
  if (tag == "<TY:audio:>") key = "LangAudio";
  if (tag == "<TY:karaoke:>") key = "LangKaraoke";
  std::string phrase;
  if (key.empty()) {
    phrase = c.L("LangUnknown") + ", ";
  } else if (g_state.OnlineOrPath == "ONLINE") {
    phrase = "Online " + c.L(key) + " Content, ";
  } else {
    phrase = c.L(key) + ", ";
  }
  ReplaceAll(work, tag, phrase);
}

void HandleMatch(std::string& work, Call& c, const std::string& match) {
  // The match is the tag without its brackets: "GN:House" stands for "<GN:House:>" in the text.
  const std::string tag = "<" + match + ":>";
  // Three characters mean an empty value: the tag goes without its label being spoken. Title, path
  // and artist pass on, because their empty tags are still compared or worded later.
  if (match.size() == 3 && match != "TI:" && match != "FP:" && match != "AR:") {
    Remove(work, tag);
    return;
  }
  const std::string_view name = std::string_view(match).substr(0, 3);
  if (name == "TI:") {
    if (match == "TI:") ReplaceAll(work, "<TI::>", c.L("LangNoTitleSet") + ", ");
    c.TITag = tag;
  } else if (name == "AR:") {
    c.ARTag = tag;
  } else if (name == "BP:") {
    // labelled by the final wording
  } else if (name == "FP:") {
    // The stored path keeps its "FP:" prefix. A value without a slash, an empty one included,
    // counts as online.
    g_state.OnlineOrPath = Contains(match, "/") ? match : "ONLINE";
    c.FPTag = tag;
    Remove(work, c.FPTag);
  } else if (name == "PA:") {
    PanelArm(work, c, match, tag);
  } else if (name == "SW:") {
    c.SWTag = tag;
    Remove(work, c.SWTag);
  } else if (name == "BF:") {
    c.BFTag = tag;
  } else if (name == "CT:") {
    c.CTTag = tag;
  } else if (name == "TY:") {
    TypeArm(work, c, tag);
  } else if (name == "TB:") {
    c.TBTag = tag;
  } else if (name == "TM:") {
    ReplaceAll(work, tag, vc::link::ReformatTime(ArmValue(match, name), c.L.Format()));
  } else if (name == "LE:") {
    ReplaceAll(work, tag,
               c.L("LangLength") + " " + vc::link::ReformatTime(ArmValue(match, name), c.L.Format()) + ", ");
  } else if (name == "KY:") {
    // The key is reworded before the label is added, so the letters of the label are not taken for
    // key signs.
    ReplaceAll(work, tag, c.L("LangKey") + " " + ReformatKey(ArmValue(match, name)) + ", ");
  } else {
    for (const LabelledTag& t : kLabelledTags) {
      if (name == t.name) {
        ReplaceAll(work, tag, c.L(t.key) + " " + ArmValue(match, name) + ", ");
        return;
      }
    }
  }
}

// What is said about the browser panels, from this text's tags and the last browser texts.
void PanelLogic(std::string& work, Call& c) {
  State& s = g_state;
  auto folder_level = [&] { return c.L("LangFolderLevel") + " " + TagValue(c.TBTag) + ", "; };
  if (Contains(c.PATag, "Folder")) {
    if (c.PanelChanged == 0) {
      // Within the same panel the folder level is spoken only when it differs from the last one;
      // on entering the panel it is always spoken.
      if (c.TBTag != s.PreviousTB) {
        ReplaceAll(work, c.TBTag, folder_level());
      } else {
        Remove(work, c.TBTag);
      }
      ReplaceAll(work, c.BFTag, TagValue(c.BFTag) + ", ");
      Remove(work, c.CTTag);
    } else {
      ReplaceAll(work, c.BFTag, TagValue(c.BFTag) + ", ");
      Remove(work, c.CTTag);
      ReplaceAll(work, c.TBTag, folder_level());
    }
  } else if (Contains(c.PATag, "<PA:Song")) {
    if (CountIsZero(TagValue(c.CTTag))) {
      work = c.L("LangSongsList") + ", " + c.L("LangIsEmpty") + ".";
    } else if (c.PanelChanged == 1) {
      ReplaceAll(work, c.CTTag,
                 c.L("LangContains") + " " + TagValue(c.CTTag) + " " + c.L("LangTracks") + ", ");
    } else {
      // The same track in the same panel says nothing at all, whatever else the text holds and
      // even when force is set.
      if (c.FPTag == s.PreviousFP && c.TITag == s.PreviousTI && c.ARTag == s.PreviousAR) work.clear();
      Remove(work, c.CTTag);
    }
    // Only the song list stores these three, so the side panels below compare their path with the
    // last song list text.
    s.PreviousAR = c.ARTag;
    s.PreviousTI = c.TITag;
    s.PreviousFP = c.FPTag;
  } else if (c.PanelChanged == 1) {
    const bool added = c.SWTag == "<SW:on:>";
    // A side panel showing the path of the last song list text, or an empty path right after a
    // count of 0, is taken to have no entry of its own. "<SW:on:>" overrules both.
    const bool empty =
        !added && (c.FPTag == s.PreviousFP || (c.FPTag == "<FP::>" && s.PreviousCT == "<CT:0:>"));
    if (empty) {
      static constexpr KnownPanel kSideViews[] = {{"<PA:Sidelist Panel:>", "LangSidelistPanel"},
                                                  {"<PA:Automix Panel:>", "LangAutomixPanel"},
                                                  {"<PA:Karaoke Panel:>", "LangKaraokePanel"}};
      for (const KnownPanel& p : kSideViews) {
        if (c.PATag == p.tag) {
          work = c.L(p.key) + ", " + c.L("LangIsEmpty") + ".";
          break;
        }
      }
    }
  }
  // Stored last, since the branches above compare with the old values. A tag the text lacked is
  // stored as "".
  s.PreviousCT = c.CTTag;
  s.PreviousTB = c.TBTag;
  s.PreviousPA = c.PATag;
}

// "<AR:X:><TI:Y:>" becomes "X, Y, ". The closing ":>" must be replaced last, because the switch
// tags are removed as whole tags.
void FinalWording(std::string& work, const Call& c) {
  Remove(work, "<AR:");
  Remove(work, "<TI:");
  ReplaceAll(work, "<BP:", c.L("LangTempo") + " ");
  Remove(work, "<PA:");
  ReplaceAll(work, "<SI:", c.L("LangSinger") + " ");
  ReplaceAll(work, "<RE:", c.L("LangRemaining") + " ");
  ReplaceAll(work, "<YR:", c.L("LangYear") + " ");
  Remove(work, "<SW:on:>");
  Remove(work, "<SW:off:>");
  Remove(work, "<SW:?:>");
  ReplaceAll(work, ":>", ", ");
}

// Without the expression no tag was read: drop the "<XX:" markers so the values are spoken plainly.
void StripTagMarkers(std::string& work) {
  std::string out;
  out.reserve(work.size());
  for (size_t i = 0; i < work.size(); ++i) {
    if (work[i] == '<' && i + 3 < work.size() && work[i + 1] >= 'A' && work[i + 1] <= 'Z' &&
        work[i + 2] >= 'A' && work[i + 2] <= 'Z' && work[i + 3] == ':') {
      // Three here and one from the loop skip the four characters of the marker.
      i += 3;
      continue;
    }
    out += work[i];
  }
  work = std::move(out);
}

}  // namespace

bool InitTagPattern(std::string_view pattern) {
  std::string error;
  // Compiled before the lock is taken, so a running call is not held up by it. A failure still
  // replaces the former pattern, with null.
  rx::PatternPtr compiled = rx::Compile(pattern, &error);
  const bool ok = compiled != nullptr;
  if (!ok) vc::core::DebugLog("add", "Tag expression could not be compiled: " + error);
  std::lock_guard lock(g_mutex);
  g_pattern = std::move(compiled);
  return ok;
}

std::string CleanStringsWithTags(std::string_view text, int force) {
  std::string work = TrimBlanks(vc::lang::IsValidUtf8(text) ? std::string(text) : Latin1ToUtf8(text));

  std::lock_guard lock(g_mutex);
  // The comparison uses the trimmed text before its tags are worded. A text beginning with "@" is
  // let through even when repeated; the check for empty guards front().
  if (force == 0 && work == g_state.PreviousString && (work.empty() || work.front() != '@')) return "";
  g_state.PreviousString = work;

  Call c;
  if (g_pattern) {
    // All matches are copied out first, because HandleMatch changes the string they came from.
    const std::vector<std::string> matches = rx::ExtractAll(*g_pattern, work);
    for (const std::string& match : matches) HandleMatch(work, c, match);
  }
  if (Contains(c.PATag, "<PA:")) PanelLogic(work, c);
  FinalWording(work, c);
  if (!g_pattern) StripTagMarkers(work);
  return TrimBlanks(work);
}

// None of the inserted words contains "#", "m" or "b", so later steps leave them alone: "Bbm"
// becomes "Bb Minor", then "B Flat Minor". It takes no lock, as HandleMatch calls it with g_mutex
// held.
std::string ReformatKey(std::string_view key) {
  std::string k(key);
  ReplaceAll(k, "#", " Sharp");
  ReplaceAll(k, "m", " Minor");
  ReplaceAll(k, "b", " Flat");
  return k;
}

// Returns a copy made under the lock. Like the functions below it must not be called with g_mutex
// held, which is not recursive.
std::string OnlineOrPath() {
  std::lock_guard lock(g_mutex);
  return g_state.OnlineOrPath;
}

std::string CurPanelTag() {
  std::lock_guard lock(g_mutex);
  return g_state.CurPanelTag;
}

State GetState() {
  std::lock_guard lock(g_mutex);
  return g_state;
}

// Forgets the earlier texts, so the next one is not dropped as a repeat of them; the compiled
// pattern stays.
void ResetState() {
  std::lock_guard lock(g_mutex);
  g_state = State{};
}

}  // namespace vc::announcer
