// Putting a language into force: texts, the two pair lists and what a failed load leaves.
#include "fixture.h"

namespace vc::lang {
namespace {

using Apply = LanguageTest;

// The texts are German so that a test can tell them from the English defaults. LangOff is left
// out, so its English text has to stand in, and the "^" in DevMinutes has to come out as a line
// break.
const char kSmallLanguage[] =
    "\xEF\xBB\xBF; Language ID: \"xx\"\r\n"
    "[Browser]\r\n"
    "LangConnectedToVirtualDJ = \"Verbunden mit Virtual DJ\"\r\n"
    "LangOn = \"an\"\r\n"
    "[AccessKeys]\r\n"
    "KBHescape = \"Sprache unterbrechen.\"\r\n"
    "[LangDeviceMapper]\r\n"
    "DevMinutes = \"Minu^ten\"\r\n";

TEST_F(Apply, EnglishInAnyCaseRestoresTheDefaults) {
  WriteLanguage("xx", kSmallLanguage);
  ASSERT_TRUE(ApplyLanguage("xx"));
  ASSERT_EQ(Text("LangOn"), "an");
  // "xx" is put into force again before each id; otherwise the second pass would find English
  // already there and prove nothing.
  for (const char* id : {"en", "EN"}) {
    ASSERT_TRUE(ApplyLanguage("xx"));
    EXPECT_TRUE(ApplyLanguage(id));
    EXPECT_EQ(Text("LangConnectedToVirtualDJ"), "Connected to Virtual DJ");
    EXPECT_EQ(Text("LangOn"), "on");
    EXPECT_EQ(Current()->AccessKeysLangList[4].text, "Interrupt current speech output.");
  }
}

TEST_F(Apply, LanguageFileSetsTextsAndPairs) {
  WriteLanguage("xx", kSmallLanguage);
  // The id is given in another letter case than the file was written under, and the load must
  // still succeed.
  EXPECT_TRUE(ApplyLanguage("XX"));
  auto language = Current();
  EXPECT_EQ(language->Text("LangConnectedToVirtualDJ"), "Verbunden mit Virtual DJ");
  EXPECT_EQ(language->Text("LangOff"), "off");  // missing in the file
  EXPECT_EQ(language->Text("LangNoSuchKey"), "");
  const auto& keys = LanguageKeys();
  ASSERT_EQ(language->AccessKeysLangList.size(), keys.AccessKeysKeyTable.size());
  ASSERT_EQ(language->DeviceMapperLangList.size(), keys.DeviceMapperKeyTable.size());
  // The pair lists follow the key tables, not the file: the file names only KBHescape, yet it must
  // land at index 4 with every other key in its place.
  for (size_t i = 0; i < keys.AccessKeysKeyTable.size(); ++i)
    EXPECT_EQ(language->AccessKeysLangList[i].key, keys.AccessKeysKeyTable[i].key);
  EXPECT_EQ(language->AccessKeysLangList[4].key, "KBHescape");
  EXPECT_EQ(language->AccessKeysLangList[4].text, "Sprache unterbrechen.");
  EXPECT_EQ(language->DeviceMapperLangList[0].key, "DevRecordTime");
  EXPECT_EQ(language->DeviceMapperLangList[0].text, "Record time");
  EXPECT_EQ(language->DeviceMapperLangList[5].key, "DevMinutes");
  // The file's single "^" is CR LF once loaded.
  EXPECT_EQ(language->DeviceMapperLangList[5].text, "Minu\r\nten");
  EXPECT_EQ(LanguageText, "");
}

TEST_F(Apply, LanguageThatDoesNotLoadLeavesEnglish) {
  EXPECT_FALSE(ApplyLanguage("xx"));
  EXPECT_EQ(Text("LangOn"), "on");
  EXPECT_EQ(LanguageText, "");
  // A file too short to count is not half applied.
  WriteLanguage("short", "LangOn = \"an\"\n");
  // The line itself is valid, but its 13 characters and CR LF make 15, fewer than the 20 a file
  // needs. LoadLanguageFile leaves such a text in LanguageText, so ApplyLanguage has to clear it.
  EXPECT_FALSE(ApplyLanguage("short"));
  EXPECT_EQ(Text("LangOn"), "on");
  EXPECT_EQ(LanguageText, "");
  auto language = Current();
  const auto& keys = LanguageKeys();
  for (size_t i = 0; i < keys.texts.size(); ++i) {
    std::string english = keys.texts[i].english;
    // The key table keeps "^" where the loaded text has CR LF. The loop ends because the
    // replacement holds no "^".
    for (size_t p; (p = english.find('^')) != std::string::npos;) english.replace(p, 1, "\r\n");
    EXPECT_EQ(language->texts[i], english) << keys.texts[i].key;
  }
  EXPECT_EQ(language->DeviceMapperLangList[0].text, "Record time");
}

TEST_F(Apply, IdsThatLeaveTheLanguagesFolderAreRefused) {
  WriteFile("outside.lang", kSmallLanguage);
  // The file exists with valid content, so a refusal cannot be mistaken for a missing file. In
  // "a/../../outside" the first ".." only undoes "a"; the second one leaves the folder.
  for (const char* id : {"../outside", "..\\outside", "a/../../outside", "/etc/outside"}) {
    EXPECT_EQ(LanguageFilePath(id), "") << id;
    EXPECT_FALSE(ApplyLanguage(id)) << id;
    EXPECT_EQ(Text("LangOn"), "on");
  }
  EXPECT_EQ(LanguageFilePath("test"), folder_ + "Languages/test.lang");
}

TEST_F(Apply, TestLanguageWarnsOnTheFirstRunOfANewerBuild) {
  WriteLanguage("test", kSmallLanguage);
  EXPECT_TRUE(ApplyLanguage("test"));
  EXPECT_TRUE(Boxes().empty());
  // The warning needs both conditions: "test" without a newer build shows no box, and neither does
  // "xx" with one.
  NewerBuild(true);
  WriteLanguage("xx", kSmallLanguage);
  EXPECT_TRUE(ApplyLanguage("xx"));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(ApplyLanguage("Test"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, "New Language Versions");
  EXPECT_TRUE(Boxes()[0].second.starts_with("You are currently using a test Language.\r\rPlease be aware"));
  EXPECT_EQ(Boxes()[0].second.find('^'), std::string::npos);
  // Breaks in the box text are lone CRs, unlike the CR LF in the language's texts.
  EXPECT_EQ(Boxes()[0].second.find('\n'), std::string::npos);
  EXPECT_EQ(Text("LangOn"), "an");
}

TEST_F(Apply, MissingKeysOfALoadedFileAreLoggedInTheTestMode) {
  TestMode(true);
  WriteLanguage("xx", kSmallLanguage);
  ASSERT_TRUE(ApplyLanguage("xx"));
  std::string log = ErrorLog();
  EXPECT_NE(log.find("Missing Language Key: LangOff = \"off\"\n"), std::string::npos);
  // The " =" ends the key, so a longer key that begins with LangOn would not match.
  EXPECT_EQ(log.find("LangOn ="), std::string::npos);
  std::string before = log;
  ASSERT_TRUE(ApplyLanguage("en"));  // English looks nothing up
  EXPECT_EQ(ErrorLog(), before);
}

}  // namespace
}  // namespace vc::lang
