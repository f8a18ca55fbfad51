#pragma once
// The INI-style preferences file form: groups in square brackets, "name = value" key lines and ";"
// comments, UTF-8 with a byte-order mark, group and key names compared without regard to the case
// of A to Z: the form of the program's preferences.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::core {

struct PrefsOptions {
  bool group_spacing = false;  // an empty line before every group header but the first
};

// One document in memory, converted from and to the bytes of a file.
class PrefsDocument {
 public:
  // Parses the bytes of a file: UTF-8 after the byte-order mark, else ISO 8859-1.
  static PrefsDocument Parse(std::string_view bytes);
  // The written form: the mark, one LF, then every entry on a line of its own.
  std::string Serialize(const PrefsOptions& options) const;

  // "" selects the top section. A missing group becomes pending (false): reads give their
  // defaults, and the first write or comment appends its header at the end.
  bool SelectGroup(std::string_view name);
  std::string ReadText(std::string_view key, std::string_view default_text) const;
  int64_t ReadNumber(std::string_view key, int64_t default_value) const;
  // Line breaks in names and values become blanks: the form cannot hold them.
  void WriteText(std::string_view key, std::string_view value);
  void WriteNumber(std::string_view key, int64_t value);
  void AddComment(std::string_view text);

  bool modified() const { return modified_; }

 private:
  enum class Kind { kGroup, kComment, kKey };
  struct Entry {
    Kind kind;
    std::string name;   // group or key name
    std::string value;  // key value or comment text
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  size_t SectionBegin() const;
  size_t SectionEnd() const;
  size_t FindKey(std::string_view key) const;
  void ApplyPending();
  void Insert(size_t pos, Entry entry);

  std::vector<Entry> entries_;
  size_t current_ = kNone;  // header of the current group; kNone for the top section
  std::optional<std::string> pending_;
  size_t last_ = kNone;  // where the next comment goes behind
  bool modified_ = false;
};

}  // namespace vc::core
