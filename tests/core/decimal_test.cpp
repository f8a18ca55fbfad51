/*
 * Runs LeadingFloat over one table of texts and compares each result with the expected value, and
 * under libstdc++ also with what std::from_chars makes of the same text. Both comparisons go
 * through ExpectSame, so they apply the same rules for empty results, NaN and signed zero.
 */
#include "core/decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

namespace {

// An empty value means that no number is returned, either because none starts the text or because
// it does not fit a float: "1e-999" is too small, while "0e-999" is a true zero.
struct Row {
  const char* text;
  bool fixed;
  std::optional<float> value;  // NAN for a "nan"
};

const Row kRows[] = {
    {"1.25", false, 1.25f},
    {"-0.5xyz", false, -0.5f},
    {"12", true, 12.0f},
    {".5", false, 0.5f},
    {"5.", false, 5.0f},
    {"1e3", false, 1000.0f},
    {"1e3", true, 1.0f},  // fixed: the exponent is not part of it
    {"2E-1", false, 0.2f},
    {"3e", false, 3.0f},
    {"3e+", false, 3.0f},
    {"0x10", false, 0.0f},  // never hexadecimal: the 0 before the x
    {"-0x1p3", false, -0.0f},
    {"infinity", false, INFINITY},
    {"-INF", false, -INFINITY},
    {"nan", false, NAN},
    {"1e999", false, std::nullopt},
    {"-1e999", false, std::nullopt},
    {"1e-999", false, std::nullopt},
    {"0e-999", false, 0.0f},
    {" 1", false, std::nullopt},
    {"+1", false, std::nullopt},
    {"", false, std::nullopt},
    {".", false, std::nullopt},
    {"-", false, std::nullopt},
    {"-.e1", false, std::nullopt},
    {"abc", false, std::nullopt},
    {"1,5", false, 1.0f},
    {"0.1000000000000000055511151231257827", false, 0.1f},
};

void ExpectSame(std::optional<float> got, std::optional<float> want, const std::string& text) {
  // Has to be fatal, as the lines below read both optionals.
  ASSERT_EQ(got.has_value(), want.has_value()) << text;
  if (!want) return;
  // NaN is unequal even to itself, so it needs its own check.
  if (std::isnan(*want))
    EXPECT_TRUE(std::isnan(*got)) << text;
  else
    EXPECT_EQ(*got, *want) << text;
  // -0.0 equals 0.0, so only the sign bit tells "-0x1p3" from "0x10".
  EXPECT_EQ(std::signbit(*got), std::signbit(*want)) << text;
}

TEST(LeadingFloat, ReadsWhatFromCharsReads) {
  for (const auto& r : kRows) {
    ExpectSame(vc::core::LeadingFloat(r.text, r.fixed), r.value, r.text);
#if defined(__GLIBCXX__)
    // Where the C++ library has it, the very reading it replaces.
    const std::string t = r.text;
    float v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v,
                                     r.fixed ? std::chars_format::fixed : std::chars_format::general);
    std::optional<float> from_chars;
    // from_chars leaves v untouched on failure, so the 0 it started with must not pass for a
    // result.
    if (ec == std::errc() && end != t.data()) from_chars = v;
    ExpectSame(vc::core::LeadingFloat(r.text, r.fixed), from_chars, t + " (from_chars)");
#endif
  }
}

}  // namespace
