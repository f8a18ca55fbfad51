/*
 * Keeps the one State, made at first use, reset in place.
 */
#include "sampler/sampler.h"

namespace vc::sampler {

State& state() {
  static State s;
  return s;
}

void ResetState() { state() = State{}; }

}  // namespace vc::sampler
