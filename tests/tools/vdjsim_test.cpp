/*
 * Runs script text through ParseScript and checks either the steps it yields or the error it
 * gives. Good scripts are compared by the raw message bytes, wait time, path and source line held
 * in each step. Bad scripts must fail with an error that starts with the number of the offending
 * line.
 */
#include <gtest/gtest.h>

#include "script.h"

namespace vdjsim {
namespace {

// Takes ints so that hex numbers and character literals can be mixed in one list; each is narrowed
// to a byte.
std::vector<unsigned char> Bytes(std::initializer_list<int> b) {
  std::vector<unsigned char> v;
  for (int x : b) v.push_back(static_cast<unsigned char>(x));
  return v;
}

TEST(VdjSimScript, ParsesEveryStepKind) {
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(
      ParseScript("# c\n\nsysex F0 21 3F 00 F7\r\nnote 90 40 7F\nwait 25\nwait-file /tmp/go now\n"
                  "display F0213F110701 5 ab\ndisplay F0213F110701 2 abcdef\n",
                  &steps, &error))
      << error;
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].bytes, Bytes({0xF0, 0x21, 0x3F, 0x00, 0xF7}));
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[1].bytes, Bytes({0x90, 0x40, 0x7F}));
  EXPECT_EQ(steps[2].kind, Step::kWait);
  EXPECT_EQ(steps[2].ms, 25);
  EXPECT_EQ(steps[3].kind, Step::kWaitFile);
  EXPECT_EQ(steps[3].path, "/tmp/go now");
  // Padded with blanks to the size, then F7.
  EXPECT_EQ(steps[4].bytes, Bytes({0xF0, 0x21, 0x3F, 0x11, 0x07, 0x01, 'a', 'b', ' ', ' ', ' ', 0xF7}));
  // Cut when longer than the size.
  EXPECT_EQ(steps[5].bytes, Bytes({0xF0, 0x21, 0x3F, 0x11, 0x07, 0x01, 'a', 'b', 0xF7}));
}

TEST(VdjSimScript, DisplayTextKeepsInnerBlanks) {
  std::vector<Step> steps;
  std::string error;
  ASSERT_TRUE(ParseScript("display F0213F110701 8 a  b\n", &steps, &error));
  // Skipping the six header bytes and the closing F7 leaves the eight text bytes: four from the
  // script, its double blank intact, and four of padding.
  EXPECT_EQ(std::string(steps[0].bytes.begin() + 6, steps[0].bytes.end() - 1), "a  b    ");
}

TEST(VdjSimScript, BadLinesNameTheirLine) {
  struct Case {
    const char* script;
    const char* expect;
  } cases[] = {
      {"wait 1\nfrobnicate\n", "line 2: unknown command"},
      {"sysex F0 21 3G F7\n", "line 1: '3G'"},
      {"sysex 21 3F\n", "line 1: a sysex message must begin with F0"},
      {"sysex F0 90 F7\n", "line 1: a sysex data byte"},
      {"note 90 40\n", "line 1: a note needs exactly three bytes"},
      {"wait soon\n", "line 1: wait needs"},
      {"wait -5\n", "line 1: wait needs"},
      {"wait-file\n", "line 1: wait-file needs"},
      {"display F0213F 5 x\n", "line 1: the display header must be 12"},
      {"display F0213F110701 big x\n", "line 1: 'big' is not a size"},
      {"display 00213F110701 3 x\n", "line 1: the display header must begin with F0"},
  };
  for (const auto& c : cases) {
    std::vector<Step> steps;
    std::string error;
    EXPECT_FALSE(ParseScript(c.script, &steps, &error)) << c.script;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the rest of the message may change freely.
    EXPECT_EQ(error.rfind(c.expect, 0), 0u) << c.script << " gave " << error;
  }
}

}  // namespace
}  // namespace vdjsim
