#pragma once
// The command table: every VirtualDJ value Vocentra listens to, with the device and mapper lines
// that make VirtualDJ send it. Built once at start-up from data/link/commands.tsv.
//
// Threads: the list's shape never changes after SetupCommandData. The MIDI thread reads records
// and stores values while the main thread replaces templates (a language change), so records are
// reached through the calls below, which copy under one lock.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::link {

struct CommandRecord {
  std::string name;          // "@SelectedDeck@", or a script variable's name ("micmode")
  std::string sysexId;       // the header VirtualDJ sends: "F0213F001" and three hex digits
  std::string value;         // as last reported
  std::string linkedName;    // "" or the name of a command whose sentence may follow this one
  std::string dataType;      // "" or "DataType_Level", "DataType_Switch", ...
  std::string group;         // announce group: "", "AutoChange", "AutoParam", ...
  std::string template_;     // the spoken sentence, "@@" for the value
  std::string size;          // text bytes of the display, decimal
  std::string script;        // VirtualDJ script action, as it stands in the mapper's XML
  std::string initialValue;  // "" or "DONTSPEAK"
  std::string timing;        // "" or a timing code ("P500", "X500", "50")
};

// Builds the command list and the device and mapper lines from the built-in table. False when
// the table holds 10 commands or fewer. Replaces whatever an earlier call built. The commands of
// five script variables start with their mirrors in core::G().
bool SetupCommandData();
// The same from a table in the built-in table's form (for tests).
bool SetupCommandDataFrom(std::string_view table);

// The device-definition lines and the mapper lines, one per command, each ending CR LF.
std::string DeviceCommandText();
std::string MapperCommandText();

std::size_t CommandCount();
// A copy of the record at index, nothing past the end.
std::optional<CommandRecord> CommandAt(std::size_t index);
// A copy of the whole list, in table order.
std::vector<CommandRecord> CommandList();
// The index of the command with that header or name; -1 when there is none.
int FindCommandBySysex(std::string_view sysex_id);
int FindCommandByName(std::string_view name);
// The first command whose name equals name when both are in lower case (ASCII); -1 when none.
int FindCommandByNameNoCase(std::string_view name);

// The changing fields. Out-of-range indexes read "" and write nothing.
std::string CommandValue(std::size_t index);
void SetCommandValue(std::size_t index, std::string value);
std::string CommandTemplate(std::size_t index);
// Replaces every template at once (one per command, in table order), so a reader never sees two
// languages mixed; a list of another length changes nothing.
void SetCommandTemplates(std::vector<std::string> texts);
// The English template of the command, as the built-in table has it.
std::string EnglishCommandTemplate(std::size_t index);

// Puts the command sentences of a language into force: "en" (exactly), a built-in translation, or
// Languages/<id>.lang. True when that language is in force as asked; otherwise false, and every
// command speaks its English sentence. Main thread; leaves lang::LanguageText empty.
bool ApplyCommandLanguage(std::string_view language_id);

}  // namespace vc::link
