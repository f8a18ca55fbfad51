// Starting programs: POSIX, shared by Linux and macOS.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/fs.h"
#include "platform/posix_io.h"
#include "platform/process.h"

namespace vc::platform::process {
namespace {

void IgnoreSigpipe() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPIPE, &sa, nullptr);
  });
}

bool ReadAll(int fd, void* buf, size_t n) {
  auto* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

// Runs in the grandchild between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecChild(const char* program, char* const* argv, const char* folder, int stdin_fd,
                            int status_fd) {
  // An ignored SIGPIPE and a blocked signal mask would be inherited across exec.
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGPIPE, &sa, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  int err = 0;
  if (stdin_fd >= 0 && ::dup2(stdin_fd, 0) < 0) err = errno;
  if (!err && folder && ::chdir(folder) != 0) err = errno;
  if (!err) {
    ::execv(program, argv);
    err = errno;
  }
  ssize_t ignored = ::write(status_fd, &err, sizeof err);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

int Start(const std::string& program, const std::vector<std::string>& args, const std::string& working_folder,
          const std::optional<std::string>& input) {
  if (program.empty() || program[0] != '/') return -1;
  // Everything the children need is prepared before fork.
  std::vector<std::string> argv_text;
  argv_text.push_back(program);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* folder = working_folder.empty() ? nullptr : working_folder.c_str();

  int in_pipe[2] = {-1, -1};
  if (input) {
    IgnoreSigpipe();
    if (!posix::PipeCloseOnExec(in_pipe)) return -1;
  }
  int status_pipe[2];
  if (!posix::PipeCloseOnExec(status_pipe)) {
    if (input) {
      ::close(in_pipe[0]);
      ::close(in_pipe[1]);
    }
    return -1;
  }

  // Two forks: the middle process exits at once and is reaped here, so the program runs as an
  // orphan that the system reaps.
  pid_t middle = ::fork();
  if (middle == 0) {
    pid_t pid = ::fork();
    if (pid == 0) ExecChild(program.c_str(), argv.data(), folder, in_pipe[0], status_pipe[1]);
    int32_t id = pid;
    ssize_t ignored = ::write(status_pipe[1], &id, sizeof id);
    (void)ignored;
    ::_exit(0);
  }
  ::close(status_pipe[1]);
  if (input) ::close(in_pipe[0]);
  int pid = -1;
  if (middle > 0) {
    int st = 0;
    while (::waitpid(middle, &st, 0) < 0 && errno == EINTR) {
    }
    int32_t id = -1;
    int err = 0;
    // The status pipe closes when exec succeeds; an error number comes through when it fails.
    if (ReadAll(status_pipe[0], &id, sizeof id) && id > 0 && !ReadAll(status_pipe[0], &err, sizeof err))
      pid = id;
  }
  ::close(status_pipe[0]);
  if (input) {
    // A write that fails with EPIPE means the process closed its input early.
    if (pid > 0) posix::WriteAll(in_pipe[1], *input);
    ::close(in_pipe[1]);
  }
  return pid;
}

bool OpenWithDesktop(const std::string& file_or_address) {
#ifdef __APPLE__
  const char* opener = "open";
#else
  const char* opener = "xdg-open";
#endif
  std::string path;
  const char* env = std::getenv("PATH");
  std::string dirs = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t pos = 0;
  while (pos <= dirs.size()) {
    size_t end = dirs.find(':', pos);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(pos, end - pos);
    pos = end + 1;
    if (dir.empty() || dir[0] != '/') continue;  // a relative PATH entry would depend on the current folder
    std::string candidate = fs::Join(dir, opener);
    if (::access(candidate.c_str(), X_OK) == 0 && !fs::IsFolder(candidate)) {
      path = candidate;
      break;
    }
  }
  if (path.empty()) return false;
  return Start(path, {file_or_address}) > 0;
}

}  // namespace vc::platform::process
