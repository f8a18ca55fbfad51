#include "core/prefs_file.h"

#include <gtest/gtest.h>

#include <limits>

namespace vc::core {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

TEST(PrefsFile, NewDocumentsAreWrittenInOrder) {
  EXPECT_EQ(PrefsDocument().Serialize({}), kBom + "\n");
  for (bool spacing : {false, true}) {
    PrefsDocument doc;
    EXPECT_FALSE(doc.SelectGroup("Speech"));
    doc.WriteNumber("Rate", 10);
    EXPECT_FALSE(doc.SelectGroup("VDJ Store"));
    doc.WriteNumber("AutoLoops", 1);
    doc.WriteNumber("Neg", -5);
    EXPECT_EQ(doc.Serialize({spacing}), kBom + "\n[Speech]\nRate = 10\n" + (spacing ? "\n" : "") +
                                            "[VDJ Store]\nAutoLoops = 1\nNeg = -5\n");
  }
}

constexpr const char* kFixture =
    "\xEF\xBB\xBF"
    "; first comment\r\n"
    "top = 1\r\n"
    "\r\n\r\n"
    "[speech]\r\n"
    "  \tRate \t=\t 10 \t\r\n"
    "Empty =\r\n"
    "Bare line  \r\n"
    "after = x;y\r\n"
    "Number = -42abc\r\n"
    "[Speech]\r\n"
    "Rate = 99\r\n"
    "Other = 2\r\n"
    "[ VDJ Store ] trailing\r\n"
    "Auto = 1\r"
    "[Last]\n"
    "k = last";

TEST(PrefsFile, ReadsTheFileForm) {
  PrefsDocument doc = PrefsDocument::Parse(kFixture);
  struct {
    std::string group, key, want;
  } cases[] = {
      {"", "top", "1"},
      {"", "Rate", "-"},            // top section only
      {"SPEECH", "rAtE", "10"},     // names without regard to case, blanks trimmed
      {"Speech", "Empty", ""},      // present but empty: not the default
      {"Speech", "Bare line", ""},  // a line without "=" is a key
      {"Speech", "after", "x;y"},
      {"Speech", "Other", "-"},  // the second [Speech] is never reached
      {" vdj store ", "Auto", "1"},
      {"VDJ Store", "Auto", "-"},  // the blanks belong to the name
      {"Last", "k", "last"},
      {"Missing", "k", "-"},
  };
  for (const auto& c : cases) {
    doc.SelectGroup(c.group);
    EXPECT_EQ(doc.ReadText(c.key, "-"), c.want) << c.group << "/" << c.key;
  }
  EXPECT_TRUE(doc.SelectGroup("speech"));
  EXPECT_EQ(doc.ReadNumber("Rate", 7), 10);
  EXPECT_EQ(doc.ReadNumber("Empty", 7), 0);
  EXPECT_EQ(doc.ReadNumber("Number", 7), -42);
  EXPECT_EQ(doc.ReadNumber("after", 7), 0);
  EXPECT_EQ(doc.ReadNumber("Absent", 7), 7);
  EXPECT_FALSE(doc.SelectGroup("Nowhere"));
  EXPECT_EQ(doc.ReadNumber("Rate", 7), 7);  // a pending group reads defaults
  EXPECT_FALSE(doc.modified()) << "only read";
}

TEST(PrefsFile, NumbersAsText) {
  PrefsDocument doc = PrefsDocument::Parse(
      "a = +7\nb = \t-0012x\nc = - 5\nd = 99999999999999999999\ne = -99999999999999999999\n"
      "f = 9223372036854775807\ng = -9223372036854775808\n");
  struct {
    const char* key;
    int64_t want;
  } cases[] = {
      {"a", 7},
      {"b", -12},
      {"c", 0},
      {"d", std::numeric_limits<int64_t>::max()},
      {"e", std::numeric_limits<int64_t>::min()},
      {"f", std::numeric_limits<int64_t>::max()},
      {"g", std::numeric_limits<int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(doc.ReadNumber(c.key, 1), c.want) << c.key;
  doc.WriteNumber("h", std::numeric_limits<int64_t>::min());
  EXPECT_EQ(doc.ReadText("h", ""), "-9223372036854775808");
}

TEST(PrefsFile, WritesGoWhereTheRulesSay) {
  PrefsDocument doc = PrefsDocument::Parse(kBom + "[A]\nx = 1\n;note\n[B]\n[a]\nx = 3\n");
  ASSERT_TRUE(doc.SelectGroup("a"));
  doc.WriteText("y", "2");    // behind the section's last entry, the comment
  doc.WriteText("X", "one");  // replaced in place, with the writer's letter case
  ASSERT_TRUE(doc.SelectGroup("B"));
  doc.WriteText("z", "in B");  // empty section: right behind its header
  ASSERT_TRUE(doc.SelectGroup(""));
  doc.WriteText("top", "t");    // the document begins with a header: at the very start
  doc.AddComment("about top");  // behind the last entry written
  ASSERT_TRUE(doc.SelectGroup("A"));
  doc.AddComment("");  // behind the selected header
  EXPECT_FALSE(doc.SelectGroup("New"));
  doc.AddComment("in new");  // the pending group is appended first
  doc.WriteText("line", "one\ntwo\rthree");
  EXPECT_EQ(doc.Serialize({}), kBom +
                                   "\ntop = t\n; about top\n[A]\n; \nX = one\n; note\ny = 2\n[B]\nz = in B\n"
                                   "[a]\nx = 3\n[New]\n; in new\nline = one two three\n");
}

TEST(PrefsFile, CommentsLineEndsAndEncodings) {
  PrefsDocument doc = PrefsDocument::Parse(";no blank\r\n;  two blanks\r\n\r\n[G]\r\n\r\nk = v\r\n");
  doc.SelectGroup("G");
  doc.WriteText("k", "w");
  EXPECT_TRUE(doc.modified());
  EXPECT_EQ(doc.Serialize({true}), kBom + "\n; no blank\n;  two blanks\n[G]\nk = w\n");

  // Without the mark the text is ISO 8859-1; it comes back as UTF-8 with the mark.
  doc = PrefsDocument::Parse("[Caf\xe9]\nk = \xe0 la\n");
  EXPECT_TRUE(doc.SelectGroup("Caf\xc3\xa9"));
  EXPECT_EQ(doc.ReadText("k", ""), "\xc3\xa0 la");
  doc.AddComment("seen");
  EXPECT_EQ(doc.Serialize({}), kBom + "\n[Caf\xc3\xa9]\n; seen\nk = \xc3\xa0 la\n");

  // One or two bytes are ISO 8859-1 too.
  doc = PrefsDocument::Parse("\xEF\xBB");
  EXPECT_EQ(doc.ReadText("\xC3\xAF\xC2\xBB", "-"), "");
}

}  // namespace
}  // namespace vc::core
