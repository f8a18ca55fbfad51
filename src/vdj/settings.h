#pragma once
// VirtualDJ's settings.xml, read and changed as text. Every user reads the file afresh, changes
// its own copy of the text and writes it back: VirtualDJ may rewrite the file in between.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/fs.h"

namespace vc::vdj {

// settings.xml is refused above this size (a real one is well under 2 MB; a 50 MB one took seconds
// to read and half a gigabyte of memory).
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{64} << 20;

enum class ReadMode {
  // Any thread, any time after start-up: a file that cannot be read gives "" after the retries;
  // no box, no exit, no file written. Callers then write nothing.
  Quiet,
  // The main thread during start-up, while VirtualDJ is not running: a missing settings.xml is
  // created from the default text; one that is empty, short or cut off is kept as
  // settings.damaged.xml and replaced by the default (the user is told); the first good read is
  // backed up as settings.bak; a file that still cannot be read or replaced shows the error box
  // and ends the program.
  StartUp,
};

// The whole of settings.xml, each line followed by CR LF, the last one too; "" when it could not
// be read (a text is accepted only when it is longer than 100 characters and ends with
// "</settings>"; otherwise it is read again, 20 attempts 100 ms apart).
std::string ReadVDJSettings(ReadMode mode = ReadMode::Quiet);
// Writes the text over settings.xml atomically. False when refused (fewer than 200 characters, no
// VirtualDJ folder) or when the write failed; the old file then stays as it was. A line end is
// added only when the text does not end with one, so writing and reading give the text back.
bool WriteVDJSettings(std::string_view settings_text);
// Tells the user (spoken and in a box, main thread) that settings.xml could not be written, so
// the changes were not applied: the text of language key message; when the last read of this
// thread found a file of the wrong kind or size, what was wrong with it instead.
void ReportSettingsNotSaved(std::string_view message = "LangSettingsNotSaved");
// The box of an editor that needs settings.xml and could not read it: what was wrong with the file
// when it was of the wrong kind or size (spoken too), else LangErrorNoSettingsXMLFile.
void ReportSettingsUnreadable();
// Why the last ReadVDJSettings of this thread gave "" (kNone when it read a file).
platform::fs::ReadProblem LastSettingsReadProblem();
// The language key that says what was wrong with a file fs::ReadFile refused for its kind
// ("LangFileNotRegular") or size ("LangFileTooLarge"); "" for any other problem.
std::string_view ReadProblemKey(platform::fs::ReadProblem problem);
// Tells the user (spoken and in a box, main thread) that path was not read: for a file of the
// wrong kind or size what was wrong, else the text of fallback (nothing when it is "").
void ReportUnreadableFile(const std::string& path, platform::fs::ReadProblem problem,
                          std::string_view fallback = "");

// What became of one EditVDJSettings.
enum class SettingsEdit {
  Unchanged,   // the change left the text as it was: nothing written, nothing said
  Written,     // settings.xml holds the changed text
  Unreadable,  // settings.xml could not be read: nothing written; reported unless the caller asks not
  TooShort,    // the changed text is not longer than the caller's minimum: nothing written, nothing said
  Refused,     // WriteVDJSettings refused the text (under 200 characters): nothing written; reported
  Failed,      // the write failed and the file is as it was; reported
};
struct SettingsEditRules {
  // The caller's own minimum: a changed text of this many characters or fewer is not written.
  std::size_t longer_than = 0;
  // The language key the user is told a failure with (ReportSettingsNotSaved).
  std::string_view failure = "LangSettingsNotSaved";
  // Repairs that do nothing on a file they cannot read, without a word.
  bool quiet_when_unreadable = false;
};
// One change of settings.xml: reads the file afresh (quietly), lets change edit the text, and
// writes it atomically only when it changed and passes the caller's minimum. Every change the
// user asks for goes through here, so none replaces the file with a stale copy or loses a change
// without a word. Main thread (a failure is shown in a box).
SettingsEdit EditVDJSettings(const std::function<void(std::string&)>& change,
                             const SettingsEditRules& rules = {});
// Writes the default settings text as settings.xml, only when VirtualDJ's folder exists and
// settings.xml does not.
void CreateDefaultVDJSettings();
// VirtualDJ 8's default settings.xml, CR LF line ends.
std::string_view DefaultVDJSettingsTemplate();

// Element forms: plain "<key>value</key>", modified "<key modified="yes">value</key>", empty
// "<key />". The value read is decoded from XML; the value written is escaped for it.
//
// The value of the first element of key (plain form first, then modified form), "Not Set" for an
// element without a value, "Not Available" when there is none. An empty settings text reads
// settings.xml first.
std::string GetValueFromTags(std::string_view settings_text, std::string_view key);
// The text with every element of key holding value: the modified form (the plain form for
// broadcastVideoURL and broadcastVideoKey), the empty form for an empty value. No element is ever
// added. An empty settings text reads settings.xml first (and returns it changed; the file is not
// written).
std::string SetValueInTags(std::string_view settings_text, std::string_view key, std::string_view value);

// Lists: an element whose value is entries separated by ","; entries are compared whole, trimmed
// of blanks, case-sensitive. Added entries are joined with ", ".
//
// The text with item added to the list of key; unchanged when it is already there or the element
// is absent. An empty settings text reads settings.xml first.
std::string AddToVDJSettingList(std::string_view settings_text, std::string_view key, std::string_view item);
// Whether the list of key holds item. An empty settings text reads settings.xml first.
bool VDJSettingListHas(std::string_view settings_text, std::string_view key, std::string_view item);
// The text with every entry equal to item taken out of the list of key; unchanged when there is
// none. An empty settings text reads settings.xml first.
std::string RemoveItemFromSettingList(std::string_view settings_text, std::string_view key,
                                      std::string_view item);

// Which of the program's keyboard maps settings.xml names: "AccessKeys", the custom map's title,
// or "Not Set". An empty settings text reads settings.xml first, quietly; safe on the MIDI thread.
std::string GetKeyboardMapName(std::string_view settings_text = "");
// The title of the custom keyboard map (its <info> text), or "Custom Access Keys".
std::string GetCustomAccessKeysInfo();

}  // namespace vc::vdj
