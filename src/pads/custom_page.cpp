/*
 * Reads the XML of a pad page into decoded pads with their places in the text, and writes the page
 * back with edits applied. The scanner turns the text into a flat list of elements with offsets,
 * and ParsePadPage checks the root and sorts the pad slots into those that can be edited and those
 * only named. RenderPadPage then splices new text into the stored original, so whatever no edit
 * touches comes out byte for byte. The offsets hold only for the text kept beside them in the same
 * PageText, and edits are matched to pads by index.
 */
#include "pads/custom_page.h"

#include <algorithm>

#include "vdj/text.h"

namespace vc::pads {

// Built once, on the first call. The order is pad1 to pad8, shift_pad1 to shift_pad8, then pad9 to
// pad16 and shift_pad9 to shift_pad16; block 1 with n 3 gives 1 * 8 + 3, so pad11.
const std::vector<std::string>& PadSlotTable() {
  static const std::vector<std::string> table = [] {
    std::vector<std::string> t;
    for (int block = 0; block < 2; ++block) {
      for (const char* prefix : {"pad", "shift_pad"})
        for (int n = 1; n <= 8; ++n) t.push_back(prefix + std::to_string(block * 8 + n));
    }
    return t;
  }();
  return table;
}

// The match is exact and case-sensitive: pad16 is a slot, pad17 and PAD1 are not.
bool IsPadSlot(std::string_view name) {
  const auto& t = PadSlotTable();
  return std::find(t.begin(), t.end(), name) != t.end();
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The offsets enclose the raw value between its quotes, still escaped; value_end is the closing
// quote's position.
struct Attr {
  std::string name;
  std::size_t value_begin = 0, value_end = 0;
};

// All offsets count from the start of the scanned text, and each end is exclusive. A pad1 element
// at offset 0 with the content x has start_end 6, content_end 7 and end 14.
struct Element {
  std::string name;
  int depth = 0;
  std::size_t begin = 0;      // "<"
  std::size_t start_end = 0;  // after the start tag's ">"
  std::size_t content_end = 0;
  std::size_t end = 0;  // after the end tag (start_end when self-closed)
  bool self_closed = false;
  bool has_children = false;  // elements, comments, CDATA or processing instructions inside
  std::vector<Attr> attrs;
};

// A tokenizer just strong enough to find the elements of a pad page and where they stand; quotes
// in start tags are honoured, so a ">" inside an attribute value does not end the tag.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : s_(text) {}

  // Elements are appended in the order of their start tags, so a parent stands before its
  // children. False means the markup is not well-formed enough to edit; out may then be partly
  // filled.
  bool Run(std::vector<Element>& out) {
    // Indices into out rather than pointers, because out reallocates as it grows.
    std::vector<std::size_t> open;
    std::size_t pos = 0;
    const std::size_t n = s_.size();
    // Plain text does not count as a child. ParsePadPage needs the flag because a changed action
    // replaces the whole content with escaped text, which would destroy anything nested there.
    auto mark_parent = [&] {
      if (!open.empty()) out[open.back()].has_children = true;
    };
    while (pos < n) {
      if (s_[pos] != '<') {
        pos = s_.find('<', pos);
        if (pos == std::string_view::npos) break;
        continue;
      }
      // Comments and CDATA are tested before the general declaration branch, which their opening
      // characters would match too.
      if (s_.compare(pos, 4, "<!--") == 0) {
        std::size_t e = s_.find("-->", pos + 4);
        if (e == std::string_view::npos) return false;
        mark_parent();
        pos = e + 3;
      } else if (s_.compare(pos, 9, "<![CDATA[") == 0) {
        std::size_t e = s_.find("]]>", pos + 9);
        if (e == std::string_view::npos) return false;
        mark_parent();
        pos = e + 3;
      } else if (s_.compare(pos, 2, "<?") == 0) {
        std::size_t e = s_.find("?>", pos + 2);
        if (e == std::string_view::npos) return false;
        mark_parent();
        pos = e + 2;
      } else if (s_.compare(pos, 2, "<!") == 0) {
        // A document type declaration, possibly with an internal subset in brackets.
        int brackets = 0;
        // A closing angle bracket within the square brackets ends an inner declaration only, so
        // the scan goes on until the brackets are balanced.
        std::size_t i = pos + 2;
        for (; i < n; ++i) {
          if (s_[i] == '[') ++brackets;
          if (s_[i] == ']') --brackets;
          if (s_[i] == '>' && brackets <= 0) break;
        }
        if (i >= n) return false;
        mark_parent();
        pos = i + 1;
      } else if (s_.compare(pos, 2, "</") == 0) {
        std::size_t i = pos + 2;
        std::size_t name_begin = i;
        while (i < n && !IsBlank(s_[i]) && s_[i] != '>') ++i;
        std::string_view name = s_.substr(name_begin, i - name_begin);
        while (i < n && IsBlank(s_[i])) ++i;
        // The end tag must name the innermost open element, so crossed or surplus end tags fail
        // the whole page.
        if (i >= n || s_[i] != '>' || open.empty() || out[open.back()].name != name) return false;
        Element& e = out[open.back()];
        e.content_end = pos;
        e.end = i + 1;
        open.pop_back();
        pos = i + 1;
      } else {
        Element e;
        if (!StartTag(pos, e)) return false;
        e.depth = static_cast<int>(open.size());
        // Called before the new element is opened, while the top of the stack is still its parent.
        mark_parent();
        pos = e.start_end;
        out.push_back(std::move(e));
        if (!out.back().self_closed) open.push_back(out.size() - 1);
      }
    }
    // Anything still open here never got its end tag.
    return open.empty();
  }

 private:
  bool StartTag(std::size_t pos, Element& e) {
    const std::size_t n = s_.size();
    std::size_t i = pos + 1;
    while (i < n && !IsBlank(s_[i]) && s_[i] != '/' && s_[i] != '>') ++i;
    if (i == pos + 1) return false;
    e.name = std::string(s_.substr(pos + 1, i - pos - 1));
    e.begin = pos;
    for (;;) {
      while (i < n && IsBlank(s_[i])) ++i;
      if (i >= n) return false;
      if (s_[i] == '>') {
        // Provisional for content_end and end: Run overwrites both when it reaches the end tag.
        e.start_end = e.content_end = e.end = i + 1;
        return true;
      }
      if (s_.compare(i, 2, "/>") == 0) {
        e.self_closed = true;
        e.start_end = e.content_end = e.end = i + 2;
        return true;
      }
      std::size_t name_begin = i;
      while (i < n && !IsBlank(s_[i]) && s_[i] != '=' && s_[i] != '>' && s_[i] != '/') ++i;
      // Also catches a slash that does not close the tag, since it stops the name scan at once.
      if (i == name_begin) return false;
      Attr a;
      a.name = std::string(s_.substr(name_begin, i - name_begin));
      while (i < n && IsBlank(s_[i])) ++i;
      if (i >= n || s_[i] != '=') return false;
      ++i;
      while (i < n && IsBlank(s_[i])) ++i;
      if (i >= n || (s_[i] != '"' && s_[i] != '\'')) return false;
      const char quote = s_[i];
      std::size_t close = s_.find(quote, i + 1);
      if (close == std::string_view::npos) return false;
      a.value_begin = i + 1;
      a.value_end = close;
      e.attrs.push_back(std::move(a));
      i = close + 1;
    }
  }

  std::string_view s_;
};

// The newline is left out so that scans along a line stop at its edge; the carriage return is in,
// so CRLF lines also count as ending in blanks.
bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool AllBlanks(std::string_view s) { return std::all_of(s.begin(), s.end(), IsLineBlank); }

std::size_t LineStart(std::string_view s, std::size_t pos) {
  // At position 0, pos - 1 would wrap around and search the whole text, hence the separate case.
  std::size_t nl = pos == 0 ? std::string_view::npos : s.rfind('\n', pos - 1);
  return nl == std::string_view::npos ? 0 : nl + 1;
}

const Attr* FindAttr(const Element& e, std::string_view name) {
  for (const Attr& a : e.attrs)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace

// Gives nothing unless the markup scans cleanly and has exactly one top-level element, named page.
std::optional<PageText> ParsePadPage(std::string_view text) {
  std::vector<Element> elements;
  if (!Scanner(text).Run(elements)) return std::nullopt;
  const Element* root = nullptr;
  for (const Element& e : elements) {
    if (e.depth != 0) continue;
    if (root || e.name != "page") return std::nullopt;
    root = &e;
  }
  if (!root) return std::nullopt;

  PageText page;
  page.text = std::string(text);
  page.page_start_begin = root->begin;
  page.page_start_end = root->start_end;
  page.page_close = root->self_closed ? std::string::npos : root->content_end;

  std::size_t nl = text.find('\n');
  // The first newline decides for the whole page; text without one gets a plain newline.
  page.eol = nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";

  // Each element looks only at the blanks beside it (and a pad of the page at its own span, which no
  // other pad of the page shares), never along its whole line or span: a page of many elements on
  // one line, or nested many deep, is read in linear time.
  bool indent_found = false;
  for (const Element& e : elements) {
    if (e.depth == 0) continue;
    std::size_t line_begin = e.begin;
    while (line_begin > 0 && IsLineBlank(text[line_begin - 1])) --line_begin;
    const bool starts_line = line_begin == 0 || text[line_begin - 1] == '\n';
    std::size_t text_end = e.end;
    while (text_end < text.size() && IsLineBlank(text[text_end])) ++text_end;
    const bool ends_line = text_end == text.size() || text[text_end] == '\n';
    // Takes in the newline, so removing a pad leaves no empty line behind.
    const std::size_t line_end = text_end == text.size() ? text_end : text_end + 1;
    auto one_line = [&] {
      return text.substr(e.begin, e.end - e.begin).find('\n') == std::string_view::npos;
    };

    // The first child that starts a line sets the indent for added pads, whether or not it is a
    // pad slot.
    if (e.depth == 1 && starts_line && !indent_found) {
      page.indent = std::string(text.substr(line_begin, e.begin - line_begin));
      if (page.indent.empty()) page.indent = "\t";
      indent_found = true;
    }
    if (!IsPadSlot(e.name)) continue;
    // Only a pad alone on its single line is listed, because removal deletes the full line. Two
    // pads sharing a line are both unlisted: the first does not end the line, the second does not
    // start it.
    if (e.depth != 1 || e.has_children || !starts_line || !ends_line || !one_line()) {
      page.unlisted_slots.push_back(e.name);
      continue;
    }
    ListedPad pad;
    pad.slot = e.name;
    const Attr* name = FindAttr(e, "name");
    if (name)
      pad.name = vdj::text::DecodeXml(text.substr(name->value_begin, name->value_end - name->value_begin));
    pad.action = vdj::text::DecodeXml(text.substr(e.start_end, e.content_end - e.start_end));
    pad.line_begin = line_begin;
    pad.line_end = line_end;
    pad.element_begin = e.begin;
    pad.element_end = e.end;
    pad.start_end = e.start_end;
    pad.content_end = e.content_end;
    pad.self_closed = e.self_closed;
    pad.has_name = name != nullptr;
    if (name) {
      pad.name_begin = name->value_begin;
      pad.name_end = name->value_end;
    }
    pad.line = std::string(text.substr(line_begin, line_end - line_begin));
    page.pads.push_back(std::move(pad));
  }
  return page;
}

namespace {

// The slot goes in unescaped, so it must already be a valid element name.
std::string NewPadElement(const NewPad& p) {
  return "<" + p.slot + " name=\"" + vdj::text::EscapeXmlAttribute(p.name) + "\">" +
         vdj::text::EscapeXml(p.action) + "</" + p.slot + ">";
}

// Rewrites only what differs: an unchanged name or action keeps its original spelling, entities
// included.
std::string ChangedElement(std::string_view text, const ListedPad& pad, const PadEdit& edit) {
  std::string tag(text.substr(pad.element_begin, pad.start_end - pad.element_begin));
  // Offsets below are relative to the start tag.
  if (edit.name != pad.name) {
    const std::string escaped = vdj::text::EscapeXmlAttribute(edit.name);
    if (pad.has_name) {
      // With the element at 40 and the value at 52, the replacement starts 12 characters into the
      // tag.
      tag.replace(pad.name_begin - pad.element_begin, pad.name_end - pad.name_begin, escaped);
    } else {
      // Right after the opening bracket and the slot name: index 5 for pad1, ahead of any other
      // attributes.
      tag.insert(1 + pad.slot.size(), " name=\"" + escaped + "\"");
    }
  }
  std::string content, end_tag;
  if (pad.self_closed) {
    tag.resize(tag.size() - 2);  // "/>"
    while (!tag.empty() && IsBlank(tag.back())) tag.pop_back();
    tag += ">";
    content = vdj::text::EscapeXml(edit.action);
    end_tag = "</" + pad.slot + ">";
  } else {
    content = edit.action == pad.action
                  ? std::string(text.substr(pad.start_end, pad.content_end - pad.start_end))
                  : vdj::text::EscapeXml(edit.action);
    end_tag = std::string(text.substr(pad.content_end, pad.element_end - pad.content_end));
  }
  return tag + content + end_tag;
}

// Replaces the range from begin up to end of the original text; equal offsets make a pure
// insertion.
struct Splice {
  std::size_t begin, end;
  std::string with;
};

}  // namespace

std::string RenderPadPage(const PageText& page, const std::vector<PadEdit>& edits,
                          const std::vector<NewPad>& added) {
  const std::string& text = page.text;
  std::vector<Splice> splices;
  // Pads without a matching edit, and edits beyond the last pad, are ignored.
  for (std::size_t i = 0; i < page.pads.size() && i < edits.size(); ++i) {
    const ListedPad& pad = page.pads[i];
    const PadEdit& edit = edits[i];
    if (edit.kind == PadEdit::Remove) {
      splices.push_back({pad.line_begin, pad.line_end, ""});
    } else if (edit.kind == PadEdit::Change &&
               (edit.name != pad.name || edit.action != pad.action || pad.self_closed)) {
      // Replaces the element alone, keeping the line's indent and newline. A self-closed pad comes
      // here even when nothing differs and is written out with an end tag.
      splices.push_back({pad.element_begin, pad.element_end, ChangedElement(text, pad, edit)});
    }
  }
  if (!added.empty()) {
    if (page.page_close == std::string::npos) {
      // <page/>: opened, filled and closed.
      std::string tag = text.substr(page.page_start_begin, page.page_start_end - page.page_start_begin - 2);
      while (!tag.empty() && IsBlank(tag.back())) tag.pop_back();
      std::string with = tag + ">" + page.eol;
      for (const NewPad& p : added) with += page.indent + NewPadElement(p) + page.eol;
      splices.push_back({page.page_start_begin, page.page_start_end, with + "</page>"});
    } else {
      // If the closing tag has its line to itself, the new lines go in before that line's indent;
      // otherwise each pad brings its own line break and a last one moves the closing tag to a new
      // line.
      const std::size_t line_begin = LineStart(text, page.page_close);
      std::string with;
      if (AllBlanks(std::string_view(text).substr(line_begin, page.page_close - line_begin))) {
        for (const NewPad& p : added) with += page.indent + NewPadElement(p) + page.eol;
        splices.push_back({line_begin, line_begin, with});
      } else {
        for (const NewPad& p : added) with += page.eol + page.indent + NewPadElement(p);
        splices.push_back({page.page_close, page.page_close, with + page.eol});
      }
    }
  }
  // The copy below only moves forward, so the splices must be in text order. An insertion may
  // begin exactly where a removed last pad ended.
  std::stable_sort(splices.begin(), splices.end(),
                   [](const Splice& a, const Splice& b) { return a.begin < b.begin; });
  std::string out;
  out.reserve(text.size() + 256);
  std::size_t cur = 0;
  for (const Splice& s : splices) {
    if (s.begin < cur) continue;  // cannot happen: splices never overlap
    out.append(text, cur, s.begin - cur);
    out += s.with;
    cur = s.end;
  }
  // The tail after the last splice; with no splices this is the whole page unchanged.
  out.append(text, cur, std::string::npos);
  return out;
}

}  // namespace vc::pads
