#pragma once
// Decimal numbers from text, read the same way in every locale and with every C++ library.
#include <optional>
#include <string_view>

namespace vc::core {

// The decimal number at the very start of text, read as std::from_chars reads a float: an
// optional "-", digits with an optional point, an exponent unless fixed, or "inf", "infinity",
// "nan"; no blanks, no "+", no hexadecimal. Nothing when no number starts there or it lies out of
// the float's range.
std::optional<float> LeadingFloat(std::string_view text, bool fixed = false);

}  // namespace vc::core
