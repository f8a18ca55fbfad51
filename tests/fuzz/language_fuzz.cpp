// Language files from translators: loading, looking keys up and putting the language in force.
// The first byte chooses the translators' test mode (bit 0), which logs and reports refused lines
// and missing keys, and whether the language is then put in force (bit 1); the rest is the file.
#include <cstdint>
#include <string>

#include "core/globals.h"
#include "fuzz_support.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/fs.h"
#include "ui/headless/headless.h"

using namespace vc;
namespace fs = platform::fs;

namespace {

void CheckValue(std::string_view key, std::string_view english_default) {
  std::string value = lang::GetLanguageValue(key, english_default);
  fuzz::Check(fuzz::IsValidUtf8(value), "value is not UTF-8", value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& folder = fuzz::ScratchFolder();
  static const bool made = fs::CreateFolders(folder + "/Languages");
  if (!made) fuzz::Fail("cannot make the Languages folder");
  lang::FrameLinks links;
  links.error_log_path = folder + "/errors.log";
  links.program_folder = folder + "/";
  links.documents_folder = folder;
  lang::SetFrameLinks(links);
  ui::headless::Reset();
  fs::DeleteFile(folder + "/errors.log");
  core::G().TestModeUntil = (data[0] & 1) ? INT32_MAX : 0;

  const std::string file(fuzz::AsText(data + 1, size - 1));
  const std::string path = lang::LanguageFilePath("zz");
  fuzz::WritePlain(path, file);

  bool loaded = lang::LoadLanguageFile(path);
  fuzz::Check(fuzz::IsValidUtf8(lang::LanguageText), "loaded text is not UTF-8");
  fuzz::Check(!loaded || lang::CharCount(lang::LanguageText) >= 20, "a short file counted as loaded");
  for (std::string_view line : lang::SplitLines(lang::LanguageText))
    fuzz::Check(lang::LanguageLineAccepted(line), "a refused line was kept", line);

  // The keys the file itself names, some known keys and the one-character form.
  int looked_up = 0;
  for (std::string_view line : lang::SplitLines(lang::LanguageText)) {
    size_t eq = line.find(" = ");
    if (eq == std::string_view::npos || eq == 0) continue;
    if (++looked_up > 32) break;
    CheckValue(line.substr(0, eq), "Default^text");
  }
  CheckValue("LangError", "Error");
  CheckValue("x", "One");
  CheckValue("NoSuchKeyAnywhere", "\"Quoted\" default^");

  std::vector<std::string> problems;
  lang::ParseKeyTable(file, &problems);

  // Putting the language in force looks every key up: costly, so only when bit 1 asks for it.
  if (!(data[0] & 2)) return 0;
  bool applied = lang::ApplyLanguage("zz");
  fuzz::Check(!applied || loaded, "a language that did not load is in force");
  fuzz::Check(lang::LanguageText.empty(), "language text kept after applying");
  auto language = lang::Current();
  for (const std::string& text : language->texts)
    fuzz::Check(fuzz::IsValidUtf8(text), "applied text is not UTF-8", text);
  for (const auto& pair : language->AccessKeysLangList)
    fuzz::Check(pair.text.find('"') == std::string::npos, "quote in a pair text", pair.text);

  return 0;
}
