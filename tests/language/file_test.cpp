// Loading language files: the line check, the 20-character rule, line ends and the error report.
#include "fixture.h"
#include "language/text.h"

namespace vc::lang {
namespace {

using LanguageFile = LanguageTest;

// A line with " = " after its first character needs exactly two quotes; other lines pass as they
// are. So the refused lines have four, none, one, none and three quotes, while a line that starts
// with the separator, or has "=" without blanks, is not checked.
TEST_F(LanguageFile, LineCheck) {
  const char* accepted[] = {
      "",
      "; a comment",
      "[Section]",
      "stray text",
      " = begins with the separator",
      "LangOn = \"an\"",
      "LangOn = \"an\" trailing text",
      "; LangOn = \"commented\"",
      "key=\"no blanks\" \"\"",
  };
  const char* refused[] = {
      "LangOn = \"an\" \"extra\"",    "LangOn = none",     "LangOn = \"one",
      "; a comment = without quotes", "LangOn = \"a\"b\"",
  };
  for (const char* line : accepted) EXPECT_TRUE(LanguageLineAccepted(line)) << line;
  for (const char* line : refused) EXPECT_FALSE(LanguageLineAccepted(line)) << line;
}

TEST_F(LanguageFile, MissingFileGivesFalseAndNoText) {
  // Text of an earlier load must not survive a failed one, or it would be taken for the missing
  // file's.
  LanguageText = "left over";
  EXPECT_FALSE(LoadLanguageFile(folder_ + "none.lang"));
  EXPECT_EQ(LanguageText, "");
}

TEST_F(LanguageFile, TwentyCharactersAreEnough) {
  // 18 characters and CR LF make 20; the CR LF after each kept line counts.
  EXPECT_TRUE(LoadLanguageFile(WriteFile("20.lang", "abcdefghijklmnopqr")));
  EXPECT_EQ(LanguageText, "abcdefghijklmnopqr\r\n");
  // 17 letters and CR LF make 19. The file's own LF is not counted as it stands; it becomes CR LF
  // like any other line end.
  EXPECT_FALSE(LoadLanguageFile(WriteFile("19.lang", "abcdefghijklmnopq\n")));
  EXPECT_EQ(LanguageText, "abcdefghijklmnopq\r\n");  // a short file's text stays for the caller
  // Characters, not bytes: 17 two-byte letters and CR LF are 19.
  std::string wide;
  // The letters take 34 bytes, so a count of bytes would let this file pass.
  for (int i = 0; i < 17; ++i) wide += "\xC3\xA9";
  EXPECT_FALSE(LoadLanguageFile(WriteFile("wide.lang", wide)));
  // Refused lines count for nothing.
  EXPECT_FALSE(LoadLanguageFile(WriteFile("refused.lang", "LangA = \"a\" \"b\"\nLangB = none at all\n")));
  // The file is well over 20 characters, but its lines have four quotes and none, so both are
  // dropped.
  EXPECT_EQ(LanguageText, "");
}

TEST_F(LanguageFile, LineEndsOfEveryKindLoadAlike) {
  const std::string lines[] = {"\xEF\xBB\xBF; Language ID: \"xx\"", "[Browser]", "",
                               "LangContains = \"contiene\"", "LangTracks = \"pistas\""};
  std::string lf, crlf, cr;
  for (const auto& l : lines) {
    lf += l + "\n";
    crlf += l + "\r\n";
    cr += l + "\r";
  }
  ASSERT_TRUE(LoadLanguageFile(WriteFile("lf.lang", lf)));
  std::string from_lf = LanguageText;
  ASSERT_TRUE(LoadLanguageFile(WriteFile("crlf.lang", crlf)));
  EXPECT_EQ(LanguageText, from_lf);
  ASSERT_TRUE(LoadLanguageFile(WriteFile("cr.lang", cr)));
  EXPECT_EQ(LanguageText, from_lf);
  // The loaded text is the CR LF file unchanged, so the byte order mark, the comment and the empty
  // line are all kept.
  EXPECT_EQ(from_lf, crlf);
  EXPECT_EQ(GetLanguageValue("LangContains", "contains"), "contiene");
}

TEST_F(LanguageFile, InvalidUtf8IsReplacedNotPassedOn) {
  ASSERT_TRUE(LoadLanguageFile(WriteFile("latin1.lang", "LangContains = \"contenu \xE9t\xE9\"\n")));
  // Each stray Latin-1 byte becomes one U+FFFD, and the text around it stays.
  EXPECT_EQ(GetLanguageValue("LangContains", "contains"), "contenu \xEF\xBF\xBDt\xEF\xBF\xBD");
}

// The one UTF-8 check, which the announcer also relies on to tell UTF-8 from Latin-1.
TEST(Utf8, SequencesThatAreNoValidUtf8) {
  const std::string bad = "\xEF\xBF\xBD";
  // Every byte of a bad sequence is replaced on its own, so the four bytes past U+10FFFF give four
  // marks and the two of the cut-off sequence give two. The literal with "\xE2" is split because
  // the "a" after it would be read as a further hex digit.
  const std::pair<std::string, std::string> cases[] = {
      {"caf\xC3\xA9 \xE2\x99\xAB \xF0\x9F\x8E\xB5", "caf\xC3\xA9 \xE2\x99\xAB \xF0\x9F\x8E\xB5"},
      {"\xC0\xAF", bad + bad},                      // overlong
      {"\xE0\x80\xAF", bad + bad + bad},            // overlong
      {"\xED\xA0\x80", bad + bad + bad},            // surrogate
      {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // past U+10FFFF
      {"a\xE2\x99", "a" + bad + bad},               // cut off
      {"\xE2"
       "a\xAB",
       bad + "a" + bad},        // no continuation
      {"\xF8\x80", bad + bad},  // no lead byte
  };
  for (const auto& [text, valid] : cases) {
    EXPECT_EQ(ValidUtf8(text), valid) << ::testing::PrintToString(text);
    // The check and the repair must agree: a text is valid exactly when the repair leaves it
    // unchanged.
    EXPECT_EQ(IsValidUtf8(text), text == valid) << ::testing::PrintToString(text);
  }
}

// LangOff has four quotes and LangTempo none, so both are refused. The three lines left are long
// enough for the file to load.
const char kTwoBadLines[] =
    "; Language File Version: 1\n"
    "LangOn = \"an\"\n"
    "LangOff = \"aus\" \"bad\"\n"
    "LangTempo = tempo\n"
    "LangKey = \"Tonart ist\"\n";

TEST_F(LanguageFile, RefusedLinesAreReportedInTheTestMode) {
  TestMode(true);
  ASSERT_TRUE(LoadLanguageFile(WriteFile("bad.lang", kTwoBadLines)));
  // The refused lines stand in file order, each ended by CR LF, and the report closes with an
  // empty line and a lone LF.
  EXPECT_EQ(ErrorLog(),
            "** Language File Load Errors **\r\n"
            "Error in Language File. Line: LangOff = \"aus\" \"bad\"\r\n"
            "Error in Language File. Line: LangTempo = tempo\r\n"
            "\r\n\n");
  // Two refused lines still give a single box.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, "Language File Read Error");
  EXPECT_EQ(Boxes()[0].second,
            "There were errors importing the Language File \r\nPlease find the log file at " + folder_ +
                "Vocentra Errors.log");
  EXPECT_EQ(LanguageText.find("LangOff"), std::string::npos);
  EXPECT_EQ(GetLanguageValue("LangKey", "key is"), "Tonart ist");
}

TEST_F(LanguageFile, RefusedLinesAreDroppedSilentlyOutsideTheTestMode) {
  ASSERT_TRUE(LoadLanguageFile(WriteFile("bad.lang", kTwoBadLines)));
  EXPECT_EQ(ErrorLog(), "");
  EXPECT_TRUE(Boxes().empty());
  // The refused line is not in the text, so the lookup returns the default passed to it and not
  // "aus".
  EXPECT_EQ(GetLanguageValue("LangOff", "off"), "off");
  EXPECT_EQ(GetLanguageValue("LangOn", "on"), "an");
}

}  // namespace
}  // namespace vc::lang
