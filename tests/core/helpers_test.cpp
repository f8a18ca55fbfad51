/*
 * Checks the small text, number, file and process helpers, mostly with tables of input and
 * expected result. The text and number tests are pure calls. The file and process tests work in a
 * temporary folder, and the RunTask tests start real shell scripts, which report back through
 * files named by the environment variable VC_OUT.
 */
#include "core/helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>

#include "../support/temp_dir.h"
#include "platform/fs.h"
#include "platform/paths.h"

namespace vc::core {
namespace {

using test::TempDir;
namespace fs = platform::fs;

// A missing or empty marker gives an empty text, the same as two markers with nothing between
// them. The search for the end marker begins after the whole start marker: in "abab" only "b" is
// left behind "aba", so "ab" is not found.
TEST(GetTextBetween, Cases) {
  struct {
    std::string text, start, end, want;
  } cases[] = {
      {"x(ckid)zentq(/ckid)(ckid)", "(ckid)", "(/ckid)", "zentq"},
      {"(ckid)(/ckid)", "(ckid)", "(/ckid)", ""},
      {"(/ckid)x(ckid)y", "(ckid)", "(/ckid)", ""},  // an end marker before the start is not seen
      {"(CKID)a(/ckid)", "(ckid)", "(/ckid)", ""},   // case matters
      {"=a=b=", "=", "=", "a"},                      // same marker: the next one
      {"<a>1</a><a>2</a>", "<a>", "</a>", "1"},      // first start marker only
      {"abab", "aba", "ab", ""},                     // end marker inside the start marker
      {"key=\"v\xc3\xa9\"", "key=\"", "\"", "v\xc3\xa9"},
      {"", "a", "b", ""},
      {"abc", "", "c", ""},
      {"abc", "a", "", ""},
      {"abc", "abc", "c", ""},  // nothing after the start marker
  };
  for (const auto& c : cases) EXPECT_EQ(GetTextBetween(c.text, c.start, c.end), c.want) << c.text;
}

// The unequal pairs "[" and "{", "@" and "`", and the last bytes of the two accented letters
// differ by 32, just as "A" and "a" do. Folding by that bit without a check for A to Z would make
// them equal.
TEST(EqualsNoCase, OnlyAToZFoldTogether) {
  struct {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"WaitForNext", "waitfornext", true},
      {"", "", true},
      {"Speech", "Speech ", false},
      {"[", "{", false},
      {"@", "`", false},
      {"\xc3\xa9", "\xc3\x89", false},
      {"Z9_", "z9_", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // The same pair the other way round, since the result must not depend on the order.
    EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

TEST(ToLowerAscii, OnlyAToZChange) {
  struct {
    std::string text, want;
  } cases[] = {
      {"JAWS", "jaws"},
      {"", ""},
      {"Mixed Case 9_Z", "mixed case 9_z"},
      {"@[`{", "@[`{"},
      {"\xc3\x89t\xc3\xa9", "\xc3\x89t\xc3\xa9"},  // É stays: ASCII only
  };
  for (const auto& c : cases) EXPECT_EQ(ToLowerAscii(c.text), c.want) << c.text;
  EXPECT_EQ(ToLowerAscii('Q'), 'q');
  // This byte is negative where char is signed and must still come back unchanged.
  EXPECT_EQ(ToLowerAscii('\xc9'), '\xc9');
}

TEST(TrimBlanks, BlanksAndTabsAtEitherEnd) {
  struct {
    std::string text, want;
  } cases[] = {
      {" \tAccessKeys\t ", "AccessKeys"},
      {"a b", "a b"},
      {"\t \t", ""},
      {"", ""},
      {"\r\nx\n", "\r\nx\n"},  // line ends are not blanks
  };
  for (const auto& c : cases) EXPECT_EQ(TrimBlanks(c.text), c.want) << '"' << c.text << '"';
}

// Reads leading blanks or tabs, one sign and then digits, and stops at the first other character.
// No digits give 0, so a caller cannot tell "abc" from "0". The sign must touch the digits, and a
// line end is not skipped. One more than the largest value stays at the largest instead of
// wrapping round.
TEST(ParseNumber, SignsBlanksAndSaturation) {
  const struct {
    const char* text;
    int64_t value;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"  +12x", 12},
      {"\t-7", -7},
      {" 1 2", 1},
      {"- 5", 0},
      {"\n5", 0},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"9223372036854775808", std::numeric_limits<int64_t>::max()},
      {"99999999999999999999999", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {"-99999999999999999999999", std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

// Each window's rule for a typed number: the options editor's decimal numbers, and the broadcast
// picker's, which also read "$" hexadecimal and "%" binary.
TEST(ReadTypedNumber, EachSyntaxAndRange) {
  constexpr NumberSyntax kDec = NumberSyntax::Decimal, kPre = NumberSyntax::Prefixed;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  // Unlike ParseNumber, text without digits gives no value, and a number outside the rule's range
  // is refused, not moved to its edge. "%102" reads as binary 10, which is 2, and stops at the
  // digit that is not binary. 4294967297 is 2^32 + 1: cut to 32 bits it would become 1 and wrongly
  // fit the range. A number too long for 64 bits is held at the largest value before the range
  // check, so it passes only where the range reaches that far.
  const struct {
    const char* typed;
    NumberRule rule;
    std::optional<int64_t> value;
  } cases[] = {
      {"12abc", {kDec, 0, 999999}, 12},
      {" 12ab", {kPre, 1, 999999}, 12},
      {"0042", {kPre, 1, 65535}, 42},
      {"\t+7 ", {kDec, 0, 100}, 7},
      {"75%", {kDec, 0, 100}, 75},
      {"50.9", {kDec, 0, 100}, 50},
      {"$10", {kPre, 1, 65535}, 16},
      {"$FFff", {kPre, 1, 65535}, 65535},
      {"%101", {kPre, 1, 65535}, 5},
      {"%102", {kPre, 1, 65535}, 2},
      {"-$10", {kPre, -100, 100}, -16},
      {"$10", {kDec, 0, 100}, std::nullopt},  // a decimal rule reads no "$"
      {"$", {kPre, 0, 100}, std::nullopt},
      {"$g", {kPre, 0, 100}, std::nullopt},
      {"%", {kPre, 0, 100}, std::nullopt},
      {"", {kDec, 0, 100}, std::nullopt},
      {"abc", {kDec, 0, 100}, std::nullopt},
      {"- 5", {kDec, -10, 10}, std::nullopt},
      {"+", {kDec, 0, 10}, std::nullopt},
      {"0", {kDec, 0, 100}, 0},
      {"0", {kPre, 1, 100}, std::nullopt},
      {"100", {kDec, 0, 100}, 100},
      {"101", {kDec, 0, 100}, std::nullopt},
      {"-1", {kDec, 0, 100}, std::nullopt},
      {"-5", {kPre, 1, 65535}, std::nullopt},
      {"4294967297", {kPre, 1, 999999}, std::nullopt},
      {"99999999999999999999", {kDec, 0, kMax}, kMax},
      {"$FFFFFFFFFFFFFFFFFF", {kPre, 0, kMax}, kMax},
      {"99999999999999999999", {kDec, 0, 999999}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadTypedNumber(c.typed, c.rule), c.value)
        << '"' << c.typed << "\" " << static_cast<int>(c.rule.syntax) << " " << c.rule.lowest << ".."
        << c.rule.highest;
}

TEST(FileHelpers, ExistsEmptyFolderAndUnixPath) {
  TempDir dir;
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "zero", ""));
  ASSERT_TRUE(fs::CreateFolder(dir / "new"));
  // The folder holds nothing but an empty folder, which still counts as content.
  ASSERT_TRUE(fs::CreateFolders(dir / "withsub/empty"));
  ASSERT_TRUE(fs::CreateFolder(dir / "hidden"));
  // A hidden file counts as content too.
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "hidden/.dot", "x"));
  // The link's target is never created. Exists follows the link and so reports false.
  ASSERT_EQ(symlink((dir / "gone").c_str(), (dir / "broken").c_str()), 0);

  struct {
    std::string path;
    bool exists, empty_folder;
  } cases[] = {
      {dir / "zero", true, false},
      {dir / "new", true, true},
      {dir / "withsub", true, false},
      {dir / "hidden", true, false},
      {dir / "broken", false, false},
      {dir / "missing", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs::Exists(c.path), c.exists) << c.path;
    EXPECT_EQ(IsFolderEmpty(c.path), c.empty_folder) << c.path;
  }

  EXPECT_EQ(ToUnixPath("C:\\Music\\Bank.xml"), "C:/Music/Bank.xml");
  EXPECT_EQ(ToUnixPath("Bank/kick.wav"), "Bank/kick.wav");
  EXPECT_EQ(ToUnixPath("\\\\"), "//");
}

// Records its arguments, one a line, and its standard input into $VC_OUT.
constexpr const char* kRecorder =
    "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$VC_OUT.part\"\n"
    "if [ -p /dev/stdin ]; then printf 'input:' >> \"$VC_OUT.part\"; cat >> \"$VC_OUT.part\"; fi\n"
    "pwd > \"$VC_OUT.cwd\"\n"
    "mv \"$VC_OUT.part\" \"$VC_OUT\"\n";

// The recorder writes to a ".part" file and renames it last, so once the awaited file appears,
// both it and the ".cwd" file are complete.
TEST(RunTask, SplitsArgumentsAtBlanksAndFeedsInput) {
  TempDir dir;
  ASSERT_TRUE(test::WriteScript(dir / "rec", kRecorder));
  const std::string out = dir / "out";
  // The started script inherits the environment, so this must be set before RunTask.
  setenv("VC_OUT", out.c_str(), 1);
  // Several blanks in a row count as one separator, but a leading blank makes the whole argument
  // list empty. The script writes "input:" only when its standard input is a pipe, so the cases
  // with empty input also show that none was set up.
  struct {
    std::string arguments, input, want;
  } cases[] = {
      {"one  two ", "", "[one]\n[two]\n"},
      {" leading blank", "", ""},
      {"", "", ""},
      {"a\tb \"c d\"", "", "[a\tb]\n[\"c]\n[d\"]\n"},  // no quoting, tabs are no blanks
      {"-x", "hello\nworld", "[-x]\ninput:hello\nworld"},
  };
  for (const auto& c : cases) {
    // Without this the wait below would end at once on the file of the previous case.
    fs::DeleteFile(out);
    ASSERT_TRUE(RunTask(dir / "rec", c.arguments, dir.path(), c.input)) << c.arguments;
    ASSERT_TRUE(test::WaitForFile(out)) << c.arguments;
    EXPECT_EQ(fs::ReadFile(out).value_or("?"), c.want) << c.arguments;
    EXPECT_EQ(fs::ReadFile(out + ".cwd").value_or("?"), dir.path() + "\n");
  }
  // A program that cannot be started is reported by the return value.
  EXPECT_FALSE(RunTask(dir / "missing", "", "", ""));
  EXPECT_FALSE(RunTask("", "", "", ""));
}

// Writing to a pipe whose reader has gone raises SIGPIPE, which by default ends the writing
// process. Reaching the checks after the call shows that RunTask handles this.
TEST(RunTask, InputToAProgramThatExitsAtOnce) {
  TempDir dir;
  ASSERT_TRUE(test::WriteScript(dir / "quit", "pwd > \"$VC_OUT\"\n"));
  const std::string out = dir / "out";
  setenv("VC_OUT", out.c_str(), 1);
  // Larger than a pipe holds, and nobody reads it: this process must live on.
  EXPECT_TRUE(RunTask(dir / "quit", "", "", std::string(1 << 20, 'z')));
  ASSERT_TRUE(test::WaitForFile(out));
  // Without a working folder the program starts in ours.
  EXPECT_EQ(fs::ReadFile(out).value_or(""), platform::paths::CurrentFolder() + "\n");
}

}  // namespace
}  // namespace vc::core
