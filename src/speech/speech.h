#pragma once
// The speech layer: the program's only voice. Every operation is synchronous and thread-safe.
#include <cstdint>
#include <string_view>

namespace vc::speech {

// Speaks text at once (mode "") or collects it for the next spoken text (mode "waitfornext",
// compared without regard to case).
void Speak(std::string_view text, std::string_view mode = "");
// Opens a no-interrupt window of hold_ms and cuts current speech (see the speech layer's rules).
void StopSpeech(bool force, int64_t hold_ms);
bool IsSpeaking();

}  // namespace vc::speech
