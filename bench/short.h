#pragma once
// Iteration counts for a bench's full and short runs: the short run (VC_BENCH_SHORT set, as
// check_gbench.py sets it) takes a few, enough to compute every figure.
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vc::bench {

inline int Iterations(int full) {
  const char* s = std::getenv("VC_BENCH_SHORT");
  return s && *s ? (full < 20 ? full : 20) : full;
}

// A new empty file under $TMPDIR (else /tmp) for a bench's speech log; "" when none could be made.
inline std::string NewLogFile(const char* prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string path = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return "";
  close(fd);
  return path;
}

}  // namespace vc::bench
