#pragma once
// Shared by the message frame and its two branches; not part of the library's interface.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/globals.h"
#include "language/language.h"
#include "language/text.h"
#include "link/commands.h"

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

// The state kept between calls. Written on the MIDI thread; read by the main thread through
// GetDispatchState, hence atomics and guarded texts.
struct State {
  core::GuardedText VDJVersionText;
  std::atomic<int64_t> SpeechHoldUntil{0};
  std::atomic<int> SpeechMuted{0};
  core::GuardedText AnnounceGuard;
  std::atomic<int64_t> LastMessageTime{0};
  core::GuardedText LastMessageText;
  std::atomic<int64_t> AutoAnnounceWindowUntil{0};
  std::atomic<int64_t> ParamSilenceUntil{0};
  std::atomic<int64_t> ChangeSilenceUntil{0};
  std::atomic<int64_t> CrossfadeSilenceUntil{0};
  std::atomic<int64_t> SliderDebounceUntil{0};
  core::GuardedText LastSliderName;
  std::atomic<int> ControllersAnnounced{0};
};
State& S();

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
