// The look-up of one key in the language text being applied.
#include <random>

#include "base/embedded.h"
#include "fixture.h"
#include "language/text.h"

namespace vc::lang {
namespace {

using Lookup = LanguageTest;

TEST_F(Lookup, WithoutLanguageTextTheDefaultComesBackWithLineBreaks) {
  EXPECT_EQ(GetLanguageValue("LangNoTitleSet", "no title set"), "no title set");
  EXPECT_EQ(GetLanguageValue("LangFoo", "one^two"), "one\r\ntwo");
}

// Runs one text through both look-ups, GetLanguageValue and LanguageValues, so the two must agree
// on each rule. An entry counts only with one blank on each side of the equals sign and a quoted
// value of two or more characters; otherwise the fallback comes back, with its quotes dropped and
// "^" turned into CR LF.
TEST_F(Lookup, RulesOfTheEntry) {
  // The order matters: KBHmicmode stands before micmode, so a plain substring search would return
  // the wrong help text, and LangTwice appears in two sections, where the first one wins.
  // LangDangling must stay last, since a later quote would close its value.
  LanguageText =
      "\xEF\xBB\xBF"
      "LangFirst = \"erste\"\r\n"
      "; LangComment = \"in a comment\"\r\n"
      "[Browser]\r\n"
      "LangContains = \"contiene\"\r\n"
      "LangEmpty = \"\"\r\n"
      "LangOneLetter = \"x\"\r\n"
      "LangOneChar = \"\xC3\xA9\"\r\n"
      "LangTwoChars = \"ab\"\r\n"
      "LangNoBlanks=\"no blanks\"\r\n"
      "LangTwoBlanks =  \"two blanks\"\r\n"
      "   LangIndented = \"indented\"\r\n"
      "LangBreak = \"one^two\"\r\n"
      "LangValue = \"tempo @@ percent\"\r\n"
      "LangNoOpening = no opening\"\r\n"
      "LangNoClosing = \"runs on\r\nover two lines\" trailing\r\n"
      "KBHmicmode = \"Microphone mode help\"\r\n"
      "micmode = \"mic @@\"\r\n"
      "LangTwice = \"first\"\r\n"
      "[About]\r\n"
      "LangTwice = \"second\"\r\n"
      "LangLast = \"in the last section\"\r\n"
      "LangDangling = \"no end";
  struct Case {
    const char* key;
    const char* fallback;
    const char* expected;
  };
  // LangOneChar and LangTwoChars show that length is counted in characters: "\xC3\xA9" is two
  // bytes but one character and gives the default, while "ab" is kept. Keys are matched by letter
  // case, so langcontains misses LangContains.
  const Case cases[] = {
      {"LangFirst", "d", "erste"},  // after the byte-order mark
      {"LangComment", "d", "d"},
      {"LangContains", "contains", "contiene"},
      {"langcontains", "contains", "contains"},
      {"LangEmpty", "default", "default"},
      {"LangOneLetter", "default", "default"},
      {"LangOneChar", "default", "default"},
      {"LangTwoChars", "default", "ab"},
      {"LangNoBlanks", "default", "default"},
      {"LangTwoBlanks", "default", "default"},
      {"LangIndented", "default", "indented"},
      {"LangBreak", "d", "one\r\ntwo"},
      {"LangValue", "d", "tempo @@ percent"},
      {"LangNoOpening", "default", "default"},
      {"LangNoClosing", "d", "runs on\r\nover two lines"},
      {"micmode", "d", "mic @@"},
      {"KBHmicmode", "d", "Microphone mode help"},
      {"LangTwice", "d", "first"},
      {"LangLast", "d", "in the last section"},
      {"LangDangling", "default", "default"},
      {"LangMissing", "say \"this\"^now", "say this\r\nnow"},
      {"LangEmpty", "say \"this\"", "say this"},
      {"X", "default", ""},
  };
  const LanguageValues values;
  for (const Case& c : cases) {
    EXPECT_EQ(GetLanguageValue(c.key, c.fallback), c.expected) << c.key;
    EXPECT_EQ(values.Get(c.key, c.fallback), c.expected) << c.key;
  }
  EXPECT_EQ(ErrorLog(), "");  // outside the test mode nothing is logged
}

// The result is empty although the text holds a matching entry and a fallback is given.
TEST_F(Lookup, OneCharacterKeyGivesNothingEvenWithAnEntry) {
  LanguageText = "A = \"an entry\"\r\n";
  EXPECT_EQ(GetLanguageValue("A", "default"), "");
}

// The fixture's exit handler only counts, so the call returns here and the box, the count and the
// empty result can be checked.
TEST_F(Lookup, EmptyKeyIsAnInternalError) {
  EXPECT_EQ(GetLanguageValue("", "default"), "");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, "Internal Error.");
  EXPECT_EQ(Boxes()[0].second, "Error. Supplyed key for Language is empty.");
  EXPECT_EQ(exits_, 1);
}

// The three look-ups in the test mode leave one log line. LangOther is found, and the fallback
// "@@" is not reported; the line for LangFoo keeps its "^", although the returned text has CR LF
// in that place.
TEST_F(Lookup, MissingKeysAreLoggedOnlyInTheTestMode) {
  LanguageText = "LangOther = \"other\"\r\n";
  TestMode(true);
  EXPECT_EQ(GetLanguageValue("LangFoo", "Foo^bar"), "Foo\r\nbar");
  EXPECT_EQ(GetLanguageValue("LangTemplate", "@@"), "@@");
  EXPECT_EQ(GetLanguageValue("LangOther", "x"), "other");
  EXPECT_EQ(ErrorLog(), "Missing Language Key: LangFoo = \"Foo^bar\"\n");
  TestMode(false);
  EXPECT_EQ(GetLanguageValue("LangBar", "Bar"), "Bar");
  EXPECT_EQ(ErrorLog(), "Missing Language Key: LangFoo = \"Foo^bar\"\n");
}

// A refused id must leave LanguageText alone. The list covers wrong letter case, a trailing blank,
// an unknown id, the empty id, and "en", which this call does not load.
TEST_F(Lookup, BuiltInLanguagesNeedTheirExactId) {
  LanguageText = "kept";
  for (const char* id : {"ES", "en", "xx", "", "es "}) {
    EXPECT_FALSE(LoadBuiltInLanguage(id)) << id;
    EXPECT_EQ(LanguageText, "kept");
  }
}

TEST_F(Lookup, BuiltInLanguagesLoadWhole) {
  // All four are shipped with their entries.
  for (const char* id : {"bz", "es", "fr", "de"}) {
    auto data = core::EmbeddedFile(std::string("language/") + id + ".lang");
    ASSERT_TRUE(data) << id;
    // Puts a known text back each round, so a load that changes nothing cannot pass on the
    // language before it.
    LanguageText = "kept";
    EXPECT_TRUE(LoadBuiltInLanguage(id)) << id;
    EXPECT_EQ(LanguageText, *data) << id;
  }
}

// The look-up of many keys at once finds what the search of each key finds, key for key: over
// random texts of the characters entries are made of, keys of every form, and the built-in
// translations with every key of the table.
TEST_F(Lookup, ManyKeysAtOnceFindWhatOneKeyFinds) {
  // The fixed seed gives the same texts in each run, so a failure can be reproduced.
  std::mt19937 random(35);
  const std::string alphabet = std::string("ab =\"\r\n\t ;^") + std::string(kBom);
  // The byte-order mark and "ab" are separate literals because a and b are hex digits and would be
  // taken into the \xBF escape.
  const std::vector<std::string> keys = {"ab",
                                         "ba",
                                         "a b",
                                         "\tab",
                                         "ab\r",
                                         "a=",
                                         "a\"",
                                         "\xEF\xBB\xBF"
                                         "ab",
                                         "aab",
                                         "bb",
                                         "ab ",
                                         " ab",
                                         "=\"a"};
  for (int n = 0; n < 5000; ++n) {
    std::string text(random() % 60, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    // About half of the texts start with a whole mark; drawn byte by byte above, it would seldom
    // come out complete.
    if (random() % 2) text = std::string(kBom) + text;
    LanguageText = text;
    const LanguageValues values;
    for (const std::string& key : keys)
      ASSERT_EQ(values.Get(key, "fallback"), GetLanguageValue(key, "fallback"))
          << testing::PrintToString(text) << " key " << key;
  }
  for (const char* id : {"bz", "es", "fr", "de"}) {
    ASSERT_TRUE(LoadBuiltInLanguage(id)) << id;
    const LanguageValues values;
    for (const auto& section : LanguageKeys().sections)
      for (const auto& key : section.keys)
        ASSERT_EQ(values.Get(key, "@@"), GetLanguageValue(key, "@@")) << key;
  }
}

}  // namespace
}  // namespace vc::lang
