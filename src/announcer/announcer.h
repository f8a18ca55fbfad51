#pragma once
// The tagged-text announcer: turns the tagged texts that VirtualDJ sends for the browser and the
// decks ("<PA:Songs List:><CT:12:><TI:One:>...") into the sentence to speak, drops immediate
// repeats and, in the browser, says only what changed.
//
// Texts are UTF-8. The link reads each payload byte as one Latin-1 character and converts the
// payload to UTF-8 before it calls here; a text that still is not valid UTF-8 is read the same way
// (one byte, one Latin-1 character), so an accented title is never mangled or rejected.
#include <string>
#include <string_view>

namespace vc::announcer {

// The tag form: "<", two capital letters, ":", a value without line feeds, and the first ":>".
inline constexpr std::string_view kTagPattern = "(?<=<)[A-Z][A-Z]:(.*?)(?=:>)";

// Compiles the tag expression once, at start on the main thread, before the MIDI thread runs.
// A failure is written to the debug log and gives false; from then on texts get only the final
// wording (no tag is handled), until a later call compiles. Tests may pass another pattern.
bool InitTagPattern(std::string_view pattern = kTagPattern);

// The sentence for one display text; "" for a dropped repeat or when nothing speakable remains.
// force 0 drops a text equal to the last one handled (unless it begins with "@"); any other value
// never drops. Called on the MIDI thread; calls are serialised.
std::string CleanStringsWithTags(std::string_view text, int force);

// The spoken form of a musical key: "C#m" gives "C Sharp Minor".
std::string ReformatKey(std::string_view key);

// What the speech command that copies files reads; safe from any thread.
// "ONLINE", or "FP:" + the path of the last browsed file that had one; "" until the first.
std::string OnlineOrPath();
// "PA:" + the name of the last browser panel; "" until the first.
std::string CurPanelTag();

// The values kept between calls, as one copy (for tests and diagnostics).
struct State {
  std::string PreviousString;
  std::string OnlineOrPath;
  std::string CurPanelTag;
  std::string PreviousPA;
  std::string PreviousTB;
  std::string PreviousCT;
  std::string PreviousFP;
  std::string PreviousTI;
  std::string PreviousAR;
};
State GetState();
// Back to the start of a run (empty values); the compiled pattern stays.
void ResetState();

}  // namespace vc::announcer
