#pragma once
// Shared by the message frame and its two branches; not part of the library's interface.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/globals.h"
#include "language/language.h"
#include "language/text.h"
#include "link/commands.h"
#include "link/dispatch/dispatch.h"

namespace vc::link::detail {

inline constexpr std::string_view kHandled = "NOSPEECHREQUIRED";

// The values of one call, handed from the branches to the final step.
struct Call {
  std::string header;
  std::string payload;
  std::string speech;  // SpeechText
  int64_t hold = 0;    // HoldMs
  std::shared_ptr<const lang::Language> language;
  std::string Text(std::string_view key) const { return language->Text(key); }
};

// The state kept between calls, for the message being handled: only ProcessMidiData reaches it,
// one call at a time under its lock. Each call publishes a copy at its end for GetDispatchState.
DispatchState& S();

// The branches.
void SpeechCommand(Call& call);  // header "F0213F110300"
void CommandValue(Call& call);   // header beginning "F0213F00"

// Main-window requests, forwarded to the frame's hooks.
void RateChanged(int rate_index, const std::string& label);
void VolumeChanged(int volume_percent, const std::string& label);

// Text helpers.
using lang::ReplaceAll;
bool Contains(std::string_view text, std::string_view part);
// The template of a record with every "@@" replaced by value.
std::string Sentence(const std::string& template_text, const std::string& value);
// ", " and the sentence of the record named by linked_name when it begins with "@" and that record
// has a value; "" otherwise.
std::string LinkedText(std::string_view linked_name);

}  // namespace vc::link::detail
