/*
 * Cuts text into lines and key/value entries, counts and replaces characters, and checks or
 * repairs UTF-8. SplitLines and SplitEntry return views into the caller's text, which must outlive
 * them; ReplaceAll and ValidUtf8 build new strings. Both UTF-8 functions rest on SequenceLength,
 * so they agree on what is valid.
 */
#include "language/text.h"

#include <cstdint>

namespace vc::lang {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair; otherwise "a\r\nb" would give an empty line between "a"
    // and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool SplitEntry(std::string_view line, std::string_view* key, std::string_view* value) {
  size_t eq = line.find(" = \"");
  if (eq == 0 || eq == std::string_view::npos) return false;
  std::string_view k = line.substr(0, eq);
  std::string_view v = line.substr(eq + 4);
  if (k.find_first_of(" \t\"") != std::string_view::npos) return false;
  // The value still carries its closing quote here: key = "" leaves one quote and gives an empty
  // value, while key = " leaves nothing and is refused.
  if (v.empty() || v.back() != '"') return false;
  v.remove_suffix(1);
  if (v.find('"') != std::string_view::npos) return false;
  *key = k;
  *value = v;
  return true;
}

size_t CharCount(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos)).append(to);
    // Searching goes on behind the match in the source, so inserted text is never searched again
    // and replacing "a" by "aa" ends.
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

namespace {

// The length of the valid UTF-8 sequence at text[i], 0 when none starts there.
size_t SequenceLength(std::string_view text, size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > text.size()) return 0;
  for (size_t j = 1; j < len; ++j)
    if ((static_cast<unsigned char>(text[i + j]) & 0xC0) != 0x80) return 0;
  if (len == 1) return 1;
  // Overlong forms, surrogates and code points past U+10FFFF are no valid UTF-8.
  uint32_t cp = c & (0x7F >> len);
  for (size_t j = 1; j < len; ++j) cp = (cp << 6) | (static_cast<unsigned char>(text[i + j]) & 0x3F);
  // The smallest code point for each length: C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  return cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) ? len : 0;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0, len; i < text.size(); i += len)
    if ((len = SequenceLength(text, i)) == 0) return false;
  return true;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (size_t len = SequenceLength(text, i); len > 0) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      out.append("\xEF\xBF\xBD");
      // Moves one byte only, so a good character after a broken start survives: E2 41 becomes
      // U+FFFD and "A".
      ++i;
    }
  }
  return out;
}

}  // namespace vc::lang
