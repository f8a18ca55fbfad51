/*
 * Splits text into lines and finds the attributes of a start tag by position, so a single value
 * can be changed without touching the characters around it. SetElementAttribute takes its offsets
 * from ParseElement and edits a copy of the line. SplitLines and ParseElement return views into
 * the caller's text, which must outlive them.
 */
#include "sampler/lines.h"

namespace vc::sampler {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t SkipBlanks(std::string_view s, size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

// Where the blanks in front of position i begin.
size_t BlanksBefore(std::string_view s, size_t i) {
  while (i > 0 && IsBlank(s[i - 1])) --i;
  return i;
}

}  // namespace

std::vector<RawLine> SplitLines(std::string_view text) {
  std::vector<RawLine> out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t j = text.find_first_of("\r\n", i);
    if (j == std::string_view::npos) {
      out.push_back({text.substr(i), {}});
      break;
    }
    // CR LF is one end of two characters: in "a\r\nb" j is 1 and len 2, so the next line starts at
    // 3.
    const size_t len = text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n' ? 2 : 1;
    out.push_back({text.substr(i, j - i), text.substr(j, len)});
    i = j + len;
  }
  return out;
}

std::string LineEndStyle(std::string_view text) {
  for (const RawLine& line : SplitLines(text))
    if (!line.end.empty()) return std::string(line.end);
  return "\n";
}

Element ParseElement(std::string_view line, size_t pos) {
  Element e;
  size_t i = pos;
  while (i < line.size() && !IsBlank(line[i]) && line[i] != '/' && line[i] != '>') ++i;
  for (;;) {
    i = SkipBlanks(line, i);
    if (i >= line.size()) return e;
    if (line[i] == '/' || line[i] == '>') {
      e.end = i;
      return e;
    }
    const size_t name_start = i;
    while (i < line.size() && !IsBlank(line[i]) && line[i] != '=' && line[i] != '/' && line[i] != '>') ++i;
    const size_t name_end = i;
    i = SkipBlanks(line, i);
    // Leaves end at npos: SetElementAttribute can still change the attributes found so far, but
    // adds none.
    if (name_end == name_start || i >= line.size() || line[i] != '=') return e;
    i = SkipBlanks(line, i + 1);
    if (i >= line.size() || (line[i] != '"' && line[i] != '\'')) return e;
    // Only the quote that opened the value closes it, so "/", ">" and the other quote may stand
    // inside.
    const size_t close = line.find(line[i], i + 1);
    if (close == std::string_view::npos) return e;
    e.attributes.push_back({line.substr(name_start, name_end - name_start), name_start, i + 1, close});
    i = close + 1;
  }
}

std::string SetElementAttribute(std::string_view line, size_t pos, std::string_view name,
                                const std::optional<std::string>& value) {
  const Element e = ParseElement(line, pos);
  std::string out(line);
  for (const Attribute& a : e.attributes) {
    if (a.name != name) continue;
    if (value) return out.replace(a.value_start, a.value_end - a.value_start, *value);
    // The blanks in front go too: a b="1" c="2" without b becomes a c="2".
    const size_t from = BlanksBefore(line, a.name_start);
    return out.erase(from, a.value_end + 1 - from);
  }
  if (!value || e.end == std::string_view::npos) return out;
  return out.insert(BlanksBefore(line, e.end), " " + std::string(name) + "=\"" + *value + "\"");
}

}  // namespace vc::sampler
