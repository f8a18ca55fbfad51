#pragma once
// Helpers shared by the files of this library.
#include <optional>
#include <string>
#include <string_view>

namespace vc::vdjfiles::detail {

// The embedded data file under data/vdjfiles/ ("" when it was not embedded).
std::string_view Embedded(std::string_view path);
// VDJDocsPath + "/" + folder (+ "/" + name).
std::string DocsPath(std::string_view folder, std::string_view name = "");
// Copies an existing file to path + ".bak" (a failed copy is ignored).
void BackUp(const std::string& path);
// A map file (a controller or keyboard map) whole, or nothing; one larger than a map can be
// (vdj::kLargestSharedFile) is refused unread with the error box, said.
std::optional<std::string> ReadMapFile(const std::string& path);

// FillKeyMapVariables and UpdateCustomAccessKeys with settings.xml already read, so that one
// regeneration reads it once (nullptr: read it when it is needed).
std::string FillKeyMapVariables(std::string_view text, std::string_view settings_text);
void UpdateCustomAccessKeys(const std::string* settings_text);

// A keyboard map's version mark (the text between "(ckversion)" and "(/ckversion)") read as a
// number: leading blanks skipped, reading stops at the first character that is not part of it; 0
// without a mark or a number.
float KeymapVersion(std::string_view text);

}  // namespace vc::vdjfiles::detail

namespace vc::vdjfiles::detail {

// The controller mapper import's pieces.
// The device of a mapper text: what stands between the first `<mapper device="` and the next quote.
std::string ControllerMapDeviceName(std::string_view text);
// A name that can stand in settings.xml and as a file name as it is: not empty, not "." or "..",
// no < > & " and no control characters.
bool IsPlainControllerName(std::string_view name);
// A mapper name (file name without ".xml") of a file this program writes in Mappers, compared
// without regard to case (macOS file systems are case-insensitive).
bool IsProgramMapperName(std::string_view name);
// settings.xml with entry as the last child of controllersCustomization (the element made whole
// from its empty form, or added when missing).
std::string InsertControllerEntry(std::string_view settings_text, std::string_view entry);

}  // namespace vc::vdjfiles::detail

#include <cstddef>
#include <optional>
#include <vector>

#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles::detail {

// The controller mapping editor's pieces.
struct Line {
  std::string text;
  std::string end;  // "\r\n", "\n", "\r" or "" for a last line without one
};
std::vector<Line> SplitKeepingEnds(std::string_view text);
// Where the value of the action attribute of a line's map element lies; begin is npos without
// one, end npos when it does not close on the line; complete when the element ends on the line.
struct ActionSpan {
  std::size_t begin = std::string_view::npos;
  std::size_t end = std::string_view::npos;
  bool complete = false;
};
ActionSpan FindActionSpan(std::string_view line);
// The entry of a mapper line, or nothing for a line without a map element and for LED and BAR
// controls. Its line index is left 0.
std::optional<ControllerMapEntry> ReadControllerMapLine(std::string_view line);
// The entries of a whole mapper text, in file order, each with its line index.
std::vector<ControllerMapEntry> ReadControllerMapEntries(std::string_view text);
// The help mode, in decoded text: the prefix for a control, whether an action carries one, and the
// action with one prefix taken off.
std::string HelpModePrefix(std::string_view value);
bool HasHelpModePrefix(std::string_view action);
std::string WithoutHelpMode(std::string_view value, std::string_view action);
// Writes the edited actions into Mappers/file, read again just before: only the edited lines
// change, and in them only the action attribute's value. ChangedOnDisk (nothing written) when a
// line to change is no longer what was read.
enum class SaveResult { Saved, ChangedOnDisk, Failed };
SaveResult SaveControllerMapperEdits(const std::string& file, std::vector<ControllerMapEntry>& entries);

}  // namespace vc::vdjfiles::detail

#include "platform/http.h"

namespace vc::vdjfiles::detail {

// The contributed map's pieces.
std::string_view ContributedMapText();   // the built-in map, Windows key names
std::string_view ContributedHelpText();  // the built-in help page
// The help page as written: "</br>" before every CR LF.
std::string HelpPageText(std::string_view help);
// Where the download looks and what it trusts: the update service's base address, the base64 of
// the 32-byte Ed25519 public key, and the request's limits (tests add their own authority).
struct DownloadRuntime {
  std::string base_url;
  std::string public_key;
  platform::http::Options http;
};
DownloadRuntime DefaultDownloadRuntime();
void DownloadCustomKeymap(const std::string& id, const DownloadRuntime& runtime);

}  // namespace vc::vdjfiles::detail
