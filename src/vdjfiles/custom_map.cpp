// The user's custom keyboard map: its marks, its renewal and its import.
#include <string_view>

#include "base/hooks.h"
#include "core/decimal.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "ui/ui.h"
#include "vdj/edits.h"
#include "vdj/install.h"
#include "vdj/text.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {

namespace fs = platform::fs;
using lang::ReplaceAll;

namespace {

// The map's lines run together, as the mark readers see them; "" for a missing or empty file.
std::string JoinedCustomMap() {
  const std::string path = CustomAccessKeysPath();
  // A size of zero or less covers both the missing and the empty file.
  if (path.empty() || fs::FileSize(path) <= 0) return "";
  auto data = fs::ReadFile(path);
  if (!data) return "";
  std::string joined;
  // The lines are joined with nothing between them, so a mark that is broken across two lines is
  // still found whole.
  for (std::string_view line : lang::SplitLines(*data)) joined += line;
  return joined;
}

// The placeholder has to be spelled exactly as detail::FillKeyMapVariables spells it, or the
// startup action is never filled in.
constexpr std::string_view kStartupLine = "\t <map value=\"ONINIT\" action=\"%%VARIBLES%%\" />";
constexpr std::string_view kSwitchLine =
    "\t<map value=\"CMD+CTRL+A\" action=\"show_text &quot;%%AccessKeysMapperSelected%%&quot; 40ms &amp; "
    "controller_mapping &quot;KEYBOARD&quot; &quot;AccessKeys&quot;\" />";

// The comparison is exact, case included. Lines that match belong to the program: a renewal drops
// them and writes kStartupLine and kSwitchLine in their place.
bool IsProgramLine(std::string_view line) {
  return line.find("<map value=\"CMD+CTRL+A\"") != std::string_view::npos ||
         line.find("<map value=\"ONINIT\"") != std::string_view::npos;
}

// Writes a new custom map, keeping the one it replaces as the ".bak" that VirtualDJ does not load.
bool WriteCustomMap(std::string_view text, bool keep_previous = true) {
  const std::string path = CustomAccessKeysPath();
  // The backup has to come before the write, which replaces the file it copies.
  if (keep_previous) detail::BackUp(path);
  return fs::WriteFileAtomic(path, text);
}

}  // namespace

std::string CustomAccessKeysPath() {
  if (vdj::state().VDJDocsPath.empty()) return "";
  return detail::DocsPath("Mappers", "KEYBOARD - CustomAccessKeys.xml");
}

std::string GetCustomAccessKeysId() {
  const std::string id = core::GetTextBetween(JoinedCustomMap(), "(ckid)", "(/ckid)");
  // "No ID" answers for a missing map, a missing mark and an empty mark alike.
  return id.empty() ? "No ID" : id;
}

float GetCustomAccessKeysVersion() { return detail::KeymapVersion(JoinedCustomMap()); }

float detail::KeymapVersion(std::string_view text) {
  const std::string mark = core::GetTextBetween(text, "(ckversion)", "(/ckversion)");
  std::size_t start = mark.find_first_not_of(' ');
  // This catches a missing mark as well as one made of blanks only, so front() below has a
  // character to read.
  if (start == std::string::npos) return 0;
  std::string_view number = std::string_view(mark).substr(start);
  // A leading plus is taken off before the number is read: " +2.5" is read as "2.5". A plus with
  // nothing after it ends as 0.
  if (number.front() == '+') number.remove_prefix(1);
  return core::LeadingFloat(number, true).value_or(0.0f);
}

void InstallDefaultCustomAccessKeys() {
  // Nothing of the user's is replaced here: a reset has already moved the old map aside.
  if (!WriteCustomMap(detail::Embedded("keymaps/CustomAccessKeys.xml"), false)) {
    // A failure is only logged. UpdateCustomAccessKeys notices it by looking at the file size
    // again.
    core::DebugLog("Add", "Cannot Create Custom AccessKeys Map File");
    return;
  }
  fs::DeleteFile(detail::DocsPath("Mappers", "ckmhelp.html"));
}

void UpdateCustomAccessKeys() { detail::UpdateCustomAccessKeys(nullptr); }

void detail::UpdateCustomAccessKeys(const std::string* settings_text) {
  const std::string path = CustomAccessKeysPath();
  if (path.empty()) return;
  // A negative size means there is no file. An empty one has size 0, so it does not bring in the
  // default map and is left as it is by the next check.
  const bool installed = fs::FileSize(path) < 0;
  if (installed) InstallDefaultCustomAccessKeys();
  if (fs::FileSize(path) <= 0) return;
  auto data = fs::ReadFile(path);
  if (!data) return;
  // The LF that ends every written map is no line of the map: read back, it would add an empty
  // line at each renewal.
  if (data->ends_with("\r\n\n")) data->pop_back();
  std::string text;
  // True until the first indented map element is met. The two program lines go in just before that
  // one.
  bool pending = true;
  auto append = [&](std::string_view line) {
    text += line;
    text += "\r\n";
  };
  // For a header, an old ONINIT line and a line for key A, the result is the header, the two fresh
  // program lines and A. The old ONINIT line falls away in the second branch; a later program line
  // would fall away in the third.
  for (std::string_view line : lang::SplitLines(*data)) {
    const std::size_t at = vdj::text::FindNoCase(line, "<map value=");
    if (at == std::string::npos) {
      append(line);
    } else if (at >= 1 && pending) {
      // The line is put in anew at each renewal because filling uses up its placeholder: the file
      // on disk holds the values of the last time.
      append(kStartupLine);
      append(kSwitchLine);
      pending = false;
      if (!IsProgramLine(line)) append(line);
    } else if (!(IsProgramLine(line) && !pending)) {
      append(line);
    }
  }
  const std::string filled =
      settings_text ? detail::FillKeyMapVariables(text, *settings_text) : vdjfiles::FillKeyMapVariables(text);
  // No backup is made right after an install, so the default map does not overwrite an older
  // ".bak".
  WriteCustomMap(filled + "\n", !installed);
}

void ImportCustomAccessKeys() {
  if (ui::MessageBox("", lang::Text("LangRUSureUwantToImportCustomAccessKeysFile"), ui::Buttons::YesNo) !=
      ui::Answer::Yes)
    return;
  const std::string chosen =
      ui::ChooseFile(lang::Text("LangCustomAccessKeysImportFileRequester"), vdj::ChooserStartFolder(),
                     "Controller Map File (*.xml)|*.xml;*.map");
  if (chosen.empty()) return;
  auto data = detail::ReadMapFile(chosen);
  if (!data) return;
  std::string text;
  for (std::string_view line : lang::SplitLines(*data)) {
    text += line;
    text += "\r\n";
  }
  if (text.find("<mapper device=\"KEYBOARD\"") == std::string::npos) {
    ui::MessageBox(lang::Text("LangError"), lang::Text("LangNotValidCustomAccessKeysFile"));
    return;
  }
  // Only a map with Windows key names is converted. Converting twice would do harm: CTRL+F1
  // becomes ALT+F1, and a second pass would make that CMD+F1.
  if (text.find("CTRL+ALT") != std::string::npos) text = ConvertKeyMapForMac(text);
  if (CustomAccessKeysPath().empty() || !WriteCustomMap(text)) return;
  platform::clock::Pause(100);
  // Adds the program lines and fills the placeholders. An imported CTRL+ALT+A line is CMD+CTRL+A
  // by now, so it gives way to the program's own line.
  UpdateCustomAccessKeys();
  if (ui::MessageBox("", lang::Text("LangImportCustomKeymapOK"), ui::Buttons::YesNo) == ui::Answer::Yes)
    vdj::ChangeVDJSettings("CustomController");
}

}  // namespace vc::vdjfiles
