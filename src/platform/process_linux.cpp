// The running programs on Linux, from /proc.
#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/process.h"

namespace vc::platform::process {

void ActivateApplication(const std::string&, bool) {}

std::vector<Running> ListRunning() {
  std::vector<Running> out;
  DIR* d = ::opendir("/proc");
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Keeps names that are a positive number to the last character: "1234" passes, while "self",
    // ".." and "12ab" do not.
    if (pid <= 0 || *end != '\0') continue;
    Running r;
    r.pid = static_cast<int>(pid);
    char buf[PATH_MAX];
    std::string link = std::string("/proc/") + e->d_name + "/exe";
    // readlink adds no terminating zero, so n gives the length. When it fails, as for kernel
    // threads, the process is still listed with an empty executable.
    ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    if (n > 0) r.executable.assign(buf, static_cast<size_t>(n));
    out.push_back(std::move(r));
  }
  ::closedir(d);
  return out;
}

}  // namespace vc::platform::process
