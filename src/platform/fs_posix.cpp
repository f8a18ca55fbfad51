#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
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

namespace {
std::atomic<unsigned long> g_syncs{0};
}

unsigned long SyncsSoFar() { return g_syncs.load(); }

bool SyncToDisk(int fd) {
  g_syncs.fetch_add(1, std::memory_order_relaxed);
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

namespace {

// Drawn once a process: in a sandbox of its own the program has the same process id at every
// start, so the id alone would give a later run the name a killed run left behind. A forked child
// draws its own.
std::string RunMark() {
  static std::mutex mutex;
  static pid_t drawn_for = 0;
  static std::string mark;
  std::lock_guard lock(mutex);
  if (drawn_for != ::getpid()) {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    mark.clear();
    for (int i = 0; i < 16; ++i) mark += "0123456789abcdef"[digit(device)];
    drawn_for = ::getpid();
  }
  return mark;
}

}  // namespace

std::string TempNameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp" + std::to_string(::getpid()) + "_" + RunMark() + "_" + std::to_string(counter++);
}

int CreateTempBeside(const std::string& path, std::string& temp, unsigned create_mode) {
  if (!fs::LinkedFolderOutside(path).empty()) return -1;
  for (int attempt = 0; attempt < 8; ++attempt) {
    temp = TempNameBeside(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(create_mode));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // The lock says a writer is at work, whatever its process id reads in another pid namespace.
    // RemoveStaleTemporaries may have taken the file between the open and the lock: then it is
    // gone from the folder, and a fresh one is made.
    struct stat st {};
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  return -1;
}

bool IsOwnTemporary(std::string_view name) {
  return name.find(".tmp" + std::to_string(::getpid()) + "_" + RunMark() + "_") != std::string_view::npos;
}

}  // namespace vc::platform::posix

namespace vc::platform::fs {

std::optional<std::string> ReadFile(const std::string& path, std::size_t max_bytes, ReadProblem* problem) {
  ReadProblem unused;
  ReadProblem& why = problem ? *problem : unused;
  why = ReadProblem::kNone;
  // Not blocking: a pipe in the file's place would otherwise hold the program at the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = errno == ENOENT ? ReadProblem::kMissing : ReadProblem::kFailed;
    return std::nullopt;
  }
  auto fail = [&](ReadProblem p) -> std::optional<std::string> {
    ::close(fd);
    why = p;
    return std::nullopt;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(ReadProblem::kFailed);
  // A device (a link to /dev/zero) never ends, a pipe may never speak.
  if (S_ISDIR(st.st_mode)) return fail(ReadProblem::kFolder);
  if (!S_ISREG(st.st_mode)) return fail(ReadProblem::kNotRegular);
  if (static_cast<uint64_t>(st.st_size) > max_bytes) return fail(ReadProblem::kTooLarge);
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(ReadProblem::kFailed);
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (out.size() + static_cast<std::size_t>(n) > max_bytes) return fail(ReadProblem::kTooLarge);
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

namespace {

// mode_from: the file whose permission bits the new text takes; "" for the target's own (0644 for
// a new file, before the umask). sync: the text and the rename reach the disk before it returns.
bool WriteAtomically(const std::string& path, std::string_view data, const std::string& mode_from,
                     bool sync = true) {
  if (!LinkedFolderOutside(path).empty()) return false;
  // A link is written through: its target gets the new text, beside itself, and the link stays.
  // A dangling link, or one to anything but a regular file, is not written.
  std::string target_path = path;
  if (IsSymlink(path)) {
    target_path = CanonicalPath(path);
    if (target_path.empty()) return false;
  }
  // The new file keeps the target's permission bits. A target without its owner's write bit was
  // protected by the user: the rename would replace it whatever access() says (root may write
  // anything), so it is left alone and the write fails.
  struct stat target {};
  const bool exists = ::stat(target_path.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) return false;
  if (exists && (target.st_mode & S_IWUSR) == 0) return false;
  // A new file without a model is made 0644 less the umask, as any new file.
  std::optional<mode_t> mode;
  if (!mode_from.empty()) {
    struct stat model {};
    if (::stat(mode_from.c_str(), &model) != 0) return false;
    mode = model.st_mode & 07777;
  } else if (exists) {
    mode = target.st_mode & 07777;
  }
  std::string tmp;
  int fd = posix::CreateTempBeside(target_path, tmp, mode ? 0600 : 0644);
  if (fd < 0) return false;
  bool ok =
      (!mode || ::fchmod(fd, *mode) == 0) && posix::WriteAll(fd, data) && (!sync || posix::SyncToDisk(fd));
  // Renamed while the lock is held, so the temporary is never taken for an abandoned one.
  if (ok) ok = ::rename(tmp.c_str(), target_path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  ok = (::close(fd) == 0) && ok;
  if (!ok || !sync) return ok;
  // Make the rename itself durable.
  std::string dir = Parent(target_path);
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    posix::SyncToDisk(dfd);
    ::close(dfd);
  }
  return true;
}

std::mutex g_linked_mutex;
std::string g_linked_tree, g_linked_home;

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view data) {
  return WriteAtomically(path, data, "");
}

bool WriteFileAtomicLike(const std::string& path, std::string_view data, const std::string& mode_from) {
  return !mode_from.empty() && WriteAtomically(path, data, mode_from);
}

void LimitLinkedFolders(const std::string& tree, const std::string& home) {
  std::lock_guard lock(g_linked_mutex);
  g_linked_tree = tree;
  g_linked_home = home;
}

std::string LinkedFolderOutside(const std::string& path) {
  std::string tree, home;
  {
    std::lock_guard lock(g_linked_mutex);
    tree = g_linked_tree;
    home = g_linked_home;
  }
  while (tree.size() > 1 && tree.back() == '/') tree.pop_back();
  if (tree.empty() || path.size() <= tree.size() + 1 || path.compare(0, tree.size(), tree) != 0 ||
      path[tree.size()] != '/')
    return "";
  const std::string canonical_home = CanonicalPath(home);
  // Each folder between the tree and the file, the tree itself not counted: it is where VirtualDJ
  // keeps its files, wherever that is.
  for (std::size_t slash = path.find('/', tree.size() + 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (!IsSymlink(folder)) continue;
    const std::string target = CanonicalPath(folder);
    if (target.empty() || canonical_home.empty() ||
        (target != canonical_home && !IsInsideFolder(target, canonical_home)))
      return folder;
  }
  return "";
}

namespace {
// path is a regular file holding exactly data. Read in pieces and compared as it goes: a file
// of another size is not read at all.
bool Holds(const std::string& path, std::string_view data) {
  // Not blocking: a pipe in the file's place is no file holding data.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
  // A folder refused by the link rule stays refused, whatever it holds.
  if (!LinkedFolderOutside(path).empty()) return false;
  return Holds(path, data) || WriteFileAtomic(path, data);
}

bool WriteRegeneratedFile(const std::string& path, std::string_view data) {
  if (!LinkedFolderOutside(path).empty()) return false;
  return Holds(path, data) || WriteAtomically(path, data, "", false);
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
  return data && WriteFileAtomicLike(to, *data, from);
}

int RemoveStaleTemporaries(const std::string& folder) {
  auto entries = ListFolder(folder);
  if (!entries) return 0;
  int removed = 0;
  for (const auto& e : *entries) {
    if (e.is_folder) continue;
    // <file>.tmp<pid>_<run>_<n> as TempNameBeside makes it, or <file>.tmp<pid>_<n> as older
    // versions did.
    const std::string& name = e.name;
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string::npos || tmp == 0) continue;
    std::vector<std::string> parts;
    for (std::size_t at = tmp + 4;;) {
      const std::size_t under = name.find('_', at);
      parts.push_back(name.substr(at, under == std::string::npos ? std::string::npos : under - at));
      if (under == std::string::npos) break;
      at = under + 1;
    }
    auto made_of = [](const std::string& t, std::string_view set, std::size_t longest) {
      return !t.empty() && t.size() <= longest && t.find_first_not_of(set) == std::string::npos;
    };
    const bool old_form = parts.size() == 2;
    if ((parts.size() != 2 && parts.size() != 3) || !made_of(parts[0], "0123456789", 9) ||
        !made_of(parts.back(), "0123456789", 9) ||
        (!old_form && (parts[1].size() != 16 || !made_of(parts[1], "0123456789abcdef", 16))))
      continue;
    if (posix::IsOwnTemporary(name)) continue;
    // Older versions took no lock: theirs goes when its process is gone, or when it had our id
    // (which is ours now, so that writer ended).
    if (old_form) {
      const pid_t pid = static_cast<pid_t>(std::stol(parts[0]));
      if (pid <= 0 || (pid != ::getpid() && (::kill(pid, 0) == 0 || errno != ESRCH))) continue;
    }
    // A writer holds its temporary locked until the rename: one that can be locked now was left
    // by a writer that ended, whatever its process id (in a pid namespace every run has the same).
    const std::string path = Join(folder, name);
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(path.c_str()) == 0)
      ++removed;
    ::close(fd);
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
  // The path and its parents, longest first, as lengths of path (each a prefix of it), with the
  // name each leaves off. Made in one walk back: a hostile name may have thousands of parts.
  std::vector<std::size_t> chain{path.size()};
  std::vector<std::string_view> names;
  const std::size_t parts = static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) + 1;
  chain.reserve(parts + 1);
  names.reserve(parts);
  const std::string_view whole(path);
  for (std::size_t end = path.size(); end > 0;) {
    std::size_t stripped = end;
    while (stripped > 1 && whole[stripped - 1] == '/') --stripped;
    const std::size_t slash = whole.rfind('/', stripped - 1);
    names.push_back(whole.substr(slash == std::string_view::npos ? 0 : slash + 1,
                                 slash == std::string_view::npos ? stripped : stripped - slash - 1));
    end = slash == std::string_view::npos ? 0 : (slash == 0 ? 1 : slash);
    if (end == chain.back()) break;  // "/": its own parent
    chain.push_back(end);
  }
  // The deepest part that exists (or is a link; the empty one stands for "."): a part exists only
  // when its parent does, so it is found by halving, not by asking the system about each part.
  const auto there = [&](std::size_t length) {
    if (length == 0) return true;
    if (length >= PATH_MAX) return false;  // what the system would answer
    const std::string part(whole.substr(0, length));
    return Exists(part) || IsSymlink(part);
  };
  std::size_t lo = 0, hi = chain.size();  // the first of chain that is there lies in [lo, hi]
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (there(chain[mid]))
      hi = mid;
    else
      lo = mid + 1;
  }
  // What lies below it is checked part by part.
  for (std::size_t k = 0; k < lo; ++k)
    if (k >= names.size() || names[k].empty() || names[k] == "." || names[k] == "..") return false;
  // A dangling link among the existing parts resolves to nothing: refused.
  std::string resolved = CanonicalPath(lo < chain.size() && chain[lo] > 0 ? path.substr(0, chain[lo]) : ".");
  if (resolved.empty()) return false;
  for (std::size_t k = lo; k-- > 0;) {
    if (resolved.back() != '/') resolved += '/';
    resolved += names[k];
  }
  if (root == "/") return resolved.size() > 1;
  return resolved.size() > root.size() + 1 && resolved.compare(0, root.size(), root) == 0 &&
         resolved[root.size()] == '/';
}

}  // namespace vc::platform::fs
