#pragma once
// The files Vocentra writes into VirtualDJ's documents folder: the device definition and mapper
// that make VirtualDJ send its displays, the accessible and custom keyboard maps, and the built-in
// pad pages. Main thread only, except the custom map's mark readers (any thread).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vc::vdjfiles {

// ---- Regeneration ----

// What a regeneration does when a folder or file cannot be written.
enum class OnFailure {
  kEndProgram,  // start-up: the error box and the common exit (the program cannot work without them)
  kReport,      // later (a quick selection, a language change): a failed save, spoken and shown
};
// Rewrites Devices/Kestrovan.xml, Mappers/Kestrovan.xml and Mappers/KEYBOARD - AccessKeys.xml,
// brings the custom keyboard map up to date and installs the built-in pad pages. force changes
// nothing (every call rewrites everything); removeCustomKeymap first moves the custom map aside
// (to its ".bak"), so the default custom map is installed afresh. A folder or file that cannot be
// written stops it at once (what was written stays, the rest keeps its old file): with kEndProgram
// the error box and the common exit, with kReport the error box, also spoken, saying the old files
// stay; false then.
bool XtractVDJFiles(int force, int removeCustomKeymap, OnFailure on_failure = OnFailure::kReport);
// Deletes the device definition and the mapper (the end of every run). Failures are ignored.
void RemoveDeviceFiles();
// Writes the built-in pad pages into Pads (never created here): with force 1 every page, otherwise
// only those whose file has another size than the built-in page. Also removes the obsolete
// "KestroVan Custom.xml" when it holds anything. An empty VirtualDJ path takes the common exit.
void XtractPadPages(int force);

// ---- Texts (no files touched, except where said) ----

struct BrowserTagRow {
  std::string tag;    // "<TY>"
  std::string label;  // "Type"
  std::string query;  // "<TY:`get_browsed_song 'type'`:>"
};
// The items of a browsed song that can be announced, in their fixed order.
const std::vector<BrowserTagRow>& BrowserTagTable();
// The announced-items order ("<TY><TI><AR>") turned into VirtualDJ's query text.
std::string BrowserTagsToScript(std::string_view tagOrder);
// A stored order with everything but the table's tags left out, in their order (a tag twice stays
// twice); the default order when no tag is left. Anything else would pass into the mapper's
// script (a stray quote made it invalid XML, restart after restart).
std::string FilterBrowserTags(std::string_view tagOrder);

// Windows key names of a keyboard map turned into VirtualDJ's macOS names.
std::string ConvertKeyMapForMac(std::string_view text);
// Requests to announce a pad's or sampler slot's name turned into pulses of the script variables
// that the command displays watch.
std::string ConvertPadNameAnnouncements(std::string_view text);
// Fills a keyboard map's placeholders from the preferences, the quick-select slots, the custom
// map's title and settings.xml (read quietly).
std::string FillKeyMapVariables(std::string_view text);
// A text made safe to stand inside a VirtualDJ script string in an XML attribute: quotes and
// backquotes (which would end the string or start an expression) dropped, then XML-escaped.
std::string EscapeForScriptString(std::string_view text);

// ---- The custom keyboard map ----

// Mappers/KEYBOARD - CustomAccessKeys.xml ("" without a VirtualDJ folder).
std::string CustomAccessKeysPath();
// The identifier mark, "No ID" when absent or empty. Any thread.
std::string GetCustomAccessKeysId();
// The version mark as a number, 0 when absent or not a number. Any thread.
float GetCustomAccessKeysVersion();
// Installs the default custom map when there is none, otherwise renews the program's start-up line
// and switch key in it and fills its placeholders. The previous file is kept as its ".bak".
void UpdateCustomAccessKeys();
// Writes the built-in default custom map and removes the contributed map's help page.
void InstallDefaultCustomAccessKeys();
// Menu item: asks, lets the user choose a keyboard map, installs it as the custom map and offers to
// make it VirtualDJ's keyboard map.
void ImportCustomAccessKeys();

// ---- The contributed performance map ----

// Installs the built-in contributed map (macOS key names) and its help page when id is "zentq".
// A custom map that is not the contributed one is replaced only after the user agreed; an
// installed contributed map is replaced only when it is older than the built-in one. The user's own
// map it replaces is kept as "KEYBOARD - CustomAccessKeys.before-contributed.bak" (a contributed
// map it replaces is not, so that copy stays the user's). True when the
// contributed map is installed afterwards (written now or already there); false when the user
// said No, the folders are missing or the write failed. An empty VirtualDJ path takes the common
// exit.
bool WriteContributedKeyMap(const std::string& id);
// Fetches the published contributed map and help page over HTTPS and installs them when they are
// signed, and the map is the contributed one and newer than the installed map. Anything else
// changes nothing and only the debug log tells.
void DownloadCustomKeymap(const std::string& id);

// ---- Controller mappers ----

// Menu item: lets the user choose a controller mapper, copies it into Mappers and registers it for
// its device in settings.xml.
void ImportControllerMap();

// One control of the mapper being edited: its texts decoded from the file's XML.
struct ControllerMapEntry {
  std::string value;         // the control
  std::string action;        // the script, as edited
  std::string originalLine;  // the line as read, without its line end
  std::string newLine;       // the line as last saved, "" until then
  std::string readAction;    // the script as read
  std::size_t line = 0;      // index of the line in the file
  bool editable = true;      // false when the element does not end on its line
};
// The controller mappers of the Mappers folder the chooser offers, file names in the folder's order.
std::vector<std::string> OfferedControllerMappers();

// Menu item: the controller mapping editor (the chooser, then the editor of the chosen mapper's
// actions and help mode). Returns 0.
int EditControllerMap();
// The chooser: the chosen mapper's file name, "" when the user left it or none is offered.
std::string SelectControllerMapper();

}  // namespace vc::vdjfiles
