// The export of the language in force, for translators.
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/language_io.h"
#include "language/text.h"
#include "link/commands.h"
#include "platform/fs.h"
#include "ui/ui.h"

namespace vc::lang {

namespace {

// The file in the form of the INI writer the translators' files have always come from: a key
// stands once in a section (compared without case, a later text replacing the earlier one in its
// place), a section without entries leaves no header, and an empty line precedes every header but
// the first.
class ExportWriter {
 public:
  void Comment(std::string_view text) { head_.append("; ").append(text).append("\n"); }
  void Section(std::string name) { sections_.push_back({std::move(name), {}}); }
  // Line breaks stand as "^", the form the loader turns back into them.
  void Entry(std::string_view key, std::string_view text) {
    std::string value = ReplaceAll(text, "\r\n", "^");
    auto& entries = sections_.back().entries;
    for (auto& e : entries) {
      if (core::EqualsNoCase(e.first, key)) {
        e.second = std::move(value);
        return;
      }
    }
    entries.emplace_back(std::string(key), std::move(value));
  }
  void ClosingComment(std::string_view text) { tail_.append("; ").append(text).append("\n"); }

  std::string Text() const {
    std::string out(kBom);
    out.append("\n").append(head_);
    bool first = true;
    for (const auto& s : sections_) {
      if (s.entries.empty()) continue;
      if (!first) out.append("\n");
      first = false;
      out.append("[").append(s.name).append("]\n");
      for (const auto& [key, value] : s.entries) out.append(key).append(" = \"").append(value).append("\"\n");
    }
    return out.append(tail_);
  }

 private:
  struct Part {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  std::string head_, tail_;
  std::vector<Part> sections_;
};

std::string ExportText(std::string_view language_id) {
  ExportWriter w;
  w.Comment("Language File Version: " + std::to_string(core::kVersionNumber));
  w.Comment("Language ID: \"" + std::string(language_id) + "\"");
  for (std::string_view line :
       {"", "Notes.", "Please Edit text between quotes.", "Do not use quotes in the translation text.",
        "if you find a '^' symbol, This is for formating the text, and is where a new line is "
        "inserted into the text.",
        "if you find two @ symbols in the text, this is a placeholder for a virtual dj value.",
        "for example 'Left BPM @@', will become 'Left BPM 120'", "",
        "If you need help, or information on context of text,", "Please Contact me.", "", ""})
    w.Comment(line);

  // One snapshot: the texts and both lists of one language, whatever the MIDI thread does.
  auto language = Current();
  const KeyTable& keys = LanguageKeys();
  for (const KeySection& section : keys.sections) {
    if (section.name == "AccessKeys" || section.name == "LangDeviceMapper") continue;
    w.Section(section.name);
    for (const std::string& key : section.keys) w.Entry(key, language->Text(key));
  }
  w.Section("AccessKeys");
  for (const LangPair& p : language->AccessKeysLangList) w.Entry(p.key, p.text);
  w.Section("LangDeviceMapper");
  for (const LangPair& p : language->DeviceMapperLangList) w.Entry(p.key, p.text);
  // Templates of one or two characters are the bare "@@": nothing to translate.
  w.Section("LangVDJData");
  for (const link::CommandRecord& r : link::CommandList())
    if (CharCount(r.template_) > 2) w.Entry(r.name, r.template_);

  for (std::string_view line :
       {"", "Congratulations!. It Looks Like You're done.", "Thank you, for your hard work and help.", ""})
    w.ClosingComment(line);
  return w.Text();
}

// The export file of a language id; "" for an id that would leave the Documents folder.
std::string ExportFilePath(std::string_view language_id) {
  if (language_id.find_first_of("/\\") != std::string_view::npos ||
      language_id.find("..") != std::string_view::npos)
    return "";
  return platform::fs::Join(DocumentsFolder(), "VDJ Language File (" + std::string(language_id) + ").txt");
}

}  // namespace

int ExportLanguageFile() {
  std::string id = core::G().LanguageID.Get();
  std::string path = ExportFilePath(id);
  // Written beside the target and renamed over it: a failed write keeps the earlier export whole.
  if (!path.empty() && platform::fs::WriteFileAtomic(path, ExportText(id))) {
    ui::MessageBox("Language File Saved.", "The Language file has been saved to " + path);
  } else {
    ui::MessageBox(Text("LangError"),
                   "The Language file could not be saved to " + (path.empty() ? DocumentsFolder() : path));
  }
  return 0;
}

}  // namespace vc::lang
