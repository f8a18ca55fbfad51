// The built-in translations: each is a clean language file and translates every text.
#include <regex>
#include <set>

#include "base/embedded.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "fixture.h"
#include "language/language_io.h"
#include "language/text.h"
#include "link/commands.h"
#include "ui/headless/headless.h"

namespace vc::lang {
namespace {

// Turns each embedded path into a language id: "language/es.lang" becomes "es.lang", then "es"
// once the five characters of ".lang" are cut. The file english.lang is left out because it holds
// the key table, not a translation.
std::vector<std::string> BuiltInIds() {
  std::vector<std::string> ids;
  for (const std::string& path : core::EmbeddedList("language/")) {
    std::string name = path.substr(path.rfind('/') + 1);
    if (name.ends_with(".lang") && name != "english.lang") ids.push_back(name.substr(0, name.size() - 5));
  }
  return ids;
}

// Names that no translation changes.
const std::set<std::string>& SameInEveryLanguage() {
  static const std::set<std::string> words = {"bpm",  "dj",   "vdj",  "virtualdj",
                                              "midi", "nvda", "jaws", "kestrovan"};
  return words;
}
// An id not listed gets an empty set, so apart from the common names each English word then counts
// as one to translate.
std::set<std::string> SameIn(const std::string& id) {
  // Words spelt the same in that language.
  if (id == "es") return {"audio", "error", "karaoke", "sampler", "tempo"};
  if (id == "bz") return {"deck", "sampler", "slot", "volume"};
  if (id == "de")
    return {"album",  "audio", "beatlock", "beats",   "bitrate", "deck",
            "filter", "gain",  "karaoke",  "sampler", "tempo",   "video"};
  if (id == "fr") return {"action", "album", "audio", "format", "minutes", "tempo", "volume"};
  return {};
}

// True when the English text holds a word to translate: something besides the value and speech
// markers, line breaks, digits, punctuation and the words the language shares.
bool HasWordsToTranslate(const std::string& english, const std::set<std::string>& same) {
  static const std::regex word("[A-Za-z]+");
  // A blank takes the marker's place so that the words on its two sides do not merge. For "es",
  // "Tempo @@" leaves only tempo, a shared word, and gives false; "Tempo is @@" gives true through
  // "is".
  std::string text = std::regex_replace(english, std::regex("@[^@ ]*@"), " ");
  std::erase(text, '&');  // a menu's access key marks a letter inside its word
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
    std::string w = core::ToLowerAscii(it->str());
    if (!SameInEveryLanguage().count(w) && !same.count(w)) return true;
  }
  return false;
}

// The markers a translation keeps exactly: value places, speech commands and line breaks.
std::multiset<std::string> Markers(const std::string& text) {
  // A marker holds no blank, so "@@" and "@name@" match, while two lone at signs around several
  // words do not.
  static const std::regex marker("@[^@ ]*@|\r\n");
  // A multiset counts repeats, so a lost second "@@" is noticed; it does not record positions, so
  // a translation may move its markers.
  std::multiset<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it)
    found.insert(it->str());
  return found;
}

class BuiltInTranslation : public LanguageTest, public ::testing::WithParamInterface<std::string> {
 protected:
  // Checks one text of the translation against its English text.
  void CheckTranslated(const std::string& key, const std::string& english, const std::string& translated) {
    // Brings the English text to the form a look-up returns: "^" as CR LF and no double quotes.
    // Without this the line breaks would not match when the markers are compared.
    std::string english_text = ReplaceAll(english, "^", "\r\n");
    std::erase(english_text, '"');
    EXPECT_EQ(Markers(translated), Markers(english_text)) << key << ": " << translated;
    if (HasWordsToTranslate(english_text, SameIn(GetParam()))) {
      // Compared in lower case, so a change of capitals alone does not count as a translation.
      EXPECT_NE(core::ToLowerAscii(translated), core::ToLowerAscii(english_text))
          << key << " is not translated";
    }
  }
};

// Reads the raw bytes of the embedded file, then its lines, and last compares sections and keys
// with the key table and the command list. Both missing and surplus keys fail, since whole sets
// are compared.
TEST_P(BuiltInTranslation, IsACleanLanguageFileOfEverySection) {
  auto data = core::EmbeddedFile("language/" + GetParam() + ".lang");
  ASSERT_TRUE(data);
  const std::string_view text = *data;
  ASSERT_TRUE(text.starts_with(kBom));
  ASSERT_TRUE(text.ends_with("\r\n"));
  // Each LF needs a CR before it and each CR an LF after it; the bounds checks cover a lone one at
  // either end of the file.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "LF without CR at byte " << i;
    }
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "CR without LF at byte " << i;
    }
  }
  EXPECT_EQ(ValidUtf8(text), text);

  std::vector<std::string> headers, comments;
  std::map<std::string, std::set<std::string>> sections;
  for (std::string_view line : SplitLines(text.substr(kBom.size()))) {
    EXPECT_TRUE(LanguageLineAccepted(line)) << line;
    if (line.empty()) continue;
    if (line.front() == ';') {
      // Only comments ahead of the first section are kept; the version and id lines are expected
      // there as the first two.
      if (headers.empty()) comments.emplace_back(line);
      continue;
    }
    if (line.front() == '[') {
      headers.emplace_back(line.substr(1, line.size() - 2));
      continue;
    }
    std::string_view key, value;
    // An entry ahead of the first section also fails here, and headers.back() below relies on
    // that.
    ASSERT_TRUE(SplitEntry(line, &key, &value) && !headers.empty()) << "malformed line: " << line;
    EXPECT_TRUE(sections[headers.back()].emplace(key).second) << "repeated: " << key;
  }
  ASSERT_GE(comments.size(), 2u);
  EXPECT_TRUE(std::regex_match(comments[0], std::regex("; Language File Version: [0-9]+"))) << comments[0];
  EXPECT_EQ(comments[1], "; Language ID: \"" + GetParam() + "\"");

  std::vector<std::string> expected;
  for (const KeySection& s : LanguageKeys().sections) {
    expected.push_back(s.name);
    EXPECT_EQ(sections[s.name], std::set<std::string>(s.keys.begin(), s.keys.end())) << s.name;
  }
  // The order counts as well: sections stand as in the key table, with LangVDJData after them.
  expected.push_back("LangVDJData");
  EXPECT_EQ(headers, expected);
  ASSERT_TRUE(link::SetupCommandData());
  std::set<std::string> commands;
  // A template of two characters is a bare "@@" with nothing to translate, so such a command must
  // not have an entry.
  for (const auto& r : link::CommandList())
    if (CharCount(r.template_) > 2) commands.insert(r.name);
  EXPECT_EQ(sections["LangVDJData"], commands);
}

// Walks the three lists of the key table and then the command templates. Position i in the applied
// language belongs to entry i of the table, so the lists must keep the same order.
TEST_P(BuiltInTranslation, TranslatesEveryText) {
  ASSERT_TRUE(ApplyLanguage(GetParam()));
  auto language = Current();
  const KeyTable& keys = LanguageKeys();
  for (size_t i = 0; i < keys.texts.size(); ++i)
    CheckTranslated(keys.texts[i].key, keys.texts[i].english, language->texts[i]);
  for (size_t i = 0; i < keys.AccessKeysKeyTable.size(); ++i)
    CheckTranslated(keys.AccessKeysKeyTable[i].key, keys.AccessKeysKeyTable[i].english,
                    language->AccessKeysLangList[i].text);
  for (size_t i = 0; i < keys.DeviceMapperKeyTable.size(); ++i)
    CheckTranslated(keys.DeviceMapperKeyTable[i].key, keys.DeviceMapperKeyTable[i].english,
                    language->DeviceMapperLangList[i].text);

  ASSERT_TRUE(link::SetupCommandData());
  ASSERT_TRUE(link::ApplyCommandLanguage(GetParam()));
  for (size_t i = 0; i < link::CommandCount(); ++i)
    CheckTranslated(link::CommandAt(i)->name, link::EnglishCommandTemplate(i), link::CommandTemplate(i));
}

// The id becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(Languages, BuiltInTranslation, ::testing::ValuesIn(BuiltInIds()),
                         [](const auto& info) { return info.param; });

using CommandSentences = LanguageTest;

TEST_F(CommandSentences, SpanishReplacesTheSentencesAndEnglishRestoresThem) {
  ASSERT_TRUE(link::SetupCommandData());
  ASSERT_TRUE(ApplyLanguage("es"));
  ASSERT_TRUE(link::ApplyCommandLanguage("es"));
  int selected = link::FindCommandByName("@SelectedDeck@");
  ASSERT_GE(selected, 0);
  std::string spanish = link::CommandTemplate(selected);
  EXPECT_NE(spanish, "Selected Deck @@");
  EXPECT_NE(spanish.find("@@"), std::string::npos);
  EXPECT_NE(Text("LangConnectedToVirtualDJ"), "Connected to Virtual DJ");

  ASSERT_TRUE(ApplyLanguage("en"));
  ASSERT_TRUE(link::ApplyCommandLanguage("en"));
  for (size_t i = 0; i < link::CommandCount(); ++i)
    EXPECT_EQ(link::CommandTemplate(i), link::EnglishCommandTemplate(i)) << link::CommandAt(i)->name;
  EXPECT_EQ(Text("LangConnectedToVirtualDJ"), "Connected to Virtual DJ");
}

// Takes Spanish out through the export, back in under the id "test", and compares each list with
// the copies held from before.
TEST_F(CommandSentences, ExportThenImportGivesBackEveryText) {
  ASSERT_TRUE(link::SetupCommandData());
  TestMode(true);
  NewerBuild(false);
  ASSERT_TRUE(ApplyLanguage("es"));
  ASSERT_TRUE(link::ApplyCommandLanguage("es"));
  core::G().LanguageID.Set("es");
  // The texts and the command list are held from here on, because the languages applied below
  // replace what is current.
  auto spanish = Current();
  auto templates = link::CommandList();
  ExportLanguageFile();
  // The answer has to be queued before the import asks for a path; the file name carries the id
  // set in LanguageID.
  ui::headless::QueuePathAnswer(folder_ + "Documents/VDJ Language File (es).txt");
  ASSERT_EQ(ImportLanguageFile(1, 1), 1);

  // Going through English first means that Spanish texts left in place cannot make the comparison
  // pass.
  ASSERT_TRUE(ApplyLanguage("en"));
  link::ApplyCommandLanguage("en");
  ASSERT_TRUE(ApplyLanguage("test"));
  ASSERT_TRUE(link::ApplyCommandLanguage("test"));
  auto test = Current();
  EXPECT_EQ(test->texts, spanish->texts);
  ASSERT_EQ(test->AccessKeysLangList.size(), spanish->AccessKeysLangList.size());
  for (size_t i = 0; i < test->AccessKeysLangList.size(); ++i)
    EXPECT_EQ(test->AccessKeysLangList[i].text, spanish->AccessKeysLangList[i].text)
        << spanish->AccessKeysLangList[i].key;
  for (size_t i = 0; i < test->DeviceMapperLangList.size(); ++i)
    EXPECT_EQ(test->DeviceMapperLangList[i].text, spanish->DeviceMapperLangList[i].text);
  for (size_t i = 0; i < templates.size(); ++i)
    EXPECT_EQ(link::CommandTemplate(i), templates[i].template_) << templates[i].name;
  // Missing keys are logged in the test mode, so an empty log shows that no such miss was reported
  // on the way.
  EXPECT_EQ(ErrorLog(), "");
  core::G().LanguageID.Set("en");
}

}  // namespace
}  // namespace vc::lang
