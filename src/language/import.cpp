// The import of a translator's test language, and the tidying of the Languages folder.
#include <string>
#include <utility>

#include "language/language.h"
#include "language/language_io.h"
#include "language/text.h"
#include "platform/fs.h"
#include "ui/ui.h"

namespace vc::lang {

namespace {

std::string LanguagesFolder() { return platform::fs::Parent(LanguageFilePath("test")); }

void Tidy() {
  const std::string folder = LanguagesFolder();
  const std::string test = LanguageFilePath("test");
  // An empty test.lang counts as absent and stays.
  if (platform::fs::FileSize(test) > 0 && !TestModeLasts()) {
    platform::fs::DeleteFile(test);
    auto rest = platform::fs::ListFolder(folder);
    if (rest && rest->empty()) platform::fs::DeleteTree(folder);
  }
  // Languages the program now carries built in; every other file is the user's.
  if (platform::fs::IsFolder(folder))
    for (const char* id : {"es", "de", "bz"}) platform::fs::DeleteFile(LanguageFilePath(id));
}

bool Import(std::string* errors) {
  std::string chosen = ui::ChooseFile("Please choose language file to import", DocumentsFolder(),
                                      "Text (*.txt)|*.txt|Language File (*.lang)|*.lang|All files (*.*)|*.*");
  if (chosen.empty()) return false;
  auto data = platform::fs::ReadFile(chosen);
  if (!data) {
    ui::MessageBox(Text("LangError"), "Cannot open language file.");
    return false;
  }
  const std::string file = ValidUtf8(*data);
  std::string text;
  text.reserve(file.size() + file.size() / 16);
  // Renaming can take a quote out of a line, so each line is checked as it will be installed
  // (no old name spans two lines).
  for (std::string_view line : SplitLines(file)) {
    const std::string renamed = RenameOldSections(line);
    text.append(renamed).append("\r\n");
    if (!LanguageLineAccepted(renamed))
      errors->append("Error in Language File. Line: ").append(renamed).append("\r\n");
  }
  if (text.find("[AccessKeys]") == std::string::npos) {
    ui::MessageBox(Text("LangError"), "This does not appear to be a language file.");
    return false;
  }
  const std::string folder = LanguagesFolder();
  if (!platform::fs::IsFolder(folder)) platform::fs::CreateFolder(folder);
  // Written beside the target and renamed over it, so a failed write leaves an earlier test.lang.
  if (errors->empty() && platform::fs::WriteFileAtomic(LanguageFilePath("test"), text + "\n")) return true;
  ui::MessageBox(
      "error Importing Language File",
      "Cannot Create test Language File. Or Language File Contains Errors.\"Find the error log at " +
          ErrorLogPath());
  return false;
}

}  // namespace

std::string RenameOldSections(std::string_view text) {
  static const std::pair<const char*, const char*> kRenames[] = {
      {"[Programe display strings]", "[Gui]"},
      {"Menu Items]", "[GuiMenu]"},
      {"Messages]", "[MessageBoxes]"},
      {"Formating\"]", "[Formating]"},
      {"Control Positions\"]", "[Control Positions]"},
      {"Speech Commands\"]", "[Speech Commands]"},
      {"Midi\"]", "[Midi]"},
      {"AutoAnnounce\"]", "[AutoAnnounce]"},
      {"VDJStartupChecks\"]", "[VDJStartupChecks]"},
      {"VDJOptionsWindow\"]", "[VDJOptionsWindow]"},
  };
  std::string out(text);
  for (const auto& [from, to] : kRenames) out = ReplaceAll(out, from, to);
  return out;
}

int ImportLanguageFile(int /*mode*/, int fromMenu) {
  if (fromMenu != 1 || !TestModeLasts()) {
    Tidy();
    return 0;
  }
  std::string errors;
  bool installed = Import(&errors);
  if (CharCount(errors) > 5) {
    AppendErrorLog("** Language File Import Errors **\r\n" + errors + "\r\n\r\n");
    ui::MessageBox(
        "Language File Read Error",
        "There were errors importing the Language File \r\nPlease find the log file at " + ErrorLogPath());
  }
  return installed ? 1 : 0;
}

}  // namespace vc::lang
