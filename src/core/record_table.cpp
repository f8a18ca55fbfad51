/*
 * Splits tab-separated text into named records and finds a record by scanning them in file order.
 * Find hands out a pointer into the table's own vector, so it must not outlive the table.
 */
#include "core/record_table.h"

namespace vc::core {

RecordTable RecordTable::Parse(std::string_view text) {
  RecordTable table;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    Record rec;
    bool first = true;
    for (;;) {
      // Empty fields are kept: a, tab, tab, b gives the name a with the texts "" and b.
      const std::size_t tab = line.find('\t');
      std::string field(line.substr(0, tab));
      if (first)
        rec.name = std::move(field);
      else
        rec.texts.push_back(std::move(field));
      first = false;
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    table.records_.push_back(std::move(rec));
  }
  return table;
}

const Record* RecordTable::Find(std::string_view name) const {
  for (const Record& r : records_)
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace vc::core
