#pragma once
// Text helpers of the language library.
#include <string>
#include <string_view>
#include <vector>

namespace vc::lang {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Lines ended by LF, CR LF or a lone CR; a last line without an end counts, no empty line follows
// a final line end.
std::vector<std::string_view> SplitLines(std::string_view text);
// A whole entry line: key, " = ", a double quote, a value without double quotes, a double quote.
bool SplitEntry(std::string_view line, std::string_view* key, std::string_view* value);
// Characters, not bytes: a UTF-8 sequence counts once.
size_t CharCount(std::string_view text);
// Every occurrence of from, left to right, replaced by to; an empty from changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// The text is valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// The text as valid UTF-8: each byte that starts no valid sequence becomes U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace vc::lang
