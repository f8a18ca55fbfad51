#include "vdj/process_scan.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <thread>

extern char** environ;

namespace vc::vdj::detail {

std::vector<std::string> OtherProcessPaths() {
  std::vector<std::string> out;
  DIR* d = ::opendir("/proc");
  if (!d) return out;
  const pid_t self = ::getpid();
  while (dirent* e = ::readdir(d)) {
    const char* n = e->d_name;
    if (!std::isdigit(static_cast<unsigned char>(*n))) continue;
    char* end = nullptr;
    long pid = std::strtol(n, &end, 10);
    if (*end != '\0' || pid == self) continue;
    char buf[PATH_MAX];
    std::string link = std::string("/proc/") + n + "/exe";
    ssize_t len = ::readlink(link.c_str(), buf, sizeof buf);
    // A path that fills the buffer may be cut short: treat it as unreadable.
    out.push_back(len > 0 && len < static_cast<ssize_t>(sizeof buf) ? std::string(buf, len) : "");
  }
  ::closedir(d);
  return out;
}

bool StartProgram(const std::string& path) {
  if (path.empty() || path[0] != '/' || ::access(path.c_str(), X_OK) != 0) return false;
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // Nobody waits for the started program; reap it when it ends so it leaves no zombie.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace vc::vdj::detail
