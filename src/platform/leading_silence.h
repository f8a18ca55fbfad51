#pragma once
// The zero samples before an utterance's first sound, dropped (synth_espeak.cpp): espeak-ng starts
// every utterance with tens of milliseconds of them. From the first non-zero sample on, every
// sample passes, zeros included.
#include <algorithm>
#include <cstdint>
#include <span>

namespace vc::platform::synth {

class LeadingSilence {
 public:
  // A new utterance starts.
  void Restart() { heard_ = false; }
  // The part of the next piece of the utterance that is played.
  std::span<const int16_t> Pass(std::span<const int16_t> piece) {
    if (heard_) return piece;
    const auto first = std::find_if(piece.begin(), piece.end(), [](int16_t v) { return v != 0; });
    heard_ = first != piece.end();
    return piece.subspan(static_cast<std::size_t>(first - piece.begin()));
  }

 private:
  bool heard_ = false;
};

}  // namespace vc::platform::synth
