/*
 * Checks the functions that turn the number, switch and time texts of VirtualDJ into words fit for
 * speech. Each takes a text and returns a text, so the tests are mostly tables of input and
 * expected output. The wording comes in through FormatWords, whose defaults are the English words
 * seen in the tables. Malformed input also has a defined result, which the rows pin down.
 */
#include "link/formatters.h"

#include <gtest/gtest.h>

namespace vc::link {
namespace {

struct Case {
  const char* in;
  const char* out;
};

// Halves go to the even neighbour: 0.125 is 12.5 and gives 12, while 0.375 is 37.5 and gives 38.
// 0.29 guards against truncation, since its product with 100 can fall just below 29. Text after
// the number is ignored.
TEST(ReformatNumeric, RoundsToWholePercentTiesToEven) {
  const Case cases[] = {
      {"0.5", "50"},    {"0.29", "29"}, {"1", "100"},     {"0", "0"},      {"1.0", "100"},   {"0.125", "12"},
      {"0.375", "38"},  {"0.005", "0"}, {"0.345", "34"},  {"0.555", "56"}, {"0.995", "100"}, {"  0.5", "50"},
      {"\t0.25", "25"}, {"5e-1", "50"}, {"0.5abc", "50"}, {"-0", "0"},     {"+0.5", "50"},   {".5", "50"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReformatNumeric(c.in), c.out) << c.in;
}

// Two kinds of bad input are kept apart: a number outside 0 to 1, NaN or infinity gives "-1",
// while text that does not start with a number gives "0".
TEST(ReformatNumeric, OutsideRangeOrNotANumber) {
  const Case cases[] = {
      {"1.0001", "-1"},
      {"-0.01", "-1"},
      {"2", "-1"},
      {"NaN", "-1"},
      {"nan", "-1"},
      {"+Infinity", "-1"},
      {"-Infinity", "-1"},
      {"inf", "-1"},
      {"1e40", "-1"},
      {"1e-50", "0"},
      {"", "0"},
      {"P500", "0"},
      {"abc", "0"},
      {"+-1", "0"},
      {" ", "0"},
      // VirtualDJ's numbers are decimal: a hexadecimal form reads as its leading 0.
      {"0x0.8", "0"},
      {" 0X1p-1", "0"},
      {"-0x.8", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReformatNumeric(c.in), c.out) << c.in;
}

// The percentage is twice the distance from 0.5: 0.75 gives 50 and 0.49 gives 2. Both ends and the
// centre have words of their own, and text without a number counts as 0.
TEST(ReformatPositions, MinusPlusCenterAndLeftRight) {
  const FormatWords w;
  struct Row {
    const char* in;
    const char* center;
    const char* leftRight;
  };
  const Row rows[] = {
      {"0", "lowest setting", "full to left"},
      {"1", "highest setting", "full to right"},
      {"1.0", "highest setting", "full to right"},
      {"0.5", "center", "center"},
      {"0.75", "50 percent higher", "50 percent to right"},
      {"0.25", "50 percent lower", "50 percent to left"},
      {"0.49", "2 percent lower", "2 percent to left"},
      {"0.51", "2 percent higher", "2 percent to right"},
      {"0.99", "98 percent higher", "98 percent to right"},
      {"0.01", "98 percent lower", "98 percent to left"},
      {"abc", "lowest setting", "full to left"},
      {"", "lowest setting", "full to left"},
      // Outside the range the raw value is spoken, never "102 percent lower".
      {"1.02", "1.02", "1.02"},
      {"-0.5", "-0.5", "-0.5"},
      {"NaN", "NaN", "NaN"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ReformatMinusPlusCenter(r.in, w), r.center) << r.in;
    EXPECT_EQ(ReformatLeftRight(r.in, w), r.leftRight) << r.in;
  }
}

TEST(ReformatPositions, UseTheGivenWords) {
  FormatWords w;
  w.percentHigher = "por ciento más alto";
  w.center = "centro";
  EXPECT_EQ(ReformatMinusPlusCenter("0.75", w), "50 por ciento más alto");
  EXPECT_EQ(ReformatLeftRight("0.5", w), "centro");
}

TEST(ReformatSwitch, OnlyExactLowerCaseOnIsOn) {
  const FormatWords w;
  const Case cases[] = {
      {"on", "on"}, {"  on  ", "on"}, {"On", "off"}, {"ON", "off"},  {"off", "off"},
      {"", "off"},  {"\ton", "off"},  {"1", "off"},  {"o n", "off"}, {"onx", "off"},
  };
  // Blanks around the word are trimmed but a tab is not, so "\ton" is off.
  for (const auto& c : cases) EXPECT_EQ(ReformatSwitch(c.in, w), c.out) << c.in;
}

TEST(ReformatTime, SpokenDurations) {
  const FormatWords w;
  const Case cases[] = {
      {"3:25", "3 minutes 25 seconds"},
      {"3:05", "3 minutes 5 seconds"},
      {"3:00", "3 minutes "},
      {"10:00", "10 minutes "},
      {"12:30", "12 minutes 30 seconds"},
      {"0:45", "45 seconds"},
      {"0:05", "5 seconds"},
      {"00:30", "30 seconds"},
      {"05:30", "5 minutes 30 seconds"},
      {"-3:25", "-3 minutes 25 seconds"},
      {"0:00", "Nothing"},
      {"00:00", "Nothing"},
      {"1:00:00", "1 minutes 0 minutes "},
      {"", " seconds"},
  };
  // A zero part is dropped along with its word, which leaves the trailing blank in "3 minutes ".
  // Hours are unknown: in "1:00:00" both colons turn into minutes.
  for (const auto& c : cases) EXPECT_EQ(ReformatTime(c.in, w), c.out) << c.in;
}

TEST(ReformatTime, TranslatedWordWithAColonIsRewrittenToo) {
  // The minute steps run over the whole text after the seconds word went in.
  FormatWords w;
  w.seconds = "s:ec";
  // "0:45" first becomes "45 s:ec"; the minute step then replaces the colon inside the translated
  // word.
  EXPECT_EQ(ReformatTime("0:45", w), "45 s minutes ec");
  w = FormatWords();
  w.nothing = "nada";
  EXPECT_EQ(ReformatTime("0:00", w), "nada");
}

}  // namespace
}  // namespace vc::link
