/*
 * Checks how the text of an update reply is turned into the facts the updater works with. TagValue
 * cuts a single "<NAME:value:>" field out of the text, and ReadReply combines such fields with the
 * running build number and the test mode flag into a ReplyFacts. A table covers which build is
 * offered, with its size and address; the later tests cover the switches and the test mode date,
 * which are read only when the reply has a "<CV:" tag.
 */
#include "update/reply.h"

#include <gtest/gtest.h>

#include <limits>

namespace vc::update {
namespace {

// The build taken as running: 2206213 in a reply is newer, 2206212 is equal and 2206211 is below.
constexpr int32_t kBuild = 2206212;

TEST(TagValue, FirstOccurrenceUpToNextCloser) {
  EXPECT_EQ(TagValue("x<CV:1:>y<CV:2:>", "CV"), "1");
  EXPECT_EQ(TagValue("<CV::>", "CV"), "");
  EXPECT_EQ(TagValue("<CV:12", "CV"), "");
  EXPECT_EQ(TagValue("<cv:12:>", "CV"), "");
  // The opening "<" is part of the match, so looking for FS does not stop at the end of "<TFS:".
  EXPECT_EQ(TagValue("<TFS:5:><FS:7:>", "FS"), "7");
  // Only ":>" closes a value; a colon followed by anything else belongs to it.
  EXPECT_EQ(TagValue("<WM:a: b:>c:>", "WM"), "a: b");
}

// The defaults describe a reply that offers nothing, so a row states only what differs. The size
// and address are compared for every row, even when left at "".
struct Case {
  const char* name;
  const char* reply;
  bool test_mode = false;
  // Expected:
  bool newer = false;
  const char* fs = "";
  const char* dl = "";
  bool test_build = false;
  const char* cv = nullptr;  // checked when given
};

TEST(ReadReply, VersionSizeAddressAndTestBuild) {
  // The PRD rows show the conditions for a test build: TV 2206300 is above the running build and
  // TFS 20000 is large enough, while a TFS of exactly 1000 is refused. When the test build is not
  // newer, the normal one is still judged by its own CV and FS.
  const Case cases[] = {
      {"newer with updater data", "<CV:2206213:><FS:5000000:><DL:https://example.org/u.zip:>", false, true,
       "5000000", "https://example.org/u.zip"},
      {"tags in any order, text around", "junk<DL:https://a.example/x:>mid<FS:1:><CV:2206300:>end", false,
       true, "1", "https://a.example/x"},
      {"equal", "<CV:2206212:><FS:5000000:>", false, false, "5000000"},
      {"below", "<CV:2206211:>", false, false},
      {"empty CV counts as this build", "<CV::>", false, false, "", "", false, "2206212"},
      {"unclosed CV", "<CV:2206213", false, false, "", "", false, "2206212"},
      {"only first CV counts", "<CV:1:><CV:9999999:>", false, false},
      {"saturated CV is newer", "<CV:99999999999999999999999:>", false, true},
      {"plain address refused", "<CV:2206213:><DL:http://example.org/u.zip:>", false, true, "", ""},
      {"short form newer", "2206213", false, true},
      {"short form ignores FS and DL", "2206213<FS:5000000:><DL:https://example.org/u.zip:>", false, true},
      {"short form same", "2206212", false, false},
      {"html page", "<html><body>Not found</body></html>", false, false},
      {"no reply", "", false, false},
      {"PRD offers test build", "<CV:2206212:><FS:100:><PRD:ON:><TV:2206300:><TFS:20000:>", false, true,
       "20000", "", true, "2206300"},
      {"PRD replaces FS even without FS tag", "<CV:2206212:><PRD:ON:><TV:2206300:><TFS:20000:>", false, true,
       "20000", "", true},
      {"PRD in short form", "2206212<PRD:ON:><TV:2206300:><TFS:20000:>", false, true, "20000", "", true},
      {"PRD letter case", "<CV:2206212:><PRD:on:><TV:2206300:><TFS:20000:>", false, false},
      {"TFS of exactly 1000", "<CV:2206212:><PRD:ON:><TV:2206300:><TFS:1000:>", false, false},
      {"TFS without TV", "<CV:2206212:><PRD:ON:><TV::><TFS:20000:>", false, false},
      {"test build not newer: normal build offered with its own size",
       "<CV:2206213:><FS:5000000:><PRD:ON:><TV:2206212:><TFS:20000:>", false, true, "5000000", "", false,
       "2206213"},
      {"test mode offers test build", "<CV:2206212:><FS:5:><TV:2206300:><TFS:20000:>", true, true, "20000",
       "", true},
      {"test mode without FS tag keeps FS empty", "<CV:2206212:><TV:2206300:><TFS:20000:>", true, true, "",
       "", true},
      {"test build ignored outside test mode", "<CV:2206212:><FS:5:><TV:2206300:><TFS:20000:>", false, false,
       "5"},
  };
  for (const Case& c : cases) {
    // Adds the row's name to any failure, since all rows share the same checks.
    SCOPED_TRACE(c.name);
    ReplyFacts f = ReadReply(c.reply, kBuild, c.test_mode);
    EXPECT_EQ(f.newer, c.newer);
    EXPECT_EQ(f.fs, c.fs);
    EXPECT_EQ(f.dl, c.dl);
    EXPECT_EQ(f.test_build_offered, c.test_build);
    // A null cv must not reach the comparison, which needs a real string.
    if (c.cv) {
      EXPECT_EQ(f.cv, c.cv);
    }
  }
}

TEST(ReadReply, LongFormSwitches) {
  // CV is 1, far below the running build, so the switches are shown to take effect even when there
  // is no update to offer.
  ReplyFacts f = ReadReply("<CV:1:><TM:1900000000:><DB:on:><MS:ON:><WM:Hello & welcome:>", kBuild, false);
  EXPECT_TRUE(f.has_test_mode_until);
  EXPECT_EQ(f.test_mode_until, 1900000000);
  EXPECT_EQ(f.debug, DebugSwitch::On);
  EXPECT_TRUE(f.show_web_message_again);
  EXPECT_EQ(f.web_message, "Hello & welcome");

  EXPECT_EQ(ReadReply("<CV:1:><DB:off:>", kBuild, false).debug, DebugSwitch::Off);
  // Letter case counts.
  f = ReadReply("<CV:1:><DB:On:><MS:on:>", kBuild, false);
  // "On" is neither "on" nor "off", so the debug setting is left alone; MS, by contrast, is
  // accepted in capitals.
  EXPECT_EQ(f.debug, DebugSwitch::Keep);
  EXPECT_FALSE(f.show_web_message_again);
  // Without "<CV:" none of them is read.
  f = ReadReply("2206213<TM:1900000000:><DB:on:><MS:ON:><WM:Hello:>", kBuild, false);
  EXPECT_FALSE(f.long_form);
  EXPECT_FALSE(f.has_test_mode_until);
  EXPECT_EQ(f.debug, DebugSwitch::Keep);
  EXPECT_FALSE(f.show_web_message_again);
  EXPECT_EQ(f.web_message, "");
  // An empty date counts as no date at all, whereas unreadable text such as "abc" in the next test
  // counts as a date of 0.
  EXPECT_FALSE(ReadReply("<CV:1:><TM::>", kBuild, false).has_test_mode_until);
}

// Values outside the 32-bit range stop at its nearest end instead of wrapping: 99999999999 becomes
// 2147483647. That largest value itself passes unchanged.
TEST(ReadReply, TestModeDateClampedTo32Bits) {
  const struct {
    const char* tm;
    int32_t value;
  } cases[] = {
      {"99999999999", std::numeric_limits<int32_t>::max()},
      {"-99999999999", std::numeric_limits<int32_t>::min()},
      {"abc", 0},
      {"2147483647", 2147483647},
  };
  for (const auto& c : cases) {
    ReplyFacts f = ReadReply(std::string("<CV:1:><TM:") + c.tm + ":>", kBuild, false);
    EXPECT_TRUE(f.has_test_mode_until) << c.tm;
    EXPECT_EQ(f.test_mode_until, c.value) << c.tm;
  }
}

}  // namespace
}  // namespace vc::update
