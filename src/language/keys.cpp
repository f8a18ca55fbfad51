// The table of language keys: data/language/english.lang, read once.
#include <map>
#include <set>

#include "base/embedded.h"
#include "base/hooks.h"
#include "language/language.h"
#include "language/text.h"

namespace vc::lang {

namespace {
// Entries of these two sections go into ordered pair lists of their own, not into the shared list
// of texts.
constexpr std::string_view kAccessKeysSection = "AccessKeys";
constexpr std::string_view kDeviceMapperSection = "LangDeviceMapper";
}  // namespace

// Bad lines are reported through problems, which may be null, and parsing goes on.
KeyTable ParseKeyTable(std::string_view text, std::vector<std::string>* problems) {
  KeyTable table;
  std::map<std::string, std::string, std::less<>> seen_texts;
  std::set<std::string, std::less<>> seen_pairs;
  auto problem = [&](std::string what) {
    if (problems) problems->push_back(std::move(what));
  };
  for (std::string_view line : SplitLines(text)) {
    if (line.starts_with(kBom)) line.remove_prefix(kBom.size());
    if (line.empty() || line.front() == ';') continue;
    // The check above has ruled out empty lines, so front and back are valid here.
    if (line.front() == '[' && line.back() == ']') {
      table.sections.push_back({std::string(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    std::string_view key, value;
    // An entry ahead of the first section header has no section to join, so it is reported and
    // dropped.
    if (!SplitEntry(line, &key, &value) || table.sections.empty()) {
      problem("not an entry: " + std::string(line));
      continue;
    }
    if (value.empty()) problem("empty text: " + std::string(key));
    KeySection& section = table.sections.back();
    // Recorded before any check for repeats: a key used in two sections is listed in both, though
    // its text is kept once.
    section.keys.emplace_back(key);
    KeyEntry entry{std::string(key), std::string(value)};
    if (section.name == kAccessKeysSection || section.name == kDeviceMapperSection) {
      // One set serves both pair sections. A repeat is reported but still added.
      if (!seen_pairs.insert(entry.key).second) problem("repeated pair: " + entry.key);
      (section.name == kAccessKeysSection ? table.AccessKeysKeyTable : table.DeviceMapperKeyTable)
          .push_back(std::move(entry));
      continue;
    }
    // The first text wins; a repeat is a problem only when its text differs.
    auto found = seen_texts.find(key);
    if (found != seen_texts.end()) {
      if (found->second != value) problem("repeated with another text: " + entry.key);
      continue;
    }
    seen_texts.emplace(entry.key, entry.english);
    table.texts.push_back(std::move(entry));
  }
  return table;
}

const KeyTable& LanguageKeys() {
  // Parsed once, on first use. Without the file the table is empty.
  static const KeyTable table = [] {
    auto data = core::EmbeddedFile("language/english.lang");
    if (!data) core::DebugLog("add", "The table of language keys is missing.");
    return ParseKeyTable(data ? *data : std::string_view());
  }();
  return table;
}

}  // namespace vc::lang
