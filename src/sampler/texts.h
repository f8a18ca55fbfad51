#pragma once
// Language texts as the sampler windows show them.
#include <string>
#include <string_view>

#include "language/language.h"
#include "language/text.h"
#include "vdj/text.h"

namespace vc::sampler {

// The key's text with each "^" a line break.
inline std::string Say(std::string_view key) { return vdj::text::LineBreaks(lang::Text(key)); }
// The same with every "@@" replaced by value.
inline std::string Say(std::string_view key, std::string_view value) {
  return lang::ReplaceAll(Say(key), "@@", value);
}

}  // namespace vc::sampler
