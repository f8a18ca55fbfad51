/*
 * Turns the tab-separated command table into records and generates one device line and one mapper
 * line for each. SetupCommandDataFrom builds everything in local variables and then moves it into
 * one shared state under its mutex. The look-up maps hold positions in the record list, so the
 * list must keep its order between two setups. The accessors copy out or replace single fields
 * under the same mutex, and the English templates are kept apart from the replaceable ones.
 */
#include "link/commands.h"

#include <mutex>
#include <unordered_map>

#include "base/embedded.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/stored_values.h"

namespace vc::link {
namespace {

// The mutex guards all the other fields. english_templates runs parallel to records, and the three
// maps give indexes into both, so these five must be replaced together.
struct CommandState {
  std::mutex mutex;
  std::vector<CommandRecord> records;
  std::vector<std::string> english_templates;
  std::unordered_map<std::string, std::size_t> by_sysex;
  std::unordered_map<std::string, std::size_t> by_name;
  std::unordered_map<std::string, std::size_t> by_lower_name;
  std::string device_text;
  std::string mapper_text;
};
CommandState& State() {
  static CommandState s;
  return s;
}

constexpr std::string_view kCrLf = "\r\n";

std::vector<std::string> SplitTabs(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  // A line with n tabs gives n + 1 fields, empty ones included, so the result always has a first
  // field for ReadTable to test.
  for (;;) {
    std::size_t tab = line.find('\t', start);
    fields.emplace_back(
        line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return fields;
}

// The commands of a table: one a line, "#" lines are notes, "***end***" ends it.
std::vector<CommandRecord> ReadTable(std::string_view table) {
  std::vector<CommandRecord> records;
  std::size_t pos = 0;
  while (pos < table.size()) {
    std::size_t eol = table.find('\n', pos);
    std::string_view line =
        table.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    pos = eol == std::string_view::npos ? table.size() : eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> f = SplitTabs(line);
    if (f[0] == "***end***") break;
    // Short lines are padded with empty fields and fields past the ninth are dropped, so f[0] to
    // f[8] exist below.
    f.resize(9);
    CommandRecord r;
    r.name = f[0];
    r.dataType = f[1];
    r.group = f[2];
    r.template_ = f[3];
    r.linkedName = f[4];
    r.size = f[5];
    r.script = f[6];
    r.initialValue = f[7];
    r.timing = f[8];
    records.push_back(std::move(r));
  }
  return records;
}

// The digits VirtualDJ sends as one data byte never exceed 7F, so 180, 280 and 380 are skipped.
int NextCommandNumber(int n) {
  // After 0x17F comes 0x200, not 0x180. Counting from 0x101, the last two digits stay within 7F up
  // to 0x47F, which is room for 511 commands.
  ++n;
  if (n == 0x180) n = 0x200;
  if (n == 0x280) n = 0x300;
  if (n == 0x380) n = 0x400;
  return n;
}

std::string UpperHex(int n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), digits[n & 0xF]);
    n >>= 4;
  } while (n > 0);
  return out;
}

// A decimal size as a count, 0 for anything else (the built-in table holds only numbers).
std::size_t SizeCount(std::string_view size) {
  std::size_t n = 0;
  for (char c : size) {
    // The limit is tested before the multiplication, so n never passes 1,000,009 and cannot
    // overflow; a further digit makes the whole size 0.
    if (c < '0' || c > '9' || n > 100000) return 0;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// "@SelectedDeck@" becomes "SPEECHSelectedDeck". The device line and the mapper line must carry
// the same name, as it is what they have in common.
std::string DisplayName(std::string_view name) {
  std::string out = "SPEECH";
  for (char c : name)
    if (c != '@') out += c;
  return out;
}

}  // namespace

bool SetupCommandData() {
  std::optional<std::string_view> table = core::EmbeddedFile("link/commands.tsv");
  // Without the embedded table an empty one is read: the result is false, and a list built earlier
  // is replaced by an empty one.
  return SetupCommandDataFrom(table ? *table : std::string_view());
}

bool SetupCommandDataFrom(std::string_view table) {
  std::vector<CommandRecord> records = ReadTable(table);
  std::string device, mapper;
  std::vector<std::string> english;
  std::unordered_map<std::string, std::size_t> by_sysex, by_name, by_lower_name;
  // The number is advanced before its first use, so the first command gets 0x101 and the header
  // "F0213F001101".
  int number = 0x100;
  for (std::size_t i = 0; i < records.size(); ++i) {
    CommandRecord& r = records[i];
    number = NextCommandNumber(number);
    r.sysexId = "F0213F001" + UpperHex(number);
    r.value = r.initialValue;
    std::string display = DisplayName(r.name);
    std::string sysex = r.sysexId;
    // One "20" is added for each text byte: the first command with size 2 gets
    // "F0213F0011012020F7". The offset written below is the header's length in bytes, 12 hex
    // digits / 2 = 6.
    for (std::size_t n = SizeCount(r.size); n > 0; --n) sysex += "20";
    sysex += "F7";
    device += "\t<text sysex=\"" + sysex + "\" offset=\"" + std::to_string(r.sysexId.size() / 2) +
              "\" size=\"" + r.size + "\" encoding=\"ascii\" name=\"" + display + "\" scroll=\"no\"/>";
    device += kCrLf;
    mapper += "\t<map value=\"" + display + "\" action=\"" + r.script + "\" />";
    mapper += kCrLf;
    english.push_back(r.template_);
    // emplace keeps an existing entry, so when a name occurs twice, or two names differ only in
    // case, the look-up finds the earlier command.
    by_sysex.emplace(r.sysexId, i);
    by_name.emplace(r.name, i);
    by_lower_name.emplace(core::ToLowerAscii(r.name), i);
  }

  // A mirror marked seeds_command overrides the table's initial value. This runs before the lock
  // is taken, so no mirror is read while the mutex is held.
  for (CommandRecord& r : records) {
    if (r.dataType != "DataType_VDJScriptVarible") continue;
    if (const core::ScriptMirror* m = core::FindScriptMirror(r.name); m && m->seeds_command)
      r.value = (core::G().*m->value).Get();
  }

  CommandState& s = State();
  // Only the moves happen under the lock, so other threads wait briefly and see either the old
  // list or the new one, whole.
  std::lock_guard lock(s.mutex);
  s.records = std::move(records);
  s.english_templates = std::move(english);
  s.by_sysex = std::move(by_sysex);
  s.by_name = std::move(by_name);
  s.by_lower_name = std::move(by_lower_name);
  s.device_text = std::move(device);
  s.mapper_text = std::move(mapper);
  // The marker lines around the generated lines count towards the check, as they always did.
  const std::size_t markers_device = std::string("<!-- Start Preset Commands -->\r\n").size() +
                                     std::string("<!-- End Preset Commands -->\r\n").size();
  // The new state is already in force when this gives false. The two marker lines add 62
  // characters to each text's length.
  return s.records.size() > 10 && s.device_text.size() + markers_device > 100 &&
         s.mapper_text.size() + markers_device > 100;
}

std::string DeviceCommandText() {
  std::lock_guard lock(State().mutex);
  return State().device_text;
}

std::string MapperCommandText() {
  std::lock_guard lock(State().mutex);
  return State().mapper_text;
}

std::size_t CommandCount() {
  std::lock_guard lock(State().mutex);
  return State().records.size();
}

// The range check and the copy share one lock, so the index cannot become invalid between them.
// The copy does not follow later changes to the record.
std::optional<CommandRecord> CommandAt(std::size_t index) {
  std::lock_guard lock(State().mutex);
  if (index >= State().records.size()) return std::nullopt;
  return State().records[index];
}

std::vector<CommandRecord> CommandList() {
  std::lock_guard lock(State().mutex);
  return State().records;
}

// Expects the header alone, without the text bytes and the closing F7, and with upper-case hex
// digits as UpperHex writes them.
int FindCommandBySysex(std::string_view sysex_id) {
  std::lock_guard lock(State().mutex);
  auto it = State().by_sysex.find(std::string(sysex_id));
  return it == State().by_sysex.end() ? -1 : static_cast<int>(it->second);
}

int FindCommandByName(std::string_view name) {
  std::lock_guard lock(State().mutex);
  auto it = State().by_name.find(std::string(name));
  return it == State().by_name.end() ? -1 : static_cast<int>(it->second);
}

int FindCommandByNameNoCase(std::string_view name) {
  // The map's keys were lowered by the same function, so both sides agree; doing it before the
  // lock keeps the lock short.
  const std::string lower = core::ToLowerAscii(name);
  std::lock_guard lock(State().mutex);
  auto it = State().by_lower_name.find(lower);
  return it == State().by_lower_name.end() ? -1 : static_cast<int>(it->second);
}

std::string CommandValue(std::size_t index) {
  std::lock_guard lock(State().mutex);
  return index < State().records.size() ? State().records[index].value : "";
}

void SetCommandValue(std::size_t index, std::string value) {
  std::lock_guard lock(State().mutex);
  if (index < State().records.size()) State().records[index].value = std::move(value);
}

std::string CommandTemplate(std::size_t index) {
  std::lock_guard lock(State().mutex);
  return index < State().records.size() ? State().records[index].template_ : "";
}

void SetCommandTemplates(std::vector<std::string> texts) {
  std::lock_guard lock(State().mutex);
  std::vector<CommandRecord>& records = State().records;
  // Texts are matched to commands by position alone, so a list made for another number of commands
  // is refused before anything is written.
  if (texts.size() != records.size()) return;
  for (std::size_t i = 0; i < records.size(); ++i) records[i].template_ = std::move(texts[i]);
}

// SetCommandTemplates leaves these texts untouched, so ApplyCommandLanguage can fall back on them
// after any number of language changes.
std::string EnglishCommandTemplate(std::size_t index) {
  std::lock_guard lock(State().mutex);
  return index < State().english_templates.size() ? State().english_templates[index] : "";
}

}  // namespace vc::link
