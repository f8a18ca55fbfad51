#pragma once
// Built-in tables of records (the option table, the broadcast settings tables), kept as data files
// with one record a line and its texts separated by tabs (values hold commas and blanks): the name
// first, then the record's texts (allowed values, or a kind word and its argument). Blank lines and
// lines starting with "#" are skipped; a CR before the LF is dropped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vc::core {

struct Record {
  std::string name;
  std::vector<std::string> texts;
};

class RecordTable {
 public:
  static RecordTable Parse(std::string_view text);

  const std::vector<Record>& Records() const { return records_; }
  // Exact, case-sensitive; nullptr when absent.
  const Record* Find(std::string_view name) const;

  // Each reader walks with its own position, so two walks never disturb each other.
  class Cursor {
   public:
    explicit Cursor(const RecordTable& table) : table_(&table) {}
    const Record* Next() { return pos_ < table_->records_.size() ? &table_->records_[pos_++] : nullptr; }

   private:
    const RecordTable* table_;
    std::size_t pos_ = 0;
  };

 private:
  std::vector<Record> records_;
};

}  // namespace vc::core
