/*
 * Starts a program detached from this one and answers small questions about the machine, such as
 * the opener's path and the local time.
 */
#include "update/launch.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

extern char** environ;

namespace vc::update {

bool StartProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::string& working_folder) {
  if (path.empty() || path[0] != '/') return false;
  // A pipe closed on exec tells the parent whether exec succeeded.
  int fds[2];
  // A successful exec closes the write end, so the parent reads 0 bytes; a failed chdir or exec
  // sends one byte first.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  std::vector<std::string> argv_text;
  argv_text.push_back(path);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argv_text, which must not change from here on.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (child == 0) {
    // Detach: a grandchild runs the program, so it outlives us and leaves no zombie.
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    if (!working_folder.empty() && ::chdir(working_folder.c_str()) != 0) {
      char e = 1;
      (void)!::write(fds[1], &e, 1);
      ::_exit(127);
    }
    ::execve(path.c_str(), argv.data(), environ);
    char e = 1;
    (void)!::write(fds[1], &e, 1);
    ::_exit(127);
  }
  ::close(fds[1]);
  // Reaps the middle process, which exits at once, with 1 when the second fork failed. The
  // parent's own write end had to be closed first, or the read below would never see the end.
  int status = 0;
  ::waitpid(child, &status, 0);
  char e = 0;
  ssize_t n;
  do {
    n = ::read(fds[0], &e, 1);
  } while (n < 0 && errno == EINTR);
  ::close(fds[0]);
  return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string DesktopOpener() {
#ifdef __APPLE__
  return "/usr/bin/open";
#else
  return "/usr/bin/xdg-open";
#endif
}

std::string ExecutablePath() {
  char buf[PATH_MAX + 1];
  ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "";
}

int64_t LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  // At two hours east of UTC this adds 7200.
  return static_cast<int64_t>(t) + local.tm_gmtoff;
}

}  // namespace vc::update
