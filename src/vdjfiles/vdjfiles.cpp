/*
 * Rebuilds the device definition, mapper, keyboard map and pad pages in VirtualDJ's documents
 * folder from templates embedded in the program, and holds the text helpers that fill them.
 * XtractVDJFiles drives the work: the device, mapper and keyboard stages run in that order and a
 * failing one ends the run, then the custom map and the pad pages follow, whose outcome is not
 * checked. A stage loads its template, replaces the placeholders and writes the result. Failures
 * go through Fail or FailQuietly, which read the shared g_on_failure, so it must be set before the
 * first check. One browser tag table serves both the mapper's query text and the filtering of
 * stored orders.
 */
#include "vdjfiles/vdjfiles.h"

#include <array>

#include "base/embedded.h"
#include "base/hooks.h"
#include "core/globals.h"
#include "core/stored_values.h"
#include "language/language.h"
#include "language/text.h"
#include "link/commands.h"
#include "platform/fs.h"
#include "speech/speech.h"
#include "ui/ui.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdj/text.h"
#include "vdjfiles/internal.h"

namespace vc::vdjfiles {

namespace fs = platform::fs;
using lang::ReplaceAll;

namespace detail {

// A name that is not embedded gives an empty view, the same as an empty file. In the device and
// mapper stages such a template shows up as a text of 0 bytes, which is under kShortText and
// brings the warning.
std::string_view Embedded(std::string_view path) {
  auto data = core::EmbeddedFile(std::string("vdjfiles/") + std::string(path));
  return data ? *data : std::string_view();
}

// With an empty name the result is the folder itself, without a trailing separator; EnsureFolder
// relies on that.
std::string DocsPath(std::string_view folder, std::string_view name) {
  std::string path = vdj::state().VDJDocsPath + core::kPathSep + std::string(folder);
  if (!name.empty()) path += core::kPathSep + std::string(name);
  return path;
}

// A negative size means there is no file, so nothing is copied then; an empty file (size 0) is
// still backed up. The original stays in place.
void BackUp(const std::string& path) {
  if (fs::FileSize(path) >= 0) fs::CopyFile(path, path + ".bak");
}

// Only a file over the size limit is told to the user. Any other read problem is left to the
// caller, who sees it in the returned optional.
std::optional<std::string> ReadMapFile(const std::string& path) {
  fs::ReadProblem problem = fs::ReadProblem::kNone;
  auto data = fs::ReadFile(path, vdj::kLargestSharedFile, &problem);
  if (problem == fs::ReadProblem::kTooLarge) {
    const std::string text = lang::Text("LangMapFileTooLarge");
    speech::Speak(text);
    ui::MessageBox(lang::Text("LangError"), text);
  }
  return data;
}

}  // namespace detail

namespace {

// Both the device and the mapper template carry this marker, and each stage puts its own command
// list in its place.
constexpr std::string_view kPresetCommands = "<!-- Preset Commands -->";
// The opening bracket is escaped and the closing one is not, exactly as in the template; the whole
// marker is replaced, brackets included.
constexpr std::string_view kBrowserTagsPlaceholder = "&lt;%%SONGBROWSERTAGS%%>";
// In bytes, measured before OneLine strips line ends and tabs.
constexpr std::size_t kShortText = 20000;

// What the regeneration under way does when a step fails.
OnFailure g_on_failure = OnFailure::kReport;

void FailQuietly(std::string_view log_line) {
  core::DebugLog("Add", log_line);
  // With kReport control comes back here, so callers must still return false themselves to stop
  // the set.
  if (g_on_failure == OnFailure::kReport) return;
  core::DebugLog("Finish", "");
  core::FatalExit(1);
}

// The common failure of the regeneration: at start-up the box, the log lines, the common exit;
// later a failed save like any other, told in a box and spoken, and the set goes on with the files
// VirtualDJ has.
void Fail(std::string_view lang_key, std::string_view log_line) {
  if (g_on_failure == OnFailure::kReport) {
    const std::string shown =
        vdj::text::LineBreaks(lang::Text(lang_key) + "^" + lang::Text("LangVDJFilesNotRenewed"));
    speech::Speak(shown);
    ui::MessageBox(lang::Text("LangError"), shown);
  } else {
    ui::MessageBox(lang::Text("LangError"), vdj::text::LineBreaks(lang::Text(lang_key)));
  }
  FailQuietly(log_line);
}

// A folder of the documents folder, created when missing. False (after Fail) when it cannot be.
bool EnsureFolder(std::string_view folder, std::string_view lang_key, std::string_view create_log,
                  std::string_view after_log) {
  const std::string path = detail::DocsPath(folder);
  if (!fs::IsFolder(path) && !fs::CreateFolder(path)) {
    Fail(lang_key, create_log);
    return false;
  }
  // Looks again even after CreateFolder reported success, so the stages write only into a folder
  // that is really there.
  if (!fs::IsFolder(path)) {
    Fail(lang_key, after_log);
    return false;
  }
  return true;
}

// Removes line ends and indentation: "<a>\r\n\t<b>" becomes "<a><b>". Only the pair "\r\n" counts
// as a line end; a lone "\n" is kept.
std::string OneLine(std::string text) { return ReplaceAll(ReplaceAll(text, "\r\n", ""), "\t", ""); }

void WarnShort(std::string_view what) {
  ui::MessageBox(
      lang::Text("LangError"),
      "Problem creating " + std::string(what) +
          ". Use the 'Restart the application, and use the 'Reset Device Mapper Option in the tools menu.");
}

// Writes folder/Kestrovan.xml as one line; a text too short to be whole is written after a warning.
bool WriteOneLine(std::string_view folder, const std::string& text, std::string_view what,
                  std::string_view fail_key, std::string_view fail_log) {
  if (text.size() < kShortText) WarnShort(what);
  // Made anew at every start and removed at the end: not worth a wait for the disk.
  if (!fs::WriteRegeneratedFile(detail::DocsPath(folder, "Kestrovan.xml"), OneLine(text) + "\n")) {
    Fail(fail_key, fail_log);
    return false;
  }
  return true;
}

bool DeviceStage() {
  if (!EnsureFolder("Devices", "LangVDJDeviceFolderNotFound", "VirtualDJ Device Folder Not Found",
                    "VirtualDJ Device Folder Not Found"))
    return false;
  std::string text(detail::Embedded("device.xml"));
  // One space is left in place of the attribute, so its neighbours stay separated.
  text = ReplaceAll(text, "sysexid=\"F07E7F0601F7\" ", " ");
  text = ReplaceAll(text, kPresetCommands, link::DeviceCommandText());
  return WriteOneLine("Devices", text, "Device File", "LangErrorCreatingDeviceFIle",
                      "Error Creating VDJ Device FIle.");
}

bool MapperStage() {
  if (!EnsureFolder("Mappers", "LangVDJMappersFolderNotFound", "VirtualDJ Mapper Folder Not Found",
                    "VirtualDJ Mappers Folder Not Found."))
    return false;
  std::string text(detail::Embedded("mapper.xml"));
  text = ReplaceAll(text, kPresetCommands, link::MapperCommandText());
  // The template keeps its tagged texts escaped ("&lt;TY:"), so the file stays well-formed XML.
  text = ReplaceAll(text, kBrowserTagsPlaceholder,
                    ReplaceAll(BrowserTagsToScript(core::G().BrowserTags.Get()), "<", "&lt;"));
  const auto language = lang::Current();
  for (const auto& pair : language->DeviceMapperLangList) {
    // An empty key would make the search text "%%%%", which belongs to no entry.
    if (pair.key.empty()) continue;
    text = ReplaceAll(text, "%%" + pair.key + "%%", EscapeForScriptString(pair.text));
  }
  return WriteOneLine("Mappers", text, "Device Mapper File", "LangErrorCreatingDeviceMapperFIle",
                      "Caannot Create Kestrovan Mapper FIle");
}

bool KeyboardMapStage(const std::string& settings_text) {
  std::string text = ConvertKeyMapForMac(detail::Embedded("keymaps/AccessKeys.xml"));
  text = detail::FillKeyMapVariables(text, settings_text);
  if (!fs::WriteFileIfChanged(detail::DocsPath("Mappers", "KEYBOARD - AccessKeys.xml"), text + "\n")) {
    Fail("LangErrorCreatingAccessKeysFile", "Cannot Create AccessKeys Map File");
    return false;
  }
  return true;
}

// The built-in pages, in the order they are written.
constexpr std::array<std::string_view, 7> kPadPages = {
    "KestroVan.xml",    "hotcues.xml",           "equalizer.xml",
    "Dub Loop.xml",     "Kestrovan Effects.xml", "Kestrovan Mic Sampler aux Effects.xml",
    "Accessibility.xml"};

}  // namespace

bool XtractVDJFiles(int /*force*/, int removeCustomKeymap, OnFailure on_failure) {
  // Set before the first check, since even a missing documents path is reported through it.
  g_on_failure = on_failure;
  if (vdj::state().VDJDocsPath.empty()) {
    FailQuietly("Error No VDJ Docs Path.");
    return false;
  }
  if (removeCustomKeymap) {
    // Moved aside rather than deleted: the user's own keys stay recoverable.
    const std::string custom = CustomAccessKeysPath();
    if (fs::FileSize(custom) >= 0) {
      fs::Rename(custom, custom + ".bak");
      fs::DeleteFile(custom);
    }
  }
  if (!fs::IsFolder(vdj::state().VDJDocsPath)) {
    Fail("LangVDJSettingsFileNotFound", "VDJ Settings FIle Not Found.");
    return false;
  }
  if (!DeviceStage() || !MapperStage()) return false;
  // Read once, so both keyboard maps are filled from the same state of the settings.
  const std::string settings_text = vdj::ReadVDJSettings();
  if (!KeyboardMapStage(settings_text)) return false;
  detail::UpdateCustomAccessKeys(&settings_text);
  XtractPadPages(0);
  return true;
}

void RemoveDeviceFiles() {
  // Without this check the paths would start at the separator, outside VirtualDJ's folder.
  if (vdj::state().VDJDocsPath.empty()) return;
  fs::DeleteFile(detail::DocsPath("Devices", "Kestrovan.xml"));
  fs::DeleteFile(detail::DocsPath("Mappers", "Kestrovan.xml"));
}

void XtractPadPages(int force) {
  // Exits whatever g_on_failure says. XtractVDJFiles has already ruled out an empty path before it
  // calls this.
  if (vdj::state().VDJDocsPath.empty()) {
    core::FatalExit(1);
    return;
  }
  if (!fs::IsFolder(vdj::state().VDJDocsPath) || !fs::IsFolder(detail::DocsPath("Pads"))) return;
  const std::string obsolete = detail::DocsPath("Pads", "KestroVan Custom.xml");
  if (fs::FileSize(obsolete) > 0) fs::DeleteFile(obsolete);
  for (std::string_view name : kPadPages) {
    const std::string_view page = detail::Embedded(std::string("pads/") + std::string(name));
    const std::string path = detail::DocsPath("Pads", name);
    // Only sizes are compared, so a page edited without changing its length is kept until force is
    // 1. A missing file has a negative size and is therefore written.
    if (force == 1 || fs::FileSize(path) != static_cast<int64_t>(page.size()))
      fs::WriteFileIfChanged(path, page);
  }
}

const std::vector<BrowserTagRow>& BrowserTagTable() {
  // Built on the first call and kept until the program ends, so references to the table and its
  // rows stay valid.
  static const std::vector<BrowserTagRow> table = [] {
    const std::array<std::array<const char*, 3>, 13> rows = {{{"TY", "Type", "type"},
                                                              {"TI", "Title", "title"},
                                                              {"AR", "Artist", "artist"},
                                                              {"BP", "Tempo / BPM", "bpm"},
                                                              {"LE", "Length", "length"},
                                                              {"YR", "Year", "year"},
                                                              {"AL", "Album", "album"},
                                                              {"KY", "Key", "key"},
                                                              {"HM", "Harmonic Key", "harmonic"},
                                                              {"CM", "Comment", "comment"},
                                                              {"TR", "Track Number", "track"},
                                                              {"FN", "File Name", "filename"},
                                                              {"GN", "Genre", "genre"}}};
    std::vector<BrowserTagRow> out;
    for (const auto& r : rows) {
      const std::string tag = r[0];
      out.push_back({"<" + tag + ">", r[1], "<" + tag + ":`get_browsed_song '" + r[2] + "'`:>"});
    }
    return out;
  }();
  return table;
}

namespace {

// The stored preference's own default order.
std::string DefaultBrowserTags() {
  for (const core::StoredValue& v : core::StoredValues()) {
    // The settings hold fields of several types; get_if gives null for those of another type, and
    // the member pointer then picks out BrowserTags itself.
    const auto* field = std::get_if<core::GuardedText core::Globals::*>(&v.field);
    if (field && *field == &core::Globals::BrowserTags) return v.def.text;
  }
  return "";
}

}  // namespace

// Walks the text once, copying a tag where one starts and otherwise skipping a single character:
// "<TI>x<XX><TY>" gives "<TI><TY>". Matching is case-sensitive, so "<ty>" is dropped.
std::string FilterBrowserTags(std::string_view tagOrder) {
  std::string out;
  for (size_t i = 0; i < tagOrder.size();) {
    bool matched = false;
    for (const auto& row : BrowserTagTable()) {
      if (tagOrder.substr(i, row.tag.size()) == row.tag) {
        out += row.tag;
        i += row.tag.size();
        matched = true;
        break;
      }
    }
    if (!matched) ++i;
  }
  return out.empty() ? DefaultBrowserTags() : out;
}

// Replacing row by row is sound because an inserted query begins "<TY:" and not "<TY>", so no
// later row finds a tag inside it. Text that is no tag passes through unchanged.
std::string BrowserTagsToScript(std::string_view tagOrder) {
  std::string text(tagOrder);
  for (const auto& row : BrowserTagTable()) text = ReplaceAll(text, row.tag, row.query);
  return text;
}

// Quotes are dropped before escaping: escaped ones would turn back into quotes when the XML is
// read and end the script string. The three characters are ASCII, so going byte by byte leaves
// multi-byte UTF-8 letters whole. For example, it's becomes its.
std::string EscapeForScriptString(std::string_view text) {
  std::string kept;
  for (char c : text)
    if (c != '"' && c != '\'' && c != '`') kept += c;
  return vdj::text::EscapeXml(kept);
}

}  // namespace vc::vdjfiles
