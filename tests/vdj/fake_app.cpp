// Stands in for VirtualDJ's process in the tests. Without arguments it lives for a while; with
// "--self-check" it tells by its exit status whether IsProgramRunning saw its own process (1) or
// not (0).
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/fs.h"
#include "vdj/install.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--self-check") {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0) return 2;
    return vc::vdj::IsProgramRunning(vc::platform::fs::BaseName(std::string(buf, n))) ? 1 : 0;
  }
  for (int i = 0; i < 200; ++i) usleep(100 * 1000);
  return 0;
}
