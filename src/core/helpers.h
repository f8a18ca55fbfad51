#pragma once
// Small helpers shared across the program. None keeps state; GetTextBetween may run on any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vc::core {

// The text between the first startMarker and the next endMarker after it; "" when text or either
// marker is empty, a marker is missing, or nothing lies between. Case-sensitive.
std::string GetTextBetween(std::string_view text, std::string_view start_marker, std::string_view end_marker);

// a and b are equal when the letters A to Z are compared without regard to case (other
// characters, UTF-8 bytes included, must match exactly).
bool EqualsNoCase(std::string_view a, std::string_view b);
// c, or its lower-case letter when it is one of A to Z.
char ToLowerAscii(char c);
// text with the letters A to Z made lower case; every other byte, UTF-8 included, as it was.
std::string ToLowerAscii(std::string_view text);

// text without the blanks and tabs at either end.
std::string_view TrimBlanks(std::string_view text);

// The number at the start of text: optional blanks and tabs, an optional sign, then decimal digits
// up to the first other character; 0 without digits. Values beyond 64 bits stop at the nearest
// limit instead of overflowing.
int64_t ParseNumber(std::string_view text);

// The one reader of a number the user typed into an input box, for every window that asks for one.
// How the digits are written is the window's rule: Decimal, as ParseNumber reads them; Prefixed,
// where "$" before the digits makes them hexadecimal and "%" binary.
enum class NumberSyntax { Decimal, Prefixed };
struct NumberRule {
  NumberSyntax syntax = NumberSyntax::Decimal;
  int64_t lowest = 0;
  int64_t highest = 0;
};
// The number at the start of typed, read up to the first character that is not one of its digits
// ("12abc" is 12); nothing when no digit follows (an empty answer, "abc", "$") or when the number
// lies outside lowest..highest. Beyond 64 bits a number stops at the nearest limit.
std::optional<int64_t> ReadTypedNumber(std::string_view typed, NumberRule rule);

// folder can be listed and holds no entry at all (hidden ones count); "" is the current folder.
bool IsFolderEmpty(const std::string& folder);

// path with every backslash turned into a slash.
std::string ToUnixPath(std::string_view path);

// Starts program (a full path) without waiting. arguments is split at single blanks (no quoting;
// empty pieces skipped; a leading blank means no arguments at all); working_folder "" keeps the
// current folder; input_text, when not empty, is the process's standard input, then end of file.
// True when the process was started.
bool RunTask(const std::string& program, std::string_view arguments, const std::string& working_folder,
             std::string_view input_text);

}  // namespace vc::core
