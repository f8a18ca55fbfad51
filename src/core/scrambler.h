#pragma once
// The keyed text scrambler of the stored preferences.
#include <string>
#include <string_view>

namespace vc::core {

// Moves every UTF-16 unit of text but CR and LF up (mode 0) or down (any other mode) by a value
// from a key stream made of key, the built-in salt (build setting VOCENTRA_SCRAMBLER_SALT),
// strength (3 to 6, clamped) and offset. The same key, strength and offset undo it, but for a unit
// that the move lands on CR or LF: that one stays a line end (at strength 4 and offset 200 only
// units from U+FF03 to U+FF41, the full-width forms, can land there). The result has as many
// units as text and need not be valid UTF-16.
std::u16string CryptString(std::u16string_view text, int mode, std::string_view key, int strength,
                           int offset);

}  // namespace vc::core
