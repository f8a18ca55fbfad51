/*
 * Holds a preferences text as one flat list of comment, group and key entries, in file order. A
 * group owns the entries after it up to the next group entry, and keys before the first group form
 * the unnamed section. SelectGroup sets the section that reads and writes use; selecting a missing
 * group only notes its name, and the next write or comment appends it. The positions current_ and
 * last_ index into the list, so insertions must keep them in step.
 */
#include "core/prefs_file.h"

#include "core/helpers.h"
#include "core/utf8.h"

namespace vc::core {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Keeps a written name, value or comment on one line; a line break inside it would be parsed as a
// new entry next time.
std::string WithoutLineBreaks(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (IsLineEnd(c)) c = ' ';
  return out;
}

}  // namespace

PrefsDocument PrefsDocument::Parse(std::string_view bytes) {
  PrefsDocument doc;
  // Declared outside the branch because text may view into it for the whole parse.
  std::string converted;
  std::string_view text;
  // The UTF-8 byte order mark decides the encoding: without it the bytes are taken as Latin-1 and
  // converted.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    text = bytes.substr(3);
  } else {
    converted = Latin1ToUtf8(bytes);
    text = converted;
  }
  size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i]) || IsLineEnd(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    std::string_view line = text.substr(i, end - i);
    i = end;
    if (line.front() == ';') {
      line.remove_prefix(1);
      // Drops just the one blank that Serialize writes after the semicolon, so further indentation
      // of a comment survives a round trip.
      if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      doc.entries_.push_back({Kind::kComment, "", std::string(line)});
    } else if (line.front() == '[') {
      line.remove_prefix(1);
      // Without a closing bracket the rest of the line is the name; anything after the bracket is
      // dropped.
      doc.entries_.push_back({Kind::kGroup, std::string(line.substr(0, line.find(']'))), ""});
    } else {
      // The first "=" splits the line, so "a = b=c" has the value "b=c". A line without one
      // becomes a key with an empty value.
      size_t eq = line.find('=');
      std::string_view name = line.substr(0, eq);
      while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
      std::string_view value;
      if (eq != std::string_view::npos) {
        value = line.substr(eq + 1);
        while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
      }
      doc.entries_.push_back({Kind::kKey, std::string(name), std::string(value)});
    }
  }
  return doc;
}

std::string PrefsDocument::Serialize(const PrefsOptions& options) const {
  // Writing the mark makes Parse read the output as UTF-8; the empty line after it is skipped
  // there.
  std::string out = "\xEF\xBB\xBF\n";
  bool first_group = true;
  for (const Entry& e : entries_) {
    switch (e.kind) {
      case Kind::kComment:
        out += "; " + e.value + "\n";
        break;
      case Kind::kGroup:
        if (options.group_spacing && !first_group) out += "\n";
        first_group = false;
        out += "[" + e.name + "]\n";
        break;
      case Kind::kKey:
        out += e.name + " = " + e.value + "\n";
        break;
    }
  }
  return out;
}

// With no group selected the section starts at the top of the list; otherwise right after the
// group's own entry.
size_t PrefsDocument::SectionBegin() const { return current_ == kNone ? 0 : current_ + 1; }

size_t PrefsDocument::SectionEnd() const {
  size_t i = SectionBegin();
  while (i < entries_.size() && entries_[i].kind != Kind::kGroup) ++i;
  return i;
}

// Returns the first match within the selected section, so a later duplicate key is neither read
// nor changed.
size_t PrefsDocument::FindKey(std::string_view key) const {
  for (size_t i = SectionBegin(), end = SectionEnd(); i < end; ++i)
    if (entries_[i].kind == Kind::kKey && EqualsNoCase(entries_[i].name, key)) return i;
  return kNone;
}

// Entries from pos on move back by one, and the stored positions follow: with last_ at 4,
// inserting at 2 makes it 5.
void PrefsDocument::Insert(size_t pos, Entry entry) {
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(entry));
  if (current_ != kNone && current_ >= pos) ++current_;
  if (last_ != kNone && last_ >= pos) ++last_;
}

// Must run before a write looks for its section, because current_ is unset while a group is
// pending.
void PrefsDocument::ApplyPending() {
  if (!pending_) return;
  entries_.push_back({Kind::kGroup, WithoutLineBreaks(*pending_), ""});
  pending_.reset();
  current_ = last_ = entries_.size() - 1;
  modified_ = true;
}

bool PrefsDocument::SelectGroup(std::string_view name) {
  // A missing group that was selected but never written to is forgotten here and leaves no trace
  // in the document.
  pending_.reset();
  if (name.empty()) {
    current_ = last_ = kNone;
    return true;
  }
  // The first group of that name wins; a second block with the same name is not reached.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].kind == Kind::kGroup && EqualsNoCase(entries_[i].name, name)) {
      current_ = last_ = i;
      return true;
    }
  }
  current_ = kNone;
  pending_ = std::string(name);
  return false;
}

std::string PrefsDocument::ReadText(std::string_view key, std::string_view default_text) const {
  // Without this check the lookup would search the unnamed section, since current_ is unset while
  // a group is pending.
  if (pending_) return std::string(default_text);
  size_t i = FindKey(key);
  if (i == kNone) return std::string(default_text);
  return std::string(TrimBlanks(entries_[i].value));
}

int64_t PrefsDocument::ReadNumber(std::string_view key, int64_t default_value) const {
  if (pending_) return default_value;
  size_t i = FindKey(key);
  if (i == kNone) return default_value;
  return ParseNumber(entries_[i].value);
}

void PrefsDocument::WriteText(std::string_view key, std::string_view value) {
  ApplyPending();
  std::string name = WithoutLineBreaks(key);
  // Searches with the cleaned name, the form in which it is stored.
  size_t i = FindKey(name);
  if (i != kNone) {
    // The lookup ignores case, so an existing key also takes on the caller's spelling.
    entries_[i].name = std::move(name);
    entries_[i].value = WithoutLineBreaks(value);
  } else {
    // A new key goes to the end of its section, just before the next group entry, so it stays in
    // the selected group.
    i = SectionEnd();
    Insert(i, {Kind::kKey, std::move(name), WithoutLineBreaks(value)});
  }
  last_ = i;
  modified_ = true;
}

void PrefsDocument::WriteNumber(std::string_view key, int64_t value) {
  WriteText(key, std::to_string(value));
}

void PrefsDocument::AddComment(std::string_view text) {
  ApplyPending();
  // The comment lands right after the last selected or written entry, or at the very top if there
  // is none. Moving last_ onto it keeps consecutive comments in call order.
  size_t pos = last_ == kNone ? 0 : last_ + 1;
  Insert(pos, {Kind::kComment, "", WithoutLineBreaks(text)});
  last_ = pos;
  modified_ = true;
}

}  // namespace vc::core
