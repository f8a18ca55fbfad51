#include "link/formatters.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#if defined(__APPLE__)
#include <xlocale.h>
#endif
#include <locale.h>

namespace vc::link {
namespace {

// VirtualDJ always writes a point as the decimal separator, whatever the machine's locale.
float ParseFloatC(std::string_view text) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  std::string copy(text);
  // Decimal only: strtof would read "0x0.8" as a hexadecimal one half. Cut at the "x", so the
  // number ends after its leading 0.
  std::size_t at = copy.find_first_not_of(" \t\n\v\f\r");
  if (at != std::string::npos && (copy[at] == '+' || copy[at] == '-')) ++at;
  if (at != std::string::npos && at + 1 < copy.size() && copy[at] == '0' &&
      (copy[at + 1] == 'x' || copy[at + 1] == 'X'))
    copy.resize(at + 1);
  if (c_locale == static_cast<locale_t>(nullptr)) return std::strtof(copy.c_str(), nullptr);
  return strtof_l(copy.c_str(), nullptr, c_locale);
}

void ReplaceAll(std::string& text, std::string_view find, std::string_view with) {
  if (find.empty()) return;
  std::size_t pos = 0;
  while ((pos = text.find(find, pos)) != std::string::npos) {
    text.replace(pos, find.size(), with);
    pos += with.size();
  }
}

std::string TrimBlanks(std::string_view text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return "";
  std::size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

// The percent of ReformatNumeric as a number, -1 outside the range.
int Percent(std::string_view value) {
  float f = ParseFloatC(value);
  if (std::isnan(f) || f > 1.0f || f < 0.0f) return -1;
  // float * 100 is exact in double; nearbyint rounds a tie to the even neighbour.
  return static_cast<int>(std::nearbyint(static_cast<double>(f) * 100.0));
}

std::string Position(std::string_view value, const std::string& lowest, const std::string& highest,
                     const std::string& center, const std::string& higher, const std::string& lower) {
  int n = Percent(value);
  if (n < 0) return std::string(value);
  if (n == 0) return lowest;
  if (n == 100) return highest;
  if (n == 50) return center;
  if (n > 50) return std::to_string((n - 50) * 2) + " " + higher;
  return std::to_string(100 - 2 * n) + " " + lower;
}

}  // namespace

std::string ReformatNumeric(std::string_view value) { return std::to_string(Percent(value)); }

std::string ReformatMinusPlusCenter(std::string_view value, const FormatWords& w) {
  return Position(value, w.lowestSetting, w.highestSetting, w.center, w.percentHigher, w.percentLower);
}

std::string ReformatLeftRight(std::string_view value, const FormatWords& w) {
  return Position(value, w.fullToLeft, w.fullToRight, w.center, w.percentToRight, w.percentToLeft);
}

std::string ReformatSwitch(std::string_view value, const FormatWords& w) {
  return TrimBlanks(value) == "on" ? w.on : w.off;
}

std::string ReformatTime(std::string_view time, const FormatWords& w) {
  std::string text = "<T:" + std::string(time) + ":>";
  // The order matters: zero seconds go before the seconds word is added, zero-minute forms
  // longest first, and a leading zero of the seconds goes with the colon.
  ReplaceAll(text, "00:>", "");
  ReplaceAll(text, ":0:>", ":");
  ReplaceAll(text, ":>", " " + w.seconds);
  ReplaceAll(text, "<T:00:0", "");
  ReplaceAll(text, "<T:0:0", "");
  ReplaceAll(text, "<T:0:", "");
  ReplaceAll(text, "<T:00:", "");
  ReplaceAll(text, "<T:0", "");
  ReplaceAll(text, "<T:", "");
  ReplaceAll(text, ":0", " " + w.minutes + " ");
  ReplaceAll(text, ":", " " + w.minutes + " ");
  if (text.empty()) return w.nothing;
  return text;
}

}  // namespace vc::link
