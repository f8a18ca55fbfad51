#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fs.h"
#include "platform/posix_io.h"

namespace vc::platform::posix {

bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool SyncToDisk(int fd) {
#ifdef F_FULLFSYNC
  // Not every file system takes it (network shares): there plain fsync is all there is.
  if (::fcntl(fd, F_FULLFSYNC) == 0) return true;
#endif
  return ::fsync(fd) == 0;
}

bool PipeCloseOnExec(int fds[2]) {
#ifdef __linux__
  return ::pipe2(fds, O_CLOEXEC) == 0;
#else
  // No pipe2 (macOS): the ends are marked right after. A program another thread started in
  // between would inherit them; the program starts others from its main thread alone.
  if (::pipe(fds) != 0) return false;
  if (::fcntl(fds[0], F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(fds[1], F_SETFD, FD_CLOEXEC) == 0) return true;
  ::close(fds[0]);
  ::close(fds[1]);
  return false;
#endif
}

std::string TempNameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

}  // namespace vc::platform::posix

namespace vc::platform::fs {

std::optional<std::string> ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  out.reserve(
      static_cast<std::size_t>(st.st_size));  // grown a piece at a time, a large file is copied over and over
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

bool WriteFileAtomic(const std::string& path, std::string_view data) {
  // The new file keeps the target's permission bits. A target without its owner's write bit was
  // protected by the user: the rename would replace it whatever access() says (root may write
  // anything), so it is left alone and the write fails.
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode);
  if (exists && (target.st_mode & S_IWUSR) == 0) return false;
  std::string tmp = posix::TempNameBeside(path);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = (!exists || ::fchmod(fd, target.st_mode & 07777) == 0) && posix::WriteAll(fd, data) &&
            posix::SyncToDisk(fd);
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  std::string dir = Parent(path);
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    posix::SyncToDisk(dfd);
    ::close(dfd);
  }
  return true;
}

namespace {
// path is a regular file holding exactly data. Read in pieces and compared as it goes: a file
// of another size is not read at all.
bool Holds(const std::string& path, std::string_view data) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool same =
      ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == data.size();
  char buf[65536];
  std::size_t at = 0;
  while (same) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      same = n == 0 && at == data.size();
      break;
    }
    const auto got = static_cast<std::size_t>(n);
    same = got <= data.size() - at && std::memcmp(buf, data.data() + at, got) == 0;
    at += got;
  }
  ::close(fd);
  return same;
}
}  // namespace

bool WriteFileIfChanged(const std::string& path, std::string_view data) {
  return Holds(path, data) || WriteFileAtomic(path, data);
}

bool AppendFile(const std::string& path, std::string_view data, bool create) {
  int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return false;
  bool ok = posix::WriteAll(fd, data);
  return (::close(fd) == 0) && ok;
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return -2;
  return static_cast<int64_t>(st.st_size);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) { return FileSize(path) >= 0; }

bool IsWritable(const std::string& path) { return !path.empty() && ::access(path.c_str(), W_OK) == 0; }

bool CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  return errno == EEXIST && IsFolder(path);
}

bool CreateFolders(const std::string& path) {
  if (path.empty()) return false;
  if (IsFolder(path)) return true;
  std::string parent = Parent(path);
  if (!parent.empty() && parent != path && !IsFolder(parent) && !CreateFolders(parent)) return false;
  return CreateFolder(path);
}

bool DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  return errno == ENOENT;
}

bool DeleteTree(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  if (auto entries = ListFolder(path)) {
    for (const auto& e : *entries) DeleteTree(Join(path, e.name));
  }
  return ::rmdir(path.c_str()) == 0;
}

bool RemoveFolder(const std::string& path) {
  if (::rmdir(path.c_str()) == 0) return true;
  return errno == ENOENT;
}

bool Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to) {
  auto data = ReadFile(from);
  return data && WriteFileAtomic(to, *data);
}

int RemoveStaleTemporaries(const std::string& folder) {
  auto entries = ListFolder(folder);
  if (!entries) return 0;
  int removed = 0;
  for (const auto& e : *entries) {
    if (e.is_folder) continue;
    // <file>.tmp<pid>_<n>, as TempNameBeside makes it.
    const std::string& name = e.name;
    const std::size_t under = name.rfind('_');
    const std::size_t tmp = name.rfind(".tmp", under);
    if (under == std::string::npos || tmp == std::string::npos || tmp == 0 || under == name.size() - 1)
      continue;
    const std::string pid_text = name.substr(tmp + 4, under - tmp - 4);
    const std::string n_text = name.substr(under + 1);
    auto digits = [](const std::string& t) {
      return !t.empty() && t.size() <= 9 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(pid_text) || !digits(n_text)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
    if (pid <= 0 || pid == ::getpid()) continue;
    // A live process (ours, or one that took the number since) may still be writing it.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    if (::unlink(Join(folder, name).c_str()) == 0) ++removed;
  }
  return removed;
}

std::optional<std::vector<Entry>> ListFolder(const std::string& path) {
  DIR* d = ::opendir(path.empty() ? "." : path.c_str());
  if (!d) return std::nullopt;
  std::vector<Entry> out;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    bool folder = ::lstat(Join(path.empty() ? "." : path, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    out.push_back({name, folder});
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return out;
}

std::string Join(std::string_view path, std::string_view name) {
  if (path.empty()) return std::string(name);
  std::string out(path);
  if (out.back() != '/') out += '/';
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  out += name;
  return out;
}

std::string Parent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  auto pos = path.rfind('/');
  if (pos == std::string_view::npos) return "";
  if (pos == 0) return "/";
  return std::string(path.substr(0, pos));
}

std::string BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  auto pos = path.rfind('/');
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string CreatePrivateTempFolder(std::string_view prefix) {
  std::string base;
  for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* v = std::getenv(var);
    if (v && *v && IsFolder(v)) {
      base = v;
      break;
    }
  }
  if (base.empty()) base = "/tmp";
  std::string pattern = Join(base, std::string(prefix) + "XXXXXX");
  // mkdtemp makes the folder with mode 0700 and a name nobody could have planted.
  if (!::mkdtemp(pattern.data())) return "";
  return pattern;
}

std::string CanonicalPath(const std::string& path) {
  if (path.empty()) return "";
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return "";
  std::string out = resolved;
  std::free(resolved);
  return out;
}

bool IsSymlink(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsInsideFolder(const std::string& path, const std::string& folder) {
  const std::string root = CanonicalPath(folder);
  if (root.empty() || path.empty()) return false;
  // Walk up to the deepest part that exists; what lies below it is checked part by part.
  std::string existing = path;
  std::vector<std::string> tail;
  while (!existing.empty() && !Exists(existing) && !IsSymlink(existing)) {
    std::string name = BaseName(existing);
    if (name.empty() || name == "." || name == "..") return false;
    tail.push_back(name);
    std::string parent = Parent(existing);
    if (parent == existing) return false;
    existing = parent;
  }
  if (existing.empty()) existing = ".";
  // A dangling link among the existing parts resolves to nothing: refused.
  std::string resolved = CanonicalPath(existing);
  if (resolved.empty()) return false;
  for (auto it = tail.rbegin(); it != tail.rend(); ++it) resolved = Join(resolved, *it);
  if (root == "/") return resolved.size() > 1;
  return resolved.size() > root.size() + 1 && resolved.compare(0, root.size(), root) == 0 &&
         resolved[root.size()] == '/';
}

}  // namespace vc::platform::fs
