/*
 * Scans the text by hand to find how many characters belong to the number, then passes only that
 * prefix to the C library for conversion. Infinity and NaN words return early and never reach the
 * library. The scan also notes whether a nonzero digit occurred, which the final range check
 * needs.
 */
#include "core/decimal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#if defined(__APPLE__)
#include <xlocale.h>
#endif
#include <locale.h>

namespace vc::core {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only text is lower-cased, so word must be given in lower case.
bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

// Apple's libc++ has no floating-point std::from_chars: the number is cut to the grammar of
// from_chars first, so strtof cannot read more (blanks, hexadecimal), then read in the C locale.
std::optional<float> LeadingFloat(std::string_view text, bool fixed) {
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  std::string_view rest = text.substr(at);
  if (StartsWithWord(rest, "inf") || StartsWithWord(rest, "nan")) {
    const float v = StartsWithWord(rest, "inf") ? INFINITY : NAN;
    // A match means text is not empty, so text[0] exists.
    return text[0] == '-' ? -v : v;
  }
  bool nonzero = false, any = false;
  for (; at < text.size() && IsDigit(text[at]); ++at) any = true, nonzero |= text[at] != '0';
  if (at < text.size() && text[at] == '.') {
    ++at;
    for (; at < text.size() && IsDigit(text[at]); ++at) any = true, nonzero |= text[at] != '0';
  }
  if (!any) return std::nullopt;
  // The exponent counts only when a digit follows: "2e+" stays 2 with the cut before the "e",
  // while "2e+3" is taken whole.
  if (!fixed && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t e = at + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && IsDigit(text[e])) {
      for (; e < text.size() && IsDigit(text[e]); ++e) {
      }
      at = e;
    }
  }
  // Created once and kept for later calls; if that fails, strtof reads in the current locale.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string number(text.substr(0, at));
  errno = 0;
  const float v = c_locale == static_cast<locale_t>(nullptr) ? std::strtof(number.c_str(), nullptr)
                                                             : strtof_l(number.c_str(), nullptr, c_locale);
  // ERANGE alone is not a failure, since a tiny but representable result may set it too. "1e-50"
  // has a nonzero digit yet becomes 0, so it is refused; "0.0" is a true zero and passes.
  if (errno == ERANGE && (std::isinf(v) || (v == 0.0f && nonzero))) return std::nullopt;
  return v;
}

}  // namespace vc::core
