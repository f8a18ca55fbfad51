/*
 * Checks Compile and ExtractAll: which texts are returned and in what order, how empty matches
 * move on, and how a bad pattern is reported. The last test runs one compiled pattern from two
 * threads at once.
 */
#include "platform/regex.h"

#include <gtest/gtest.h>

#include <thread>

namespace vc::platform::regex {
namespace {

using Texts = std::vector<std::string>;

TEST(Regex, ExtractsEveryMatchLeftToRight) {
  // The lookarounds keep "<" and ":>" out of the result, and the whole match is returned, not the
  // group: "AB:hello", not "hello".
  auto p = Compile("(?<=<)[A-Z][A-Z]:(.*?)(?=:>)");
  ASSERT_TRUE(p);
  struct Case {
    std::string subject;
    Texts want;
  } cases[] = {
      {"<AB:hello:>", {"AB:hello"}},
      {"x<AB:one:><CD:two:>y", {"AB:one", "CD:two"}},
      {"<AB::>", {"AB:"}},        // empty body
      {"<AB:x:>:>", {"AB:x"}},    // lazy: ends at the first ":>"
      {"<AB:a:b:>", {"AB:a:b"}},  // a lone ":" does not end the body
      {"AB:no:>", {}},            // lookbehind needs "<"
      {"<ab:lower:>", {}},
      {"<AB:unterminated", {}},
      {"<AB:caf\xc3\xa9:>", {"AB:caf\xc3\xa9"}},  // UTF-8 kept whole
      {"<AB:\xff:><CD:ok:>", {"CD:ok"}},          // invalid UTF-8 blocks only its own match
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractAll(*p, c.subject), c.want) << c.subject;
}

TEST(Regex, EmptyMatchesAdvance) {
  auto p = Compile("a*");
  ASSERT_TRUE(p);
  // Matches are empty before "b", "aa", empty before "c" and empty at the end.
  EXPECT_EQ(ExtractAll(*p, "baac"), (Texts{"", "aa", "", ""}));
  auto q = Compile("(?=\xc3\xa9)|x");
  ASSERT_TRUE(q);
  // After the empty match the search must step over both bytes of the character, not into its
  // middle.
  EXPECT_EQ(ExtractAll(*q, "\xc3\xa9x\xc3\xa9"), (Texts{"", "x", ""}));
}

TEST(Regex, CompileErrorIsReported) {
  std::string error;
  EXPECT_FALSE(Compile("(unclosed", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(Compile("ok", &error));
  // A successful compile clears the message left by the failed one.
  EXPECT_TRUE(error.empty());
}

TEST(Regex, OnePatternFromSeveralThreads) {
  auto p = Compile("(?<=<)[A-Z][A-Z]:(.*?)(?=:>)");
  ASSERT_TRUE(p);
  std::string subject;
  for (int i = 0; i < 50; ++i) subject += "<AB:" + std::to_string(i) + ":>";
  auto work = [&] {
    for (int i = 0; i < 200; ++i) {
      auto got = ExtractAll(*p, subject);
      if (got.size() != 50 || got[49] != "AB:49") return false;
    }
    return true;
  };
  bool a = false, b = false;
  std::thread t([&] { a = work(); });
  b = work();
  // Joining first makes it sound to read a, which the other thread writes.
  t.join();
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
}

}  // namespace
}  // namespace vc::platform::regex
