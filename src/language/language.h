#pragma once
// Language texts. Readable from any thread: each call reads the current published snapshot.
#include <string>
#include <string_view>

namespace vc::lang {

// The current text of a language key ("LangError"), as ApplyLanguage last set it: the loaded
// language's text or the English default. "" for a key that does not exist.
std::string Text(std::string_view key);
// The key's text in the loaded language file, or english_default when none is loaded or the key
// is missing; "^" becomes CR LF.
std::string GetLanguageValue(std::string_view key, std::string_view english_default);

}  // namespace vc::lang
