#pragma once
// Lines and attributes of VirtualDJ's bank files, located exactly so a rewrite can keep every byte
// it does not change.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::sampler {

struct RawLine {
  std::string_view text;  // without its line end
  std::string_view end;   // "\r\n", "\n", "\r", or "" for a last line without one
};
// A line ends at LF, CR or CR LF; the last one needs no end.
std::vector<RawLine> SplitLines(std::string_view text);
// The text's first line end, "\n" when it has none.
std::string LineEndStyle(std::string_view text);

struct Attribute {
  std::string_view name;
  size_t name_start = 0;
  size_t value_start = 0;  // inside the quotes
  size_t value_end = 0;    // the closing quote
};
struct Element {
  std::vector<Attribute> attributes;
  size_t end = std::string_view::npos;  // the "/" or ">" that ends the start tag; npos when missing
};
// The attributes of the element whose name starts at pos (just behind its "<"), up to the first
// one that is not name="value" or name='value'.
Element ParseElement(std::string_view line, size_t pos);
inline std::vector<Attribute> ElementAttributes(std::string_view line, size_t pos) {
  return ParseElement(line, pos).attributes;
}
// line with the element's attribute name set to value as it stands (added before the tag's end
// when missing), or removed when value is nothing.
std::string SetElementAttribute(std::string_view line, size_t pos, std::string_view name,
                                const std::optional<std::string>& value);

}  // namespace vc::sampler
