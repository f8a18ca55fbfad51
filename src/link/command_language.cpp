// The command sentences in the language in force.
#include <algorithm>

#include "language/language.h"
#include "link/commands.h"

namespace vc::link {

bool ApplyCommandLanguage(std::string_view language_id) {
  // The id is taken as given: only "en" is English, and only lower-case ids are built in.
  bool loaded = language_id == "en" || lang::LoadBuiltInLanguage(language_id);
  if (!loaded) {
    std::string path = lang::LanguageFilePath(language_id);
    loaded = !path.empty() && lang::LoadLanguageFile(path);
  }
  // A file too short to count as loaded may still hold an entry; it must not half-apply.
  if (!loaded || language_id == "en") lang::LanguageText.clear();

  std::vector<CommandRecord> list = CommandList();
  std::vector<std::string> texts;
  texts.reserve(list.size());
  const lang::LanguageValues values;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string text = values.Get(list[i].name, EnglishCommandTemplate(i));
    std::erase(text, '"');
    texts.push_back(std::move(text));
  }
  SetCommandTemplates(std::move(texts));
  lang::LanguageText.clear();
  return loaded;
}

}  // namespace vc::link
