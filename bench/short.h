#pragma once
// Iteration counts for a bench's full and short runs: the short run (VC_BENCH_SHORT set, as
// check_gbench.py sets it) takes a few, enough to compute every figure.
#include <cstdlib>

namespace vc::bench {

inline int Iterations(int full) {
  const char* s = std::getenv("VC_BENCH_SHORT");
  return s && *s ? (full < 20 ? full : 20) : full;
}

}  // namespace vc::bench
