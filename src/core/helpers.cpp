/*
 * Provides stateless text, number, folder and process helpers. Both number readers go through
 * LeadingNumber, which scans blanks, sign, optional base prefix and digits, and clamps instead of
 * overflowing. ParseNumber turns a missing number into 0, whereas ReadTypedNumber keeps it apart
 * and also applies the caller's range.
 */
#include "core/helpers.h"

#include <limits>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"

namespace vc::core {

std::string GetTextBetween(std::string_view text, std::string_view start_marker,
                           std::string_view end_marker) {
  if (text.empty() || start_marker.empty() || end_marker.empty()) return "";
  size_t p = text.find(start_marker);
  if (p == std::string_view::npos) return "";
  size_t s = p + start_marker.size();
  // The search starts behind the first marker, so both markers may be the same: "|a|" with "|"
  // twice gives "a".
  size_t e = text.find(end_marker, s);
  if (e == std::string_view::npos || e <= s) return "";
  return std::string(text.substr(s, e - s));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Equal lengths are what make indexing b with a's positions valid below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) return false;
  return true;
}

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

namespace {
// 99 lies above every base used here, so any other character ends the digit loop. A digit too
// large for the base does the same: "%102" reads as binary 10, which is 2.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The leading number of text; nothing without a digit.
std::optional<int64_t> LeadingNumber(std::string_view text, NumberSyntax syntax) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign comes before the base prefix: "-$1F" is -31, but in "$-1F" the digits end at once and
  // no number is found.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (syntax == NumberSyntax::Prefixed && i < text.size() && (text[i] == '$' || text[i] == '%'))
    base = text[i++] == '$' ? 16 : 2;
  // The negative side reaches one further than the positive, so the magnitude is collected
  // unsigned against a limit that depends on the sign.
  const uint64_t limit =
      negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  const size_t first = i;
  uint64_t magnitude = 0;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
    const auto digit = static_cast<uint64_t>(DigitValue(text[i]));
    // The test runs before multiplying, so the product cannot wrap. Once the magnitude has reached
    // the limit, each further digit fails the test again and leaves it there.
    magnitude = magnitude > (limit - digit) / static_cast<uint64_t>(base)
                    ? limit
                    : magnitude * static_cast<uint64_t>(base) + digit;
  }
  if (i == first) return std::nullopt;
  // A magnitude of 2^63 does not fit in int64_t, so the minimum is returned directly instead of
  // being negated.
  if (negative)
    return magnitude == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min()
                                            : -static_cast<int64_t>(magnitude);
  return static_cast<int64_t>(magnitude);
}
}  // namespace

int64_t ParseNumber(std::string_view text) { return LeadingNumber(text, NumberSyntax::Decimal).value_or(0); }

std::optional<int64_t> ReadTypedNumber(std::string_view typed, NumberRule rule) {
  const std::optional<int64_t> n = LeadingNumber(typed, rule.syntax);
  // The range applies to the clamped value, so an oversized input still passes if the rule's bound
  // is the 64-bit limit itself.
  if (!n || *n < rule.lowest || *n > rule.highest) return std::nullopt;
  return n;
}

bool IsFolderEmpty(const std::string& folder) {
  auto entries = platform::fs::ListFolder(folder);
  // A folder that cannot be listed gives false, the same answer as one with entries.
  return entries && entries->empty();
}

std::string ToUnixPath(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

bool RunTask(const std::string& program, std::string_view arguments, const std::string& working_folder,
             std::string_view input_text) {
  std::vector<std::string> args;
  if (!arguments.empty() && arguments.front() != ' ') {
    size_t pos = 0;
    // Two blanks in a row give an empty piece, which is dropped: "-a  b" becomes "-a" and "b".
    // Quote characters stay in their pieces as ordinary text.
    while (pos <= arguments.size()) {
      size_t end = arguments.find(' ', pos);
      if (end == std::string_view::npos) end = arguments.size();
      if (end > pos) args.emplace_back(arguments.substr(pos, end - pos));
      pos = end + 1;
    }
  }
  std::optional<std::string> input;
  if (!input_text.empty()) input.emplace(input_text);
  return platform::process::Start(program, args, working_folder, input) > 0;
}

}  // namespace vc::core
