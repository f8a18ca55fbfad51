#pragma once
// Reading the update service's reply: a text of tags "<NAME:value:>", or a bare version number.
// Pure functions, no state: safe for any input.
#include <cstdint>
#include <string>
#include <string_view>

namespace vc::update {

// The value of the first tag of that name: the text after "<NAME:" up to the next ":>"; "" when
// the tag is missing or not closed.
std::string TagValue(std::string_view reply, std::string_view name);

enum class DebugSwitch { Keep, On, Off };

// What one reply asks for, given the running build and whether the translators' test mode lasts.
struct ReplyFacts {
  bool long_form = false;           // holds "<CV:"
  std::string cv;                   // the version on offer (TV when the test build replaced it)
  std::string fs;                   // the size of the file on offer
  std::string dl;                   // the download address, "" unless it is https://
  bool test_build_offered = false;  // the pre-release build is the one on offer
  bool newer = false;               // cv reads above the running build
  // Long form only:
  bool has_test_mode_until = false;
  int32_t test_mode_until = 0;  // TM, clamped into 32 bits
  DebugSwitch debug = DebugSwitch::Keep;
  bool show_web_message_again = false;  // MS "ON"
  std::string web_message;              // WM
};

ReplyFacts ReadReply(std::string_view reply, int32_t version_number, bool test_mode_active);

}  // namespace vc::update
