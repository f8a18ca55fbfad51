// A writer that runs out of room reports the failure and leaves the old file as it was. Two ways
// to run out: a full file system (a small tmpfs, mounted in a mount namespace of a child process
// where that is permitted) and the file size limit (always available).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "../support/temp_dir.h"
#include "core/globals.h"
#include "platform/fs.h"
#include "writers.h"

namespace vc::safety {
namespace {
namespace fs = platform::fs;

constexpr int kOldLines = 20;
constexpr int kNewLines = 4000;  // far more than the room left

bool WriteText(const std::string& path, const std::string& text) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && ok;
}

// A tmpfs of 256 KiB at folder, seen only by this process. False when not permitted here.
bool MountSmallTmpfs(const std::string& folder) {
  if (::geteuid() != 0) {
    // Without root, a user namespace may still allow it; map our ids into it.
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    if (!WriteText("/proc/self/setgroups", "deny") ||
        !WriteText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !WriteText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
      return false;
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
}

// Runs body in a child process; its report is "" when all went well, "skip: ..." when the
// condition could not be made, else what went wrong.
std::string InChild(const std::function<std::string()>& body) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  pid_t child = ::fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    ::close(out[0]);
    std::string report = body();
    ssize_t written = ::write(out[1], report.data(), report.size());
    ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  ::close(out[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    report += " (child ended with status " + std::to_string(status) + ")";
  return report;
}

// Writes the old files, starves the writers with start_starving, and checks every writer.
std::string StarvedWriters(const std::string& vdj, const std::function<std::string()>& start_starving) {
  std::string problems;
  for (File f : kFiles)
    if (!Write(vdj, f, 1, kOldLines)) problems += std::string("old ") + Name(f) + " not written; ";
  if (!WriteKeyMaps(vdj)) problems += "old key maps not written; ";
  if (!problems.empty()) return problems;
  std::vector<std::string> key_maps;
  for (const std::string& path : KeyMapPaths(vdj)) key_maps.push_back(fs::ReadFile(path).value_or(""));
  // Worked out before the room runs out: Qantor.bin's is written aside.
  std::map<File, std::string> old_texts, new_texts;
  for (File f : kFiles) {
    old_texts[f] = TextOf(f, 1, kOldLines);
    new_texts[f] = TextOf(f, 2, kNewLines);
  }

  if (std::string why = start_starving(); !why.empty()) return why;
  for (File f : kFiles) {
    if (new_texts[f].size() <= 512) problems += std::string(Name(f)) + ": new text too short to starve; ";
    if (Write(vdj, f, 2, kNewLines)) problems += std::string(Name(f)) + ": write reported success; ";
    if (fs::ReadFile(PathOf(vdj, f)) != old_texts[f])
      problems += std::string(Name(f)) + ": old text damaged; ";
  }
  // Other browser tags change the mapper's text: maps that would come out the same are rightly
  // not written at all, full disk or not.
  core::G().BrowserTags.Set("<TI><AR><TY>");
  if (WriteKeyMaps(vdj)) problems += "key maps: write reported success; ";
  for (size_t i = 0; i < key_maps.size(); ++i)
    if (fs::ReadFile(KeyMapPaths(vdj)[i]).value_or("") != key_maps[i])
      problems += KeyMapPaths(vdj)[i] + " damaged; ";
  for (const std::string& name : TemporaryFiles(vdj)) problems += "temporary file left: " + name + "; ";
  return problems;
}

TEST(NoSpace, FullFileSystem) {
  test::TempDir dir;
  const std::string mount_point = dir / "small";
  ASSERT_TRUE(fs::CreateFolders(mount_point));
  std::string report = InChild([&]() -> std::string {
    if (!MountSmallTmpfs(mount_point)) return "skip: no tmpfs can be mounted here";
    const std::string vdj = mount_point + "/VirtualDJ";
    if (!fs::CreateFolders(vdj + "/Mappers") || !fs::CreateFolder(vdj + "/Devices"))
      return "no VirtualDJ folder";
    return StarvedWriters(vdj, [&]() -> std::string {
      // Fill every block that is left.
      int fd = ::open((mount_point + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
      if (fd < 0) return "no filler";
      std::string block(4096, 'x');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      ::close(fd);
      return "";
    });
  });
  if (report.starts_with("skip:")) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

TEST(NoSpace, FileSizeLimit) {
  test::TempDir dir;
  const std::string vdj = dir / "VirtualDJ";
  ASSERT_TRUE(fs::CreateFolders(vdj + "/Mappers") && fs::CreateFolder(vdj + "/Devices"));
  std::string report = InChild([&] {
    return StarvedWriters(vdj, []() -> std::string {
      // Writes past 512 bytes (less than any of the files) now fail with EFBIG instead of
      // raising SIGXFSZ.
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{512, 512};
      return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "no file size limit";
    });
  });
  EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace vc::safety
