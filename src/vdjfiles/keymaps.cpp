// The keyboard-map texts: key-name conversion, pad-name requests and the placeholders.
#include <array>
#include <string>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/stored_values.h"
#include "language/text.h"
#include "vdj/settings.h"
#include "vdj/talkover.h"
#include "vdj/text.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {

using lang::ReplaceAll;

namespace {

// The rows run in order, each on the result of those before. Longer prefixes come first, or
// CTRL+ALT+SHIFT+ would be taken by the CTRL+ALT+ row. The ALT+ row stands before those that
// produce ALT+, so that their results do not turn into CMD+. The last two rows rely on earlier
// results: CTRL+ALT+D becomes CMD+CTRL+D and then SHIFT+D. The opening quote ties a match to the
// start of a value. Keep the array size equal to the number of rows, since a missing row would be
// an empty search text.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kMacKeys = {{
    {"\"CTRL+ALT+SHIFT+", "\"CMD+SHIFT+CTRL+"},
    {"\"CTRL+ALT+", "\"CMD+CTRL+"},
    {"\"CTRL+SHIFT+", "\"SHIFT+CTRL+"},
    {"\"ALT+SHIFT+", "\"CMD+SHIFT+"},
    {"\"ALT+", "\"CMD+"},
    {"\"CTRL+TAB\"", "\"ALT+TAB\""},
    {"\"CTRL+F1\"", "\"ALT+F1\""},
    {"\"CTRL+F2\"", "\"ALT+F2\""},
    {"\"CTRL+F3\"", "\"ALT+F3\""},
    {"\"CTRL+F4\"", "\"ALT+F4\""},
    {"\"CTRL+F5\"", "\"ALT+F5\""},
    {"\"CTRL+F6\"", "\"ALT+F6\""},
    {"\"CTRL+F7\"", "\"ALT+F7\""},
    {"\"CTRL+F8\"", "\"ALT+F8\""},
    {"\"CTRL+F9\"", "\"ALT+F9\""},
    {"\"CTRL+F10\"", "\"ALT+F10\""},
    {"\"CTRL+F11\"", "\"ALT+F11\""},
    {"\"CTRL+F12\"", "\"ALT+F12\""},
    {"\"CTRL+RIGHT\"", "\"ALT+RIGHT\""},
    {"\"CTRL+LEFT\"", "\"ALT+LEFT\""},
    {"\"F11\"", "\"SHIFT+F11\""},
    {"\"SHIFT+DELETE\"", "\"SHIFT+VKEY_10\""},
    {"\"CMD+F5\"", "\"ALT+F5\""},
    {"\"CMD+CTRL+D\"", "\"SHIFT+D\""},
}};

// The accessible map's seek entry for one direction, as it stands after the key-name rows.
std::string SeekEntry(bool forward) {
  // The text has to equal the map's line byte for byte, because WithCtrlCopy finds the line by it.
  // A change to that line in the map needs the same change here.
  const std::string sign = forward ? "+" : "-";
  const std::array<const char*, 7> amounts = {"10ms", "1", "2", "4", "8", "16", "32"};
  // Builds a chain of conditions, one for each seek rate from 0 to 6, with 10ms as the last
  // resort. Forward on deck 1, rate 2 gives "var $seekrate 2 ? deck 1 seek +2 : ".
  auto chain = [&](int deck) {
    std::string s;
    for (std::size_t i = 0; i < amounts.size(); ++i)
      s += "var $seekrate " + std::to_string(i) + " ? deck " + std::to_string(deck) + " seek " + sign +
           amounts[i] + " : ";
    return s + "deck " + std::to_string(deck) + " seek " + sign + "10ms";
  };
  // The action uses deck 3 when $leftdecknumber is 1 and deck 1 otherwise.
  return std::string("<map value=\"ALT+") + (forward ? "RIGHT" : "LEFT") +
         "\" action=\"var $helpmode ? show_text &quot;%%KBHC" + (forward ? "right" : "left") +
         "_1%%&quot; 40ms : var $leftdecknumber 1 ? " + chain(3) + " : " + chain(1) + "\"/>";
}

std::string WithCtrlCopy(std::string text, bool forward) {
  const std::string entry = SeekEntry(forward);
  std::string copy = entry;
  // Three characters are replaced and the plus stays, so ALT+RIGHT becomes CTRL+RIGHT. The search
  // cannot fail, as SeekEntry puts "ALT+" in its own text.
  copy.replace(copy.find("ALT+"), 3, "CTRL");
  // The copy goes on a line of its own after the original. A map without this exact entry comes
  // back unchanged.
  return ReplaceAll(text, entry, entry + "\r\n\t" + copy);
}

// Number n stands at index n - 1. The spelling, such as "Twentyone" in one word, is part of the
// marks searched for.
constexpr std::array<std::string_view, 32> kNumberWords = {
    "One",        "Two",         "Three",      "Four",       "Five",      "Six",         "Seven",
    "Eight",      "Nine",        "Ten",        "Eleven",     "Twelve",    "Thirteen",    "Fourteen",
    "Fifteen",    "Sixteen",     "Seventeen",  "Eighteen",   "Nineteen",  "Twenty",      "Twentyone",
    "Twentytwo",  "Twentythree", "Twentyfour", "Twentyfive", "Twentysix", "Twentyseven", "Twentyeight",
    "Twentynine", "Thirty",      "Thirtyone",  "Thirtytwo"};

// The pulse the command displays answer. The ampersands are written as XML wants them.
std::string Pulse(std::string_view variable, const std::string& code) {
  const std::string v(variable);
  // The variable gets the code and, after the repeat_start command, goes back to 0. None of the
  // codes made below is 0, so a request can be told from rest.
  return "set " + v + " " + code + " &amp; repeat_start &quot;MyWait&quot; 100ms 1 &amp; set " + v + "  0";
}

// Settings go through the escaping here because they are put inside script actions.
std::string Setting(const core::GuardedText& value) { return EscapeForScriptString(value.Get()); }

// The talkover line of a custom map gets the current level and time.
std::string RenewTalkover(std::string text, std::string_view joiner) {
  return vdj::RenewTalkoverAction(text, joiner, "ms ", Setting(core::G().TalkoverLevel),
                                  Setting(core::G().TalkoverTime));
}

}  // namespace

std::string ConvertKeyMapForMac(std::string_view text) {
  std::string out(text);
  for (const auto& [from, to] : kMacKeys) out = ReplaceAll(out, from, to);
  // The copies are made after the key rows. Only then does the seek entry have its ALT form, and a
  // CTRL+RIGHT copy made earlier would itself be turned into ALT+RIGHT.
  out = WithCtrlCopy(std::move(out), true);
  out = WithCtrlCopy(std::move(out), false);
  return ReplaceAll(out, "Press F Eleven", "Press Shift + f Eleven");
}

std::string ConvertPadNameAnnouncements(std::string_view text) {
  std::string out(text);
  // The "Name@" after the number word keeps "Six" from matching inside "Sixteen", so the order of
  // the numbers does not matter.
  for (std::size_t n = 1; n <= 32; ++n)
    out =
        ReplaceAll(out, "show_text &quot;@SamplePad" + std::string(kNumberWords[n - 1]) + "Name@&quot; 40ms",
                   Pulse("$KestrovanSamplePadName", std::to_string(n)));
  // The code is the deck digit followed by the pad number, with a 5 in front for the shifted pads.
  // Deck 2 pad 16 gives 216, and deck 2 shifted pad 3 gives 523. Decks end at 4, so a leading 5
  // can only mean shift.
  for (std::size_t d = 1; d <= 4; ++d) {
    const std::string deck = "show_text &quot;@Deck" + std::string(kNumberWords[d - 1]) + "Pad";
    for (std::size_t n = 1; n <= 16; ++n)
      out = ReplaceAll(out, deck + std::string(kNumberWords[n - 1]) + "@&quot; 40ms",
                       Pulse("$KestrovanPadPageName", std::to_string(d) + std::to_string(n)));
    for (std::size_t n = 1; n <= 16; ++n)
      out = ReplaceAll(out, deck + "Shift" + std::string(kNumberWords[n - 1]) + "@&quot; 40ms",
                       Pulse("$KestrovanPadPageName", "5" + std::to_string(d) + std::to_string(n)));
  }
  return out;
}

std::string FillKeyMapVariables(std::string_view text) {
  return detail::FillKeyMapVariables(text, vdj::ReadVDJSettings());
}

namespace {

// A page or bank name is the quoted argument of the verb that selects it, and stands inside the
// texts the key shows. A name holding one kind of quote goes between the other kind, so the verb
// gets the name as it is; in the shown texts, only read out, it loses its quotes.
std::string FillQuickSelectName(std::string text, const std::string& id, std::string_view name) {
  const std::string mark = "%%" + id + "%%";
  const bool apostrophe = name.find('\'') != std::string_view::npos;
  if ((apostrophe || name.find('"') != std::string_view::npos) && vdj::text::FitsInScriptString(name)) {
    const std::string quote = apostrophe ? "&quot;" : "'";
    const std::string argument = quote + vdj::text::EscapeXmlAttribute(name) + quote;
    // The mark is replaced together with the quotes around it, in each of the three ways they may
    // be written. This has to come before the plain replacement below, which would use up the
    // marks. For the name 90's, '%%id%%' turns into the escaped name between two &quot;.
    for (const std::string q : {"'", "&apos;", "&quot;"}) text = ReplaceAll(text, q + mark + q, argument);
  }
  return ReplaceAll(text, mark, EscapeForScriptString(name));
}

}  // namespace

std::string detail::FillKeyMapVariables(std::string_view text, std::string_view settings_text) {
  auto& g = core::G();
  std::string line;
  // Joins one set command for each mirrored value with an escaped ampersand, as in "set $a 1 &amp;
  // set $b 0". The result becomes the action of the ONINIT line.
  for (const core::ScriptMirror& m : core::ScriptMirrors()) {
    if (!line.empty()) line += " &amp; ";
    line += std::string("set $") + m.name + " " + Setting(g.*m.value);
  }
  // The search takes in the closing tag, so a longer skin name does not count. Empty settings text
  // also leads to $decks42 being set.
  if (settings_text.find(">Default:Pro</skin>") == std::string_view::npos) line += " &amp; set $decks42 1";

  std::string out = ReplaceAll(text, "%%VARIBLES%%", line);
  // These two placeholders are gone once a filled map has been written back. Later changes of
  // level and time reach the map through RenewTalkover at the end.
  out = ReplaceAll(out, "%%talkoverlevel%%", Setting(g.TalkoverLevel));
  out = ReplaceAll(out, "%%talkovertime%%", Setting(g.TalkoverTime));
  const std::string title = vdj::GetCustomAccessKeysInfo();
  // With the default title the placeholder stays in the text.
  if (title != "Custom Access Keys")
    out = ReplaceAll(out, "%%CustomAccessKeysMapperSelected%%",
                     "#Switching to " + EscapeForScriptString(title) + " Keyboard Layout.");
  // Runs before the page and bank names are put in, so a name that happens to look like a pad
  // request is not converted.
  out = ConvertPadNameAnnouncements(out);
  // Slots without an id are skipped, since their mark would be a bare "%%%%".
  for (const auto& slot : g.QuickSelectPadPages.Get())
    if (!slot.id.empty()) out = FillQuickSelectName(std::move(out), slot.id, slot.value);
  for (const auto& slot : g.QuickSelectSamplerBanks.Get())
    if (!slot.id.empty()) out = FillQuickSelectName(std::move(out), slot.id, slot.value);
  // Custom maps may join the commands with a bare or an escaped ampersand.
  out = RenewTalkover(std::move(out), "&");
  return RenewTalkover(std::move(out), "&amp;");
}

}  // namespace vc::vdjfiles
