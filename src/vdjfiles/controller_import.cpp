// The import of a controller mapper: a copy in Mappers and its entry in settings.xml.
#include <string>
#include <string_view>

#include "language/language.h"
#include "language/text.h"
#include "platform/fs.h"
#include "ui/ui.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {

namespace fs = platform::fs;
using lang::ReplaceAll;

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kClose = "</controllersCustomization>";
// Both spellings are matched byte for byte, here with the one blank before the slash.
// InsertControllerEntry looks for the closing tag first and for this form second.
constexpr std::string_view kEmpty = "<controllersCustomization />";

// The whitespace that stands before position at on its line.
std::string IndentBefore(std::string_view text, std::size_t at) {
  // Walks back over blanks and tabs and stops at the start of the text or at the first other
  // character. For a line "\t\t<x" with at on the "<" the result is two tabs.
  std::size_t begin = at;
  while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t')) --begin;
  return std::string(text.substr(begin, at - begin));
}

}  // namespace

std::string detail::ControllerMapDeviceName(std::string_view text) {
  constexpr std::string_view kStart = "<mapper device=\"";
  const std::size_t at = text.find(kStart);
  // An empty result stands for a missing marker, an unclosed quote and an empty device alike.
  // ImportControllerMap refuses all three with the same message.
  if (at == std::string_view::npos) return "";
  const std::size_t begin = at + kStart.size();
  const std::size_t end = text.find('"', begin);
  if (end == std::string_view::npos) return "";
  // The value is returned as written, with no entities decoded, so a device holding "&amp;" later
  // fails IsPlainControllerName because of its ampersand.
  return std::string(text.substr(begin, end - begin));
}

bool detail::IsPlainControllerName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The bytes are read unsigned, so the bytes of a UTF-8 name, 0x80 and up, pass the test. As
  // negative signed values they would fall under 0x20 and be refused.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&' || c == '"') return false;
  return true;
}

bool detail::IsProgramMapperName(std::string_view name) {
  constexpr std::string_view kOwn[] = {"Kestrovan", "KEYBOARD - AccessKeys", "KEYBOARD - CustomAccessKeys"};
  // Folds A to Z only and leaves other bytes alone. Both sides go through it, since the names in
  // kOwn are in mixed case: "keyboard - accesskeys" matches the second one.
  const auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  };
  for (std::string_view own : kOwn)
    if (lower(name) == lower(own)) return true;
  return false;
}

// Tries the filled element, then the empty one, then a missing one. It does not look for an entry
// that is already there; the caller must do that first. Text with none of the places it knows
// comes back unchanged.
std::string detail::InsertControllerEntry(std::string_view settings_text, std::string_view entry) {
  std::string text(settings_text);
  if (text.find(kClose) != std::string::npos)
    return ReplaceAll(text, kClose,
                      "\t" + std::string(entry) + std::string(kCrLf) + "\t\t" + std::string(kClose));
  // VirtualDJ writes the element empty until a controller is customised: make it whole.
  if (const std::size_t at = text.find(kEmpty); at != std::string::npos) {
    // The blanks before the element stay in the text, so its opening tag needs no indent. With two
    // tabs there, the entry gets three and the closing tag two.
    const std::string indent = IndentBefore(text, at);
    text.replace(at, kEmpty.size(),
                 "<controllersCustomization>" + std::string(kCrLf) + indent + "\t" + std::string(entry) +
                     std::string(kCrLf) + indent + std::string(kClose));
    return text;
  }
  // The block starts without an indent because both uses below put two tabs before it, and it ends
  // its own last line so that what follows starts on a new one.
  const std::string block = "<controllersCustomization>" + std::string(kCrLf) + "\t\t\t" +
                            std::string(entry) + std::string(kCrLf) + "\t\t" + std::string(kClose) +
                            std::string(kCrLf);
  if (const std::size_t at = text.find("<controllers>"); at != std::string::npos) {
    // Searching for the LF alone serves both LF and CR LF files. The block goes in just after it,
    // as the first child of the controllers element.
    std::size_t line_end = text.find('\n', at);
    if (line_end == std::string::npos) return text;
    text.insert(line_end + 1, "\t\t" + block);
  } else if (const std::size_t end = text.rfind("</settings>"); end != std::string::npos) {
    text.insert(end, "\t<controllers>" + std::string(kCrLf) + "\t\t" + block + "\t</controllers>" +
                         std::string(kCrLf));
  }
  return text;
}

void ImportControllerMap() {
  const std::string chosen = ui::ChooseFile(lang::Text("LangControllerImportfile"), vdj::ChooserStartFolder(),
                                            "Controller Map File (*.xml)|*.xml;*.map");
  if (chosen.empty() || vdj::state().VDJDocsPath.empty()) return;
  auto data = detail::ReadMapFile(chosen);
  if (!data) return;
  std::string_view source = *data;
  // The byte order mark is dropped before the lines are put together, so it does not get into the
  // copy. source is only a view, so data has to outlive it.
  if (source.starts_with(lang::kBom)) source.remove_prefix(lang::kBom.size());
  std::string text;
  for (std::string_view line : lang::SplitLines(source)) {
    text += line;
    text += kCrLf;
  }
  const std::string device = detail::ControllerMapDeviceName(text);
  std::string name = fs::BaseName(chosen);
  // Only the last extension goes: "My.Map.xml" becomes "My.Map". A file called ".xml" leaves an
  // empty name, which the check below refuses.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  // The names go into settings.xml and a file name as they stand, so only plain ones are taken.
  if (device.empty() || device == "KEYBOARD" || !detail::IsPlainControllerName(device) ||
      !detail::IsPlainControllerName(name)) {
    ui::MessageBox(lang::Text("LangError"), lang::Text("LangNotCustomControllerMap"));
    return;
  }
  // The copy would replace one of the program's own mappers (rewritten or deleted at every start
  // and exit) or the user's custom keyboard map.
  if (detail::IsProgramMapperName(name)) {
    ui::MessageBox(lang::Text("LangError"),
                   ReplaceAll(lang::Text("LangControllerImportNameTaken"), "@@", name));
    return;
  }

  const std::string copy = detail::DocsPath("Mappers", name + ".xml");
  const std::string entry = "<controller name=\"" + device + "\" mapper=\"" + name + "\" />";
  // Taken before the write, because afterwards the file would exist in any case. A missing or an
  // empty file counts as new, so no question is asked about it.
  const bool replacing = fs::FileSize(copy) > 0;
  bool write_copy = true;
  if (replacing)
    write_copy =
        ui::MessageBox("", lang::Text("LangControlerAlreadyExists"), ui::Buttons::YesNo) == ui::Answer::Yes;
  // The copy is written before settings.xml is touched, so a failed write leaves no new entry
  // pointing to it. After a No the old mapper stays, but the import goes on to the entry.
  if (write_copy && !fs::WriteFileAtomic(copy, text + "\n")) {
    ui::MessageBox(lang::Text("LangError"), lang::Text("LangControllerMapWriteFailed"));
    return;
  }

  // Read just before the change, so nothing VirtualDJ or another editor wrote meanwhile is lost.
  const auto change = [&](std::string& settings) {
    // The whole entry is compared as text. The same controller with another mapper, or with its
    // attributes spaced differently, counts as not present.
    const bool present = settings.find(entry) != std::string::npos;
    if (!present) {
      settings = detail::InsertControllerEntry(settings, entry);
      if (replacing) settings = vdj::AddToVDJSettingList(settings, "controllersNotification", device);
    }
    // A replaced copy is reported as updated whether or not the entry was there. A new copy whose
    // entry had to be added says nothing here; the message after the edit covers it.
    if (replacing && write_copy)
      ui::MessageBox("", lang::Text("LangControllerMapUpdated"));
    else if (present)
      ui::MessageBox("", lang::Text("LangControllerAlreadyinSettings"));
  };
  if (vdj::EditVDJSettings(change, {.longer_than = 100, .failure = "LangControllerSettingsWriteFailed"}) ==
      vdj::SettingsEdit::Written)
    ui::MessageBox("", lang::Text("LangControllerMapSaved"));
}

}  // namespace vc::vdjfiles
