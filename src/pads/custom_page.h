#pragma once
// The custom pad page as text: which pads of custom.xml the editor lists, and the file's text
// after the user's changes. Everything the editor does not edit is kept byte for byte (line ends,
// indentation, other attributes and their order, other elements), since the file is the user's.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::pads {

// The 32 pad slots in table order: pad1..pad8, shift_pad1..shift_pad8, pad9..pad16,
// shift_pad9..shift_pad16.
const std::vector<std::string>& PadSlotTable();
bool IsPadSlot(std::string_view name);

// A pad the editor lists: a pad element that is a direct child of <page>, alone on its line.
struct ListedPad {
  std::string slot;
  std::string name;    // decoded
  std::string action;  // decoded
  // Where it stands in the text.
  std::size_t line_begin = 0, line_end = 0;        // its line, with the line end
  std::size_t element_begin = 0, element_end = 0;  // the element itself
  std::string line;                                // the line's text, with the line end
  // The parts a change rewrites.
  std::size_t start_end = 0, content_end = 0;  // after the start tag; before the end tag
  bool self_closed = false;
  bool has_name = false;
  std::size_t name_begin = 0, name_end = 0;  // the name attribute's value, as written
};

struct PageText {
  std::string text;
  std::vector<ListedPad> pads;              // in file order
  std::vector<std::string> unlisted_slots;  // pad slots in use by pads the editor does not list
  std::string indent = "\t";                // for new pad lines
  std::string eol = "\n";                   // for new lines
  // The page element: its start tag, and where its end tag begins (npos when self-closed).
  std::size_t page_start_begin = 0, page_start_end = 0, page_close = std::string::npos;
};

// A missing custom.xml, or one of 10 bytes or less: an empty page in the form the editor writes.
inline constexpr std::string_view kEmptyCustomPage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page>\n</page>\n";

// The page in text, or nothing when it is not a pad page this code understands (no <page> root
// element, an unclosed tag or comment, unbalanced elements).
std::optional<PageText> ParsePadPage(std::string_view text);

// What becomes of each listed pad.
struct PadEdit {
  enum Kind { Keep, Remove, Change } kind = Keep;
  std::string name, action;  // Change: the new texts
};
struct NewPad {
  std::string slot, name, action;
};
// The page's text with edits (one per listed pad, in order) applied and the new pads added on
// lines of their own before </page>. A changed pad keeps its line's indentation and its other
// attributes; only a changed name or action is written anew (escaped), the rest stays as read.
std::string RenderPadPage(const PageText& page, const std::vector<PadEdit>& edits,
                          const std::vector<NewPad>& added);

}  // namespace vc::pads
