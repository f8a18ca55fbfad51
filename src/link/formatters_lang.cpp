// The formatters in the language in force. Kept apart from the pure formatters so that code which
// passes its own words does not need the language library.
#include "language/language.h"
#include "link/formatters.h"

namespace vc::link {

FormatWords FormatWordsOf(const lang::Language& language) {
  FormatWords w;
  auto Take = [&](std::string& word, std::string_view key) {
    if (const std::string& text = language.Text(key); !text.empty()) word = text;
  };
  Take(w.lowestSetting, "LangLowestSetting");
  Take(w.highestSetting, "LangHighestSetting");
  Take(w.center, "LangCenter");
  Take(w.percentHigher, "LangPercentHigher");
  Take(w.percentLower, "LangPercentLower");
  Take(w.fullToLeft, "LangFullToLeft");
  Take(w.fullToRight, "LangFullToRight");
  Take(w.percentToLeft, "LangPercentToLeft");
  Take(w.percentToRight, "LangPercentToRight");
  Take(w.on, "LangOn");
  Take(w.off, "LangOff");
  Take(w.minutes, "LangMinutes");
  Take(w.seconds, "LangSeconds");
  Take(w.nothing, "LangNothing");
  return w;
}

FormatWords CurrentFormatWords() { return FormatWordsOf(*lang::Current()); }

std::string ReformatMinusPlusCenter(std::string_view value) {
  return ReformatMinusPlusCenter(value, CurrentFormatWords());
}
std::string ReformatLeftRight(std::string_view value) {
  return ReformatLeftRight(value, CurrentFormatWords());
}
std::string ReformatSwitch(std::string_view value) { return ReformatSwitch(value, CurrentFormatWords()); }
std::string ReformatTime(std::string_view time) { return ReformatTime(time, CurrentFormatWords()); }

}  // namespace vc::link
