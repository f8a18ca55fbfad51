#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "../support/temp_dir.h"
#include "core/prefs_file.h"
#include "platform/fs.h"

namespace vc::core {
namespace {

using test::TempDir;
namespace fs = platform::fs;

const std::string kBom = "\xEF\xBB\xBF";

std::string Written(const std::string& path) { return fs::ReadFile(path).value_or("<missing>"); }

TEST(PrefsFile, NewDocumentsAreWrittenInOrder) {
  TempDir dir;
  const std::string path = dir / "Qantor.prefs";
  ASSERT_TRUE(fs::WriteFileAtomic(path, "old content"));
  ASSERT_TRUE(CreatePrefsFile(path));
  EXPECT_TRUE(ClosePrefsFile());
  EXPECT_EQ(Written(path), kBom + "\n");  // an empty new document still replaces the file

  for (bool spacing : {false, true}) {
    ASSERT_TRUE(CreatePrefsFile(path, {spacing}));
    EXPECT_FALSE(SelectPrefsGroup("Speech"));
    WritePrefsNumber("Rate", 10);
    EXPECT_FALSE(SelectPrefsGroup("VDJ Store"));
    WritePrefsNumber("AutoLoops", 1);
    WritePrefsNumber("Neg", -5);
    ClosePrefsFile();
    EXPECT_EQ(Written(path), kBom + "\n[Speech]\nRate = 10\n" + (spacing ? "\n" : "") +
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
  TempDir dir;
  const std::string path = dir / "p.ini";
  ASSERT_TRUE(fs::WriteFileAtomic(path, kFixture));
  ASSERT_TRUE(OpenPrefsFile(path));
  struct {
    std::string group, key, want;
  } cases[] = {
      {"", "top", "1"},
      {"", "Rate", "-"},           // top section only
      {"SPEECH", "rAtE", "10"},    // names without regard to case, blanks trimmed
      {"Speech", "Empty", ""},     // present but empty: not the default
      {"Speech", "Bare line", ""}, // a line without "=" is a key
      {"Speech", "after", "x;y"},
      {"Speech", "Other", "-"},    // the second [Speech] is never reached
      {" vdj store ", "Auto", "1"},
      {"VDJ Store", "Auto", "-"},  // the blanks belong to the name
      {"Last", "k", "last"},
      {"Missing", "k", "-"},
  };
  for (const auto& c : cases) {
    SelectPrefsGroup(c.group);
    EXPECT_EQ(ReadPrefsText(c.key, "-"), c.want) << c.group << "/" << c.key;
  }
  EXPECT_TRUE(SelectPrefsGroup("speech"));
  EXPECT_EQ(ReadPrefsNumber("Rate", 7), 10);
  EXPECT_EQ(ReadPrefsNumber("Empty", 7), 0);
  EXPECT_EQ(ReadPrefsNumber("Number", 7), -42);
  EXPECT_EQ(ReadPrefsNumber("after", 7), 0);
  EXPECT_EQ(ReadPrefsNumber("Absent", 7), 7);
  EXPECT_FALSE(SelectPrefsGroup("Nowhere"));
  EXPECT_EQ(ReadPrefsNumber("Rate", 7), 7);  // a pending group reads defaults
  ClosePrefsFile();
  EXPECT_EQ(Written(path), kFixture);  // only read: not rewritten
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
  doc.WriteText("y", "2");          // behind the section's last entry, the comment
  doc.WriteText("X", "one");        // replaced in place, with the writer's letter case
  ASSERT_TRUE(doc.SelectGroup("B"));
  doc.WriteText("z", "in B");       // empty section: right behind its header
  ASSERT_TRUE(doc.SelectGroup(""));
  doc.WriteText("top", "t");        // the document begins with a header: at the very start
  doc.AddComment("about top");      // behind the last entry written
  ASSERT_TRUE(doc.SelectGroup("A"));
  doc.AddComment("");               // behind the selected header
  EXPECT_FALSE(doc.SelectGroup("New"));
  doc.AddComment("in new");         // the pending group is appended first
  doc.WriteText("line", "one\ntwo\rthree");
  EXPECT_EQ(doc.Serialize({}), kBom +
                                   "\ntop = t\n; about top\n[A]\n; \nX = one\n; note\ny = 2\n[B]\nz = in B\n"
                                   "[a]\nx = 3\n[New]\n; in new\nline = one two three\n");
}

TEST(PrefsFile, CommentsLineEndsAndEncodings) {
  TempDir dir;
  const std::string path = dir / "lang.ini";
  ASSERT_TRUE(fs::WriteFileAtomic(path, ";no blank\r\n;  two blanks\r\n\r\n[G]\r\n\r\nk = v\r\n"));
  ASSERT_TRUE(OpenPrefsFile(path, {true}));
  SelectPrefsGroup("G");
  WritePrefsText("k", "w");
  ClosePrefsFile();
  EXPECT_EQ(Written(path), kBom + "\n; no blank\n;  two blanks\n[G]\nk = w\n");

  // Without the mark the file is ISO 8859-1; it comes back as UTF-8 with the mark.
  ASSERT_TRUE(fs::WriteFileAtomic(path, "[Caf\xe9]\nk = \xe0 la\n"));
  ASSERT_TRUE(OpenPrefsFile(path));
  EXPECT_TRUE(SelectPrefsGroup("Caf\xc3\xa9"));
  EXPECT_EQ(ReadPrefsText("k", ""), "\xc3\xa0 la");
  AddPrefsComment("seen");
  ClosePrefsFile();
  EXPECT_EQ(Written(path), kBom + "\n[Caf\xc3\xa9]\n; seen\nk = \xc3\xa0 la\n");

  // One or two bytes are ISO 8859-1 too.
  ASSERT_TRUE(fs::WriteFileAtomic(path, "\xEF\xBB"));
  ASSERT_TRUE(OpenPrefsFile(path));
  EXPECT_EQ(ReadPrefsText("\xC3\xAF\xC2\xBB", "-"), "");
  ClosePrefsFile();
}

TEST(PrefsFile, MissingFilesAndNoDocument) {
  TempDir dir;
  // Nothing open: defaults, and writes go nowhere.
  EXPECT_FALSE(SelectPrefsGroup(""));
  EXPECT_EQ(ReadPrefsText("k", "d"), "d");
  WritePrefsText("k", "v");
  EXPECT_TRUE(ClosePrefsFile());

  EXPECT_FALSE(CreatePrefsFile(dir / "no/such/file"));
  WritePrefsText("k", "v");
  ClosePrefsFile();
  EXPECT_FALSE(fs::Exists(dir / "no"));

  // A missing file is created at close once something was written...
  EXPECT_FALSE(OpenPrefsFile(dir / "later.ini"));
  EXPECT_EQ(ReadPrefsNumber("k", 5), 5);
  WritePrefsText("k", "v");
  EXPECT_TRUE(ClosePrefsFile());
  EXPECT_EQ(Written(dir / "later.ini"), kBom + "\nk = v\n");
  // ...and not when nothing was.
  EXPECT_FALSE(OpenPrefsFile(dir / "never.ini"));
  SelectPrefsGroup("G");
  ClosePrefsFile();
  EXPECT_FALSE(fs::Exists(dir / "never.ini"));

  // Opening another document closes (and writes) the open one first.
  ASSERT_TRUE(CreatePrefsFile(dir / "first.ini"));
  WritePrefsText("a", "1");
  ASSERT_TRUE(OpenPrefsFile(dir / "first.ini"));
  EXPECT_EQ(ReadPrefsText("a", ""), "1");
  ClosePrefsFile();
}

TEST(PrefsFile, EachThreadHasItsOwnDocument) {
  TempDir dir;
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "p.ini", "k = main\n"));
  ASSERT_TRUE(OpenPrefsFile(dir / "p.ini"));
  std::string seen;
  std::thread other([&] { seen = ReadPrefsText("k", "none"); });
  other.join();
  EXPECT_EQ(seen, "none");
  EXPECT_EQ(ReadPrefsText("k", "none"), "main");
  ClosePrefsFile();
}

}  // namespace
}  // namespace vc::core
