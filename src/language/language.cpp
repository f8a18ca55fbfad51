/*
 * Loads a translation, merges it with the English key table and publishes the result as one
 * immutable Language. ApplyLanguage drives this: it fills LanguageText from a built-in file or one
 * on disk, indexes the entries, builds every text with English as the fallback, swaps the new
 * language in under a mutex and clears LanguageText again. Readers take a shared pointer through
 * Current, so a language they hold stays whole while another is published. LanguageText itself has
 * no lock, so loading must not run on two threads at once.
 */
#include "language/language.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

#include "base/embedded.h"
#include "base/hooks.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "language/text.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "ui/ui.h"

namespace vc::lang {

std::string LanguageText;

namespace {

FrameLinks& Links() {
  static FrameLinks links;
  return links;
}

void ShowBox(std::string_view title, std::string_view text) { ui::MessageBox(title, text); }

std::string CaretsToLineBreaks(std::string_view text) { return ReplaceAll(text, "^", "\r\n"); }

// A language file delimits its values with double quotes, so a text containing one could not be
// exported and read back.
std::string WithoutQuotes(std::string_view text) {
  std::string out(text);
  std::erase(out, '"');
  return out;
}

// Where key's entry begins: key + " = " + a double quote at the start of a line, after an optional
// byte-order mark and blanks. Only whole keys count, so "micmode" never finds "KBHmicmode".
size_t FindEntry(std::string_view text, std::string_view key) {
  std::string needle = std::string(key) + " = \"";
  // A rejected hit only moves the search on by one character. For micmode, the hit inside
  // KBHmicmode has an H before it and is passed over.
  for (size_t hit = text.find(needle); hit != std::string_view::npos; hit = text.find(needle, hit + 1)) {
    size_t start = hit;
    while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
    if (start == kBom.size() && text.starts_with(kBom)) start = 0;
    if (start == 0 || text[start - 1] == '\n' || text[start - 1] == '\r') return hit;
  }
  return std::string_view::npos;
}

// ---- The published language ----

std::mutex& CurrentMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const Language>& CurrentSlot() {
  static std::shared_ptr<const Language> slot;
  return slot;
}

// Maps a key to its position in LanguageKeys().texts. The same position is used in
// Language::texts, so BuildLanguage must keep that order.
const std::map<std::string, size_t, std::less<>>& TextIndex() {
  static const auto index = [] {
    std::map<std::string, size_t, std::less<>> m;
    const auto& texts = LanguageKeys().texts;
    for (size_t i = 0; i < texts.size(); ++i) m.emplace(texts[i].key, i);
    return m;
  }();
  return index;
}

std::vector<LangPair> BuildPairs(const std::vector<KeyEntry>& table,
                                 const std::function<std::string(const KeyEntry&)>& value) {
  std::vector<LangPair> pairs;
  pairs.reserve(table.size());
  for (const KeyEntry& e : table) pairs.push_back({e.key, WithoutQuotes(value(e))});
  return pairs;
}

// Calls value for every key of the table, so the result has a text for each position even when the
// translation lacks the entry.
std::shared_ptr<const Language> BuildLanguage(const std::function<std::string(const KeyEntry&)>& value) {
  auto language = std::make_shared<Language>();
  const KeyTable& keys = LanguageKeys();
  language->texts.reserve(keys.texts.size());
  for (const KeyEntry& e : keys.texts) language->texts.push_back(value(e));
  language->AccessKeysLangList = BuildPairs(keys.AccessKeysKeyTable, value);
  language->DeviceMapperLangList = BuildPairs(keys.DeviceMapperKeyTable, value);
  return language;
}

void Publish(std::shared_ptr<const Language> language) {
  std::lock_guard lock(CurrentMutex());
  // After the swap the parameter holds the previous language. It is released after the lock, so
  // freeing its texts does not hold up readers.
  CurrentSlot().swap(language);
}

}  // namespace

// ---- Frame links ----

void SetFrameLinks(FrameLinks links) { Links() = std::move(links); }

// The limit itself is already over: the mode lasts only while TestModeUntil is greater than the
// current local time. The default of 0 means off.
bool TestModeLasts() { return int64_t{core::G().TestModeUntil.load()} > platform::clock::LocalNowSeconds(); }

std::string DocumentsFolder() {
  if (!Links().documents_folder.empty()) return Links().documents_folder;
  return platform::paths::Documents();
}

std::string ErrorLogPath() {
  if (!Links().error_log_path.empty()) return Links().error_log_path;
  return platform::fs::Join(DocumentsFolder(), "Vocentra Errors.log");
}

void AppendErrorLog(std::string_view block) {
  platform::fs::AppendFile(ErrorLogPath(), std::string(block) + "\n");
}

// Returns "" for an id with a slash, a backslash or two dots, which could lead out of the
// Languages folder. Callers must check for that.
std::string LanguageFilePath(std::string_view language_id) {
  if (language_id.find_first_of("/\\") != std::string_view::npos ||
      language_id.find("..") != std::string_view::npos)
    return "";
  std::string folder = Links().program_folder;
  if (folder.empty()) folder = platform::paths::CurrentFolder() + "/";
  // The folder name is appended directly, so a program_folder set through the frame links has to
  // end in a separator.
  return folder + "Languages" + platform::paths::kSeparator + std::string(language_id) + ".lang";
}

// ---- Loading ----

bool LoadBuiltInLanguage(std::string_view id) {
  // The comparison is case-sensitive; ApplyLanguage passes the id in lower case.
  for (std::string_view builtin : {"bz", "es", "fr", "de"}) {
    if (id != builtin) continue;
    auto data = core::EmbeddedFile("language/" + std::string(id) + ".lang");
    // A translation that is not there yet (no file, or a file without one entry) is not loaded.
    if (!data || data->find(" = \"") == std::string_view::npos) return false;
    LanguageText = ValidUtf8(*data);
    return true;
  }
  return false;
}

// Lines without " = ", such as headers and blank lines, pass. An entry needs exactly two quotes,
// because the value is read up to the next quote: a third one would cut it short.
bool LanguageLineAccepted(std::string_view line) {
  size_t eq = line.find(" = ");
  if (eq == std::string_view::npos || eq == 0) return true;
  return std::count(line.begin(), line.end(), '"') == 2;
}

bool LoadLanguageFile(const std::string& path) {
  LanguageText.clear();
  std::string errors;
  bool result = false;
  if (auto data = platform::fs::ReadFile(path)) {
    std::string text = ValidUtf8(*data);
    for (std::string_view line : SplitLines(text)) {
      if (LanguageLineAccepted(line)) {
        LanguageText.append(line).append("\r\n");
      } else {
        // A refused line is left out but does not fail the load; its key then falls back to
        // English.
        errors.append("Error in Language File. Line: ").append(line).append("\r\n");
      }
    }
    // Fewer than 20 accepted characters, line breaks included, count as no language at all.
    result = CharCount(LanguageText) >= 20;
  }
  if (CharCount(errors) > 5 && TestModeLasts()) {
    AppendErrorLog("** Language File Load Errors **\r\n" + errors + "\r\n");
    ShowBox(
        "Language File Read Error",
        "There were errors importing the Language File \r\nPlease find the log file at " + ErrorLogPath());
  }
  return result;
}

namespace {

// GetLanguageValue with the entry of key found by find (npos: none).
template <typename Find>
std::string LanguageValue(std::string_view key, std::string_view english_default, Find find) {
  if (key.empty()) {
    ShowBox("Internal Error.", "Error. Supplyed key for Language is empty.");
    core::FatalExit(1);
    return "";
  }
  if (key.size() == 1) return "";
  // No translation is in force, so English is returned with its quotes kept; the fallbacks below
  // remove them.
  if (LanguageText.empty()) return CaretsToLineBreaks(english_default);
  size_t entry = find();
  if (entry == std::string::npos) {
    // Only a running test mode logs missing keys, and a bare "@@" has nothing to translate.
    if (TestModeLasts() && english_default != "@@") {
      AppendErrorLog("Missing Language Key: " + std::string(key) + " = \"" + std::string(english_default) +
                     "\"");
    }
    return CaretsToLineBreaks(WithoutQuotes(english_default));
  }
  // Skips the key and the four characters of space, equals sign, space and quote: a three-letter
  // key at 10 has its value at 17.
  size_t start = entry + key.size() + 4;
  size_t end = LanguageText.find('"', start);
  std::string_view value;
  if (end != std::string::npos) value = std::string_view(LanguageText).substr(start, end - start);
  // A value of one character or none, or one without a closing quote, gives the English text.
  if (CharCount(value) >= 2) return CaretsToLineBreaks(value);
  return CaretsToLineBreaks(WithoutQuotes(english_default));
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The keys FindEntry finds only by its own search: at a line's first non-blank the index takes the
// text up to the first blank or line end as the key, which fits every key without those.
bool IndexedKey(std::string_view key) {
  return !key.empty() && !IsBlank(key.front()) &&
         key.find_first_of(std::string_view(" \n\r", 3)) == std::string_view::npos;
}

}  // namespace

std::string GetLanguageValue(std::string_view key, std::string_view english_default) {
  return LanguageValue(key, english_default, [&] { return FindEntry(LanguageText, key); });
}

// Indexes the entries in one pass, so that Get need not search the whole text for each key. The
// stored offsets hold only while LanguageText stays unchanged.
LanguageValues::LanguageValues() {
  const std::string_view text = LanguageText;
  // Where FindEntry accepts a hit: the first non-blank of a line, and after a byte-order mark and
  // blanks at the very start.
  auto take = [&](size_t p) {
    while (p < text.size() && IsBlank(text[p])) ++p;
    size_t q = p;
    while (q < text.size() && text[q] != ' ' && !IsLineEnd(text[q])) ++q;
    // emplace keeps the first entry of a repeated key, the same one FindEntry would return.
    if (q > p && text.substr(q, 4) == " = \"") first_entry_.emplace(text.substr(p, q - p), p);
  };
  take(0);
  if (text.starts_with(kBom)) take(kBom.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (IsLineEnd(text[i])) take(i + 1);
}

std::string LanguageValues::Get(std::string_view key, std::string_view english_default) const {
  return LanguageValue(key, english_default, [&] {
    // Keys containing a space cannot be in the index and take the slower search, so both ways give
    // the same answer.
    if (!IndexedKey(key)) return FindEntry(LanguageText, key);
    auto found = first_entry_.find(key);
    return found == first_entry_.end() ? std::string::npos : found->second;
  });
}

// ---- Applying ----

bool ApplyLanguage(std::string_view language_id) {
  const std::string id = core::ToLowerAscii(language_id);
  bool result = true;
  LanguageText.clear();
  if (id != "en") {
    if (id == "test" && core::kVersionNumber > core::G().LastVersion.load()) {
      ShowBox("New Language Versions",
              ReplaceAll("You are currently using a test Language.^^Please be aware, that this new "
                         "version of the speech software,^has some new language strings.^Please "
                         "import your latest edited version of your language file,^by pressing "
                         "CTRL + ALT + SHIFT + L', and restarting this software.^and then "
                         "re-export it by pressing,^'CTRL + ALT + SHIFT + C' to create a new "
                         "version for editing.^Thank you.",
                         "^", "\r"));
    }
    // A built-in id whose translation is absent still gets a try at a file of that name in the
    // Languages folder.
    if (!LoadBuiltInLanguage(id)) {
      std::string path = LanguageFilePath(id);
      result = !path.empty() && LoadLanguageFile(path);
    }
  }
  // A language that did not load leaves English in force, not a few lines of a short file.
  if (!result) LanguageText.clear();
  // Must come after the last change to LanguageText and before the clear below, as Get reads the
  // text through the indexed offsets.
  const LanguageValues values;
  Publish(BuildLanguage([&](const KeyEntry& e) { return values.Get(e.key, e.english); }));
  LanguageText.clear();
  return result;
}

// ---- Reading ----

const std::string& Language::Text(std::string_view key) const {
  static const std::string kNone;
  const auto& index = TextIndex();
  auto found = index.find(key);
  // The size check covers a Language holding fewer texts than the key table. An unknown key gives
  // a reference to a lasting empty string.
  if (found == index.end() || found->second >= texts.size()) return kNone;
  return texts[found->second];
}

std::shared_ptr<const Language> Current() {
  // English serves until the first Publish. It is built before the lock is taken, so the mutex
  // guards only the pointer.
  static const std::shared_ptr<const Language> english =
      BuildLanguage([](const KeyEntry& e) { return CaretsToLineBreaks(e.english); });
  std::lock_guard lock(CurrentMutex());
  if (!CurrentSlot()) return english;
  return CurrentSlot();
}

// Returns a copy, since the language may be released once the temporary pointer is gone.
std::string Text(std::string_view key) { return Current()->Text(key); }

}  // namespace vc::lang
