#include "vdj/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/helpers.h"
#include "core/utf8.h"

namespace vc::vdj::text {

namespace {
// core::ToLowerAscii, here where the compiler can inline it into the search loop.
inline char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::size_t FindNoCase(std::string_view s, std::string_view needle, std::size_t pos) {
  if (needle.empty()) return pos <= s.size() ? pos : std::string_view::npos;
  const std::size_t m = needle.size();
  if (m > s.size() || pos > s.size() - m) return std::string_view::npos;
  // Horspool's search on folded letters: settings.xml runs to megabytes, and a tag is searched
  // for through all of it. A shift is at most 255, which only ever shortens a step.
  std::string folded = core::ToLowerAscii(needle);
  std::array<unsigned char, 256> shift;
  shift.fill(static_cast<unsigned char>(std::min<std::size_t>(m, 255)));
  for (std::size_t k = 0; k + 1 < m; ++k)
    shift[static_cast<unsigned char>(folded[k])] =
        static_cast<unsigned char>(std::min<std::size_t>(m - 1 - k, 255));
  const char last = folded[m - 1];
  for (std::size_t i = pos; i + m <= s.size();) {
    const char c = Fold(s[i + m - 1]);
    if (c == last) {
      std::size_t k = 0;
      while (k + 1 < m && Fold(s[i + k]) == folded[k]) ++k;
      if (k + 1 == m) return i;
    }
    i += shift[static_cast<unsigned char>(c)];
  }
  return std::string_view::npos;
}

bool MoreCharsThan(std::string_view s, std::size_t n) {
  std::size_t count = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80 && ++count > n) return true;
  return false;
}

namespace {
std::string Escape(std::string_view s, bool attribute) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        if (attribute) {
          // A reader turns a raw tab or line end in an attribute into a blank: keep them as references.
          if (c == '"') {
            out += "&quot;";
            break;
          }
          if (c == '\'') {
            out += "&apos;";
            break;
          }
          if (c == '\t') {
            out += "&#9;";
            break;
          }
          if (c == '\n') {
            out += "&#10;";
            break;
          }
          if (c == '\r') {
            out += "&#13;";
            break;
          }
        }
        // XML cannot hold these even as references; one pasted into a value would leave a
        // settings.xml that no XML reader takes.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') break;
        if (s.substr(i, 3) == "\xEF\xBF\xBE" || s.substr(i, 3) == "\xEF\xBF\xBF") {
          i += 2;
          break;
        }
        out += c;
    }
  }
  return out;
}
}  // namespace

bool FitsInScriptString(std::string_view s) {
  return s.find('`') == std::string_view::npos &&
         (s.find('"') == std::string_view::npos || s.find('\'') == std::string_view::npos);
}

std::string EscapeXml(std::string_view s) { return Escape(s, false); }
std::string EscapeXmlAttribute(std::string_view s) { return Escape(s, true); }

namespace {
using core::AppendUtf8;

// The longest body between '&' and ';' that is looked at.
constexpr std::size_t kLongestReference = 9;

// The code point of a numeric reference body ("#38", "#x26"), or 0 when it is not a valid one.
uint32_t NumericReference(std::string_view body) {
  if (body.size() < 2 || body[0] != '#') return 0;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return 0;
  uint32_t cp = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return 0;
    cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
  }
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return cp;
}
}  // namespace

std::string DecodeXml(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '&') {
      // A reference is at most 9 characters between '&' and ';' ("#x10FFFF" and the named ones):
      // looking further would make a text of many lone '&' quadratic.
      const std::size_t semi = s.substr(i + 1, kLongestReference + 1).find(';');
      if (semi != std::string_view::npos) {
        std::string_view body = s.substr(i + 1, semi);
        const char* named = body == "amp"    ? "&"
                            : body == "lt"   ? "<"
                            : body == "gt"   ? ">"
                            : body == "quot" ? "\""
                            : body == "apos" ? "'"
                                             : nullptr;
        if (named) {
          out += named;
          i += semi + 2;
          continue;
        }
        if (uint32_t cp = NumericReference(body)) {
          AppendUtf8(out, cp);
          i += semi + 2;
          continue;
        }
      }
    }
    out += s[i++];
  }
  return out;
}

std::string LineBreaks(std::string_view s) { return ReplaceAll(s, "^", "\r"); }

}  // namespace vc::vdj::text
