#pragma once
// Language texts: the language in force, its look-up and its files.
//
// Two sides: the main thread loads and applies a language (LanguageText, the loaders,
// GetLanguageValue, ApplyLanguage); any thread reads the language in force through Text() or one
// Current() snapshot, which ApplyLanguage replaces whole, in one step.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vc::lang {

struct LangPair {
  std::string key;
  std::string text;
};

// One applied language, never changed once published.
class Language {
 public:
  // The text of a language key ("LangError"); "" for a key that does not exist.
  const std::string& Text(std::string_view key) const;
  std::vector<std::string> texts;  // in the order of LanguageKeys().texts
  std::vector<LangPair> AccessKeysLangList;
  std::vector<LangPair> DeviceMapperLangList;
};

// The language in force. A reader that needs several texts or a list for one piece of work takes
// one snapshot, so a language change cannot mix two languages in it. English until the first
// ApplyLanguage.
std::shared_ptr<const Language> Current();

// The current text of a language key ("LangError"), as ApplyLanguage last set it: the loaded
// language's text or the English default. "" for a key that does not exist.
std::string Text(std::string_view key);

// ---- Main thread only ----

// The language text being applied: a whole translation or a file's accepted lines, each ending
// with CR LF. Empty between two applications.
extern std::string LanguageText;

// Puts the built-in translation "bz", "es", "fr" or "de" (exact, case-sensitive) into
// LanguageText. False for any other id, or when that translation is not built in; LanguageText is
// then unchanged.
bool LoadBuiltInLanguage(std::string_view id);

// Replaces LanguageText by the accepted lines of a language file. True when the file could be read
// and they fill 20 characters or more. Refused lines are reported only in the test mode.
bool LoadLanguageFile(const std::string& path);

// The line check of language files: a line that holds " = " anywhere but at its very start must
// hold exactly two double quotes.
bool LanguageLineAccepted(std::string_view line);

// The key's text in LanguageText, or english_default when none is loaded, the key is missing or its
// value is shorter than two characters; "^" becomes CR LF. A one-character key gives "". An empty
// key is a programming error: a box, then the common exit.
std::string GetLanguageValue(std::string_view key, std::string_view english_default);

// GetLanguageValue for many keys over one LanguageText, with the same results: the entries are
// found in one pass over the text, not by a search of the whole text for each key (which made a
// large language file take keys x size). LanguageText must not change while this is in use.
class LanguageValues {
 public:
  LanguageValues();
  std::string Get(std::string_view key, std::string_view english_default) const;

 private:
  std::unordered_map<std::string_view, size_t> first_entry_;
};

// Puts a language into force ("en", a built-in translation or Languages/<id>.lang in the program
// folder; the id is compared in lower case). True when it is in force as asked; false when a
// language other than English did not load, and English is in force. LanguageText is empty after.
bool ApplyLanguage(std::string_view language_id);

// Where the language file of an id lies, or "" for an id that would leave the Languages folder.
std::string LanguageFilePath(std::string_view language_id);

// The translators' error log, "Vocentra Errors.log" in the Documents folder.
std::string ErrorLogPath();
// Appends one block of text and a LF to the error log; a failure is ignored.
void AppendErrorLog(std::string_view block);

// Where the language system finds its files; tests point them into a temporary folder. Empty parts
// mean the Documents folder (and its error log) and the current folder as program folder.
struct FrameLinks {
  std::string error_log_path;
  std::string program_folder;    // with its trailing "/"
  std::string documents_folder;  // where the language export goes and the import chooser starts
};
void SetFrameLinks(FrameLinks links);
// The user's Documents folder, or the one the frame links set.
std::string DocumentsFolder();
// The translators' test mode: core::G().TestModeUntil later than the present moment (both as
// seconds since 1970 counted in local time).
bool TestModeLasts();

// ---- The one table of language keys (data/language/english.lang) ----

struct KeyEntry {
  std::string key;
  std::string english;  // as stored: "^" not yet turned into CR LF
};
struct KeySection {
  std::string name;
  std::vector<std::string> keys;  // a key may stand in more than one section
};
struct KeyTable {
  std::vector<KeySection> sections;            // in file order, the two pair sections included
  std::vector<KeyEntry> texts;                 // the language texts, each key once, in table order
  std::vector<KeyEntry> AccessKeysKeyTable;    // keyboard-map help pairs
  std::vector<KeyEntry> DeviceMapperKeyTable;  // mapper words
};
const KeyTable& LanguageKeys();
// Reads a key table in the language file form. Lines it cannot take (not an entry, a section or a
// comment), empty texts and keys repeated with another text, or repeated among the pairs, are
// described in *problems.
KeyTable ParseKeyTable(std::string_view text, std::vector<std::string>* problems = nullptr);

}  // namespace vc::lang
