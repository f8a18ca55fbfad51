#pragma once
// Turns VirtualDJ's value texts into spoken words. Pure functions: no state, no failure; any input
// gives a defined text. Safe on any thread.
#include <string>
#include <string_view>

namespace vc::lang {
class Language;
}

namespace vc::link {

// The words the formatters speak. Callers on the message path take them from the message's
// language snapshot (FormatWordsOf), so a language change cannot mix two languages into one
// sentence, and only when a value needs them.
struct FormatWords {
  std::string lowestSetting = "lowest setting";
  std::string highestSetting = "highest setting";
  std::string center = "center";
  std::string percentHigher = "percent higher";
  std::string percentLower = "percent lower";
  std::string fullToLeft = "full to left";
  std::string fullToRight = "full to right";
  std::string percentToLeft = "percent to left";
  std::string percentToRight = "percent to right";
  std::string on = "on";
  std::string off = "off";
  std::string minutes = "minutes";
  std::string seconds = "seconds";
  std::string nothing = "Nothing";
};

// The words of one language snapshot (English where a text is missing).
FormatWords FormatWordsOf(const lang::Language& language);
// The same for the language in force.
FormatWords CurrentFormatWords();

// A decimal fraction 0.0 to 1.0 as a whole percent "0" to "100"; "-1" for anything outside that
// range or not a number. A text that does not start with a number reads as 0.
std::string ReformatNumeric(std::string_view value);

// A control whose middle is neutral: "lowest setting", "50 percent higher", "center"...
// A value outside 0.0 to 1.0 comes back unchanged rather than as a made-up distance.
std::string ReformatMinusPlusCenter(std::string_view value, const FormatWords& words);
std::string ReformatMinusPlusCenter(std::string_view value);
// A left-right control: "full to left", "50 percent to right", "center"... Same range rule.
std::string ReformatLeftRight(std::string_view value, const FormatWords& words);
std::string ReformatLeftRight(std::string_view value);
// "on" (exactly, blanks around it allowed) is on; every other text is off.
std::string ReformatSwitch(std::string_view value, const FormatWords& words);
std::string ReformatSwitch(std::string_view value);
// Minutes and seconds ("3:25") as "3 minutes 25 seconds"; zero parts are left out, and a zero
// time is the word for nothing. Hours are not recognised.
std::string ReformatTime(std::string_view time, const FormatWords& words);
std::string ReformatTime(std::string_view time);

}  // namespace vc::link
