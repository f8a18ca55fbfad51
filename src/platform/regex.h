#pragma once
// Regular expressions (PCRE2, the syntax of PCRE 8).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vc::platform::regex {

class Pattern;
struct PatternDeleter {
  void operator()(Pattern* p) const;
};
using PatternPtr = std::unique_ptr<Pattern, PatternDeleter>;

// Compiles pattern (UTF-8); nothing and *error set when it does not compile.
PatternPtr Compile(std::string_view pattern, std::string* error = nullptr);
// Every match of the whole pattern in subject, left to right, as texts. Bytes that are not valid
// UTF-8 are never part of a match. Thread-safe for one
// compiled pattern used from several threads.
std::vector<std::string> ExtractAll(const Pattern& pattern, std::string_view subject);

}  // namespace vc::platform::regex
