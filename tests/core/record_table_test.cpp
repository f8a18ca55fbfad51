/*
 * Checks that tab-separated lines parse into named records kept in order, that lookup by name is
 * exact, and that two cursors advance independently.
 */
#include "core/record_table.h"

#include <gtest/gtest.h>

namespace vc::core {
namespace {

TEST(RecordTable, ReadsNamesAndTextsLineByLine) {
  const RecordTable t = RecordTable::Parse(
      "# a comment\r\n"
      "autoBPMMatch\tno\tyes\tsmart\r\n"
      "\n"
      "fadeLength\tNUMERIC\t4\n"
      "broadcastDirectName\tSTRING\n"
      "loop\tx, y\t a b \n"  // commas and blanks belong to the value
      "noTexts\n"
      "empty\t\t\n");
  // Of the eight lines, the comment and the blank one yield no record; a wrong count stops here,
  // before the indexes below could run past the end.
  ASSERT_EQ(t.Records().size(), 6u);
  EXPECT_EQ(t.Records()[0].name, "autoBPMMatch");
  // This line ended in CRLF, so a leftover carriage return would show in "smart".
  EXPECT_EQ(t.Records()[0].texts, (std::vector<std::string>{"no", "yes", "smart"}));
  EXPECT_EQ(t.Records()[1].texts, (std::vector<std::string>{"NUMERIC", "4"}));
  EXPECT_EQ(t.Records()[3].texts, (std::vector<std::string>{"x, y", " a b "}));
  EXPECT_TRUE(t.Records()[4].texts.empty());
  // Each tab starts a text, even an empty one: two tabs give two, none gives none.
  EXPECT_EQ(t.Records()[5].texts, (std::vector<std::string>{"", ""}));

  ASSERT_NE(t.Find("fadeLength"), nullptr);
  EXPECT_EQ(t.Find("fadeLength")->texts[1], "4");
  EXPECT_EQ(t.Find("fadelength"), nullptr);  // names compare with case
  EXPECT_EQ(t.Find(""), nullptr);
  EXPECT_TRUE(RecordTable::Parse("").Records().empty());
  EXPECT_TRUE(RecordTable::Parse("# only\n\n").Records().empty());
}

// Two readers of one table, interleaved, each see every record once and in order.
TEST(RecordTable, CursorsDoNotShareAPosition) {
  const RecordTable t = RecordTable::Parse("a\t1\nb\t2\nc\t3\n");
  RecordTable::Cursor first(t), second(t);
  EXPECT_EQ(first.Next()->name, "a");
  EXPECT_EQ(first.Next()->name, "b");
  // With a shared position this would be "c".
  EXPECT_EQ(second.Next()->name, "a");
  EXPECT_EQ(first.Next()->name, "c");
  EXPECT_EQ(first.Next(), nullptr);
  // Once at the end, a cursor stays there instead of starting over.
  EXPECT_EQ(first.Next(), nullptr);
  EXPECT_EQ(second.Next()->name, "b");
  EXPECT_EQ(second.Next()->name, "c");
  EXPECT_EQ(second.Next(), nullptr);
}

}  // namespace
}  // namespace vc::core
