#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>

#include "../support/temp_dir.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/posix_io.h"

namespace vc::platform {
namespace {

using test::TempDir;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::ListFolder(folder).value_or(std::vector<fs::Entry>{})) out.push_back(e.name);
  return out;
}

TEST(Fs, AtomicWriteThatFailsKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir / "settings.xml";
  ASSERT_TRUE(fs::WriteFileAtomic(path, "old text"));
  // A file size limit makes the write itself fail half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = fs::WriteFileAtomic(path, std::string(100000, 'n'));
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(written);
  EXPECT_EQ(fs::ReadFile(path).value_or(""), "old text");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"settings.xml"});  // no temporary left

  // A folder in the way: nothing changes there either.
  ASSERT_TRUE(fs::CreateFolder(dir / "sub"));
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "sub/keep", "k"));
  EXPECT_FALSE(fs::WriteFileAtomic(dir / "sub", "x"));
  EXPECT_EQ(Names(dir / "sub"), std::vector<std::string>{"keep"});
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"settings.xml", "sub"}));
}

// The mode decides, not access(): the tests run as root, who may write anything.
TEST(Fs, AtomicWriteKeepsThePermissionBitsAndNeverReplacesAReadOnlyFile) {
  TempDir dir;
  const std::string path = dir / "settings.xml";
  struct Case {
    mode_t mode;
    bool replaced;
  };
  for (Case c : {Case{0600, true}, Case{0640, true}, Case{0755, true}, Case{0444, false}, Case{0400, false},
                 Case{0044, false}}) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(fs::DeleteFile(path));
    ASSERT_TRUE(fs::WriteFileAtomic(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(fs::WriteFileAtomic(path, "new"), c.replaced);
    EXPECT_EQ(fs::ReadFile(path).value_or(""), c.replaced ? "new" : "old");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"settings.xml"});
  }
}

// The same bytes are not written again: the file keeps its inode (a rename would give a new one).
// Any difference, the last byte of a file longer than one read included, writes the whole text.
// The writer of the program's own regenerated files behaves the same, syncs aside.
void ExpectWritesOnlyADifferentText(bool (*write)(const std::string&, std::string_view)) {
  TempDir dir;
  const std::string big(200000, 'b');
  std::string big_end = big;
  big_end.back() = 'c';
  struct Case {
    const char* what;
    std::optional<std::string> old;  // nothing: no file yet
    std::string data;
    bool rewritten;
  };
  const Case cases[] = {
      {"missing file", std::nullopt, "text", true},
      {"same text", "text", "text", false},
      {"same empty file", "", "", false},
      {"same long text", big, big, false},
      {"last byte of a long text", big, big_end, true},
      {"one byte of the same size", "texT", "text", true},
      {"longer old file", "text and more", "text", true},
      {"shorter old file", "tex", "text", true},
      {"emptied", "text", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "file.xml";
    ASSERT_TRUE(fs::DeleteFile(path));
    struct stat before {};
    if (c.old) {
      ASSERT_TRUE(fs::WriteFileAtomic(path, *c.old));
      ASSERT_EQ(::stat(path.c_str(), &before), 0);
    }
    EXPECT_TRUE(write(path, c.data));
    EXPECT_EQ(fs::ReadFile(path).value_or("(none)"), c.data);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    if (c.old) {
      EXPECT_EQ(after.st_ino != before.st_ino, c.rewritten);
    }
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"file.xml"});
  }
  // A file the user protected already holds the text: nothing to do. With another text it is
  // refused as WriteFileAtomic refuses it; a folder in the way is never taken for the file.
  const std::string kept = dir / "kept.xml";
  ASSERT_TRUE(fs::WriteFileAtomic(kept, "same"));
  ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
  EXPECT_TRUE(write(kept, "same"));
  EXPECT_FALSE(write(kept, "other"));
  EXPECT_EQ(fs::ReadFile(kept).value_or(""), "same");
  ASSERT_TRUE(fs::CreateFolder(dir / "sub"));
  EXPECT_FALSE(write(dir / "sub", ""));
}

TEST(Fs, WriteIfChangedWritesOnlyADifferentText) {
  SCOPED_TRACE("WriteFileIfChanged");
  ExpectWritesOnlyADifferentText(&fs::WriteFileIfChanged);
}

TEST(Fs, WriteRegeneratedFileWritesOnlyADifferentText) {
  SCOPED_TRACE("WriteRegeneratedFile");
  ExpectWritesOnlyADifferentText(&fs::WriteRegeneratedFile);
}

// The user's files reach the disk before the writer returns (the text and the rename); the
// program's regenerated ones are renamed into place unsynced, and a refused write syncs nothing.
TEST(Fs, OnlyTheUsersFilesAreSynced) {
  namespace posix = vc::platform::posix;
  TempDir dir;
  const std::string path = dir / "Kestrovan.xml";
  unsigned long before = posix::SyncsSoFar();
  ASSERT_TRUE(fs::WriteRegeneratedFile(path, "<device/>\n"));
  EXPECT_EQ(posix::SyncsSoFar(), before);
  EXPECT_EQ(fs::ReadFile(path).value_or(""), "<device/>\n");
  ASSERT_TRUE(fs::WriteRegeneratedFile(path, "<device name=\"x\"/>\n"));
  EXPECT_EQ(posix::SyncsSoFar(), before);
  EXPECT_EQ(fs::ReadFile(path).value_or(""), "<device name=\"x\"/>\n");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"Kestrovan.xml"});
  ASSERT_TRUE(fs::WriteFileIfChanged(dir / "settings.xml", "<settings/>\n"));
  EXPECT_EQ(posix::SyncsSoFar(), before + 2);
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "settings.xml", "<settings a=\"1\"/>\n"));
  EXPECT_EQ(posix::SyncsSoFar(), before + 4);
}

// A write killed before its rename leaves its temporary; those of ended writers go, whatever
// their pid, and those of live writers stay.
TEST(Fs, StaleTemporariesOfEndedWritersAreRemoved) {
  TempDir dir;
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  const std::string d = std::to_string(dead), self = std::to_string(getpid()),
                    parent = std::to_string(getppid());
  const std::string run = "0123456789abcdef";
  // A live writer of another process holds its temporary locked.
  const std::string held = "custom.xml.tmp" + parent + "_" + run + "_4";
  ASSERT_TRUE(fs::WriteFileAtomic(dir / held, "live"));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t writer = fork();
  if (writer == 0) {
    int fd = ::open((dir / held).c_str(), O_RDONLY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
    (void)!::write(ready[1], "x", 1);
    ::pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const std::vector<std::string> kept = {"settings.xml",
                                         "settings.xml.tmp" + parent + "_1",  // older form, live process
                                         "notes.tmp12x_1",
                                         "x.tmp_1",
                                         ".tmp" + d + "_1",
                                         "a.tmp" + d + "_",
                                         "a.tmp" + d + "_1b",
                                         "a.tmp" + d,
                                         "a.tmp" + d + "_0123456789ABCDEF_1",  // not as the writer names it
                                         "a.tmp" + d + "_0123456789abcde_1",
                                         "a.tmp" + d + "_" + run + "_1_2"};
  const std::vector<std::string> stale = {
      "settings.xml.tmp" + d + "_0",  // older form, process gone
      "Qantor.bin.tmp" + d + "_12",
      "settings.xml.tmp" + self + "_0",  // older form with this process's id: a run before it
      // Another run with this very pid (a pid namespace gives every run the same) or any other.
      "settings.xml.tmp" + self + "_" + run + "_0", "custom.xml.tmp1_" + run + "_0",
      "Qantor.bin.tmp" + parent + "_fedcba9876543210_7"};
  for (const auto& name : kept) ASSERT_TRUE(fs::WriteFileAtomic(dir / name, "k")) << name;
  for (const auto& name : stale) ASSERT_TRUE(fs::WriteFileAtomic(dir / name, "stale")) << name;
  ASSERT_TRUE(fs::CreateFolder(dir / ("sub.tmp" + d + "_1")));
  EXPECT_EQ(fs::RemoveStaleTemporaries(dir.path()), static_cast<int>(stale.size()));
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  std::vector<std::string> want = kept;
  want.push_back(held);
  want.push_back("sub.tmp" + d + "_1");  // a folder is never taken
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Names(dir.path()), want);
  EXPECT_EQ(fs::RemoveStaleTemporaries(dir / "missing"), 0);
  // Once its writer has ended, the held one goes too.
  EXPECT_EQ(fs::RemoveStaleTemporaries(dir.path()), 1);
}

// In a pid namespace every run has the same pid (1, or 2 under a starter): a run killed half-way
// through a save must not make the same save of a later run fail, and the later run removes what
// the killed one left.
TEST(Fs, AKilledRunWithTheSamePidNeverBlocksALaterSave) {
  TempDir dir;
  const std::string path = dir / "settings.xml";
  ASSERT_TRUE(fs::WriteFileAtomic(path, "old"));
  // A child's end as an exit status: a signal as 128 + its number.
  auto wait_for = [](pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  };
  // Runs body as pid 2 of a new pid namespace (pid 1, the namespace's init, would not die of the
  // size limit's signal); 99 when no namespace can be made here.
  auto as_pid_two = [&](const std::function<int()>& body) {
    pid_t outer = fork();
    if (outer == 0) {
      if (::unshare(CLONE_NEWPID) != 0 && (::unshare(CLONE_NEWUSER | CLONE_NEWPID) != 0)) _exit(99);
      pid_t init = fork();
      if (init == 0) {
        pid_t run = fork();
        if (run == 0) _exit(getpid() == 2 ? body() : 98);
        _exit(wait_for(run));
      }
      _exit(wait_for(init));
    }
    return wait_for(outer);
  };
  // The first run dies in the middle of its write (the file size limit's signal, as a kill).
  const int killed = as_pid_two([&] {
    rlimit small{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &small);
    std::signal(SIGXFSZ, SIG_DFL);
    fs::WriteFileAtomic(path, std::string(100000, 'n'));
    return 0;
  });
  if (killed == 99) GTEST_SKIP() << "no pid namespace can be made here";
  ASSERT_EQ(killed, 128 + SIGXFSZ);
  ASSERT_EQ(Names(dir.path()).size(), 2u) << "the killed run left no temporary";
  // Later runs, the same pid again: the save works, and the start-up clean-up takes the leftover.
  EXPECT_EQ(as_pid_two([&] { return fs::WriteFileAtomic(path, "new") ? 0 : 1; }), 0);
  EXPECT_EQ(fs::ReadFile(path).value_or(""), "new");
  EXPECT_EQ(as_pid_two([&] { return fs::RemoveStaleTemporaries(dir.path()); }), 1);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"settings.xml"});
}

TEST(Fs, ReadsOnlyRegularFilesUpToTheLimit) {
  TempDir dir;
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "ten", "0123456789"));
  ASSERT_EQ(symlink("/dev/zero", (dir / "zero").c_str()), 0);
  ASSERT_EQ(symlink((dir / "ten").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  ASSERT_TRUE(fs::CreateFolder(dir / "folder"));
  // The old reader waited for ever on the pipe and read /dev/zero until memory ran out.
  alarm(20);
  using P = fs::ReadProblem;
  struct Case {
    std::string name;
    std::size_t limit;
    std::optional<std::string> data;
    P problem;
  } cases[] = {
      {"ten", fs::kAnySize, "0123456789", P::kNone},
      {"ten", 10, "0123456789", P::kNone},
      {"ten", 9, std::nullopt, P::kTooLarge},
      {"link", 10, "0123456789", P::kNone},
      {"zero", 1 << 20, std::nullopt, P::kNotRegular},
      {"zero", fs::kAnySize, std::nullopt, P::kNotRegular},
      {"fifo", fs::kAnySize, std::nullopt, P::kNotRegular},
      {"folder", fs::kAnySize, std::nullopt, P::kFolder},
      {"missing", fs::kAnySize, std::nullopt, P::kMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.limit));
    P problem = P::kFailed;
    EXPECT_EQ(fs::ReadFile(dir / c.name, c.limit, &problem), c.data);
    EXPECT_EQ(problem, c.problem);
  }
  alarm(0);
}

// A copy, or a file made from another, is as private as its source.
TEST(Fs, CopiesTakeTheSourcesPermissionBits) {
  TempDir dir;
  auto mode = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
  };
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "settings.xml", "secret"));
  ASSERT_EQ(::chmod((dir / "settings.xml").c_str(), 0600), 0);
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "old.bak", "public"));
  ASSERT_EQ(::chmod((dir / "old.bak").c_str(), 0644), 0);
  EXPECT_TRUE(fs::CopyFile(dir / "settings.xml", dir / "new.bak"));
  EXPECT_TRUE(fs::CopyFile(dir / "settings.xml", dir / "old.bak"));
  EXPECT_TRUE(fs::WriteFileAtomicLike(dir / "settings.damaged.xml", "secret", dir / "settings.xml"));
  for (const char* name : {"new.bak", "old.bak", "settings.damaged.xml"}) {
    EXPECT_EQ(mode(dir / name), 0600) << name;
    EXPECT_EQ(fs::ReadFile(dir / name).value_or(""), "secret") << name;
  }
  EXPECT_FALSE(fs::WriteFileAtomicLike(dir / "x", "data", dir / "missing"));
  EXPECT_FALSE(fs::Exists(dir / "x"));
  // A new file of its own is made as any new file is.
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(fs::WriteFileAtomic(dir / "fresh", "f"));
  ::umask(mask);
  EXPECT_EQ(mode(dir / "fresh"), 0644);
}

// A file link is written through to its target, beside the target, and stays a link; a folder
// link below VirtualDJ's folder is written into only when it leads inside the home folder.
TEST(Fs, LinksAreWrittenThroughAndLinkedFoldersOnlyInsideHome) {
  TempDir dir;
  const std::string vdj = dir / "home/VirtualDJ", synced = dir / "home/Sync", outside = dir / "elsewhere";
  for (const std::string& f : {vdj, synced, outside}) ASSERT_TRUE(fs::CreateFolders(f));
  ASSERT_TRUE(fs::WriteFileAtomic(synced + "/settings.xml", "old"));
  ASSERT_EQ(::chmod((synced + "/settings.xml").c_str(), 0600), 0);
  ASSERT_EQ(symlink((synced + "/settings.xml").c_str(), (vdj + "/settings.xml").c_str()), 0);
  ASSERT_TRUE(fs::WriteFileAtomic(vdj + "/settings.xml", "new"));
  EXPECT_TRUE(fs::IsSymlink(vdj + "/settings.xml"));
  EXPECT_EQ(fs::ReadFile(synced + "/settings.xml").value_or(""), "new");
  struct stat st {};
  ASSERT_EQ(::stat((synced + "/settings.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Dangling, or to a device: nothing written anywhere.
  ASSERT_EQ(symlink((dir / "gone").c_str(), (vdj + "/custom.xml").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (vdj + "/null.xml").c_str()), 0);
  EXPECT_FALSE(fs::WriteFileAtomic(vdj + "/custom.xml", "x"));
  EXPECT_FALSE(fs::WriteFileAtomic(vdj + "/null.xml", "x"));
  EXPECT_FALSE(fs::Exists(dir / "gone"));
  EXPECT_EQ(Names(vdj), (std::vector<std::string>{"custom.xml", "null.xml", "settings.xml"}));
  EXPECT_EQ(Names(synced), std::vector<std::string>{"settings.xml"});

  ASSERT_EQ(symlink(synced.c_str(), (vdj + "/Pads").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (vdj + "/Mappers").c_str()), 0);
  ASSERT_TRUE(fs::CreateFolder(outside + "/deeper"));
  // Without the rule every link is followed.
  fs::LimitLinkedFolders("", "");
  EXPECT_EQ(fs::LinkedFolderOutside(vdj + "/Mappers/map.xml"), "");
  fs::LimitLinkedFolders(vdj, dir / "home");
  struct Case {
    std::string path, refused_by;
  } cases[] = {
      {vdj + "/Pads/page.xml", ""},
      {vdj + "/Mappers/map.xml", vdj + "/Mappers"},
      {vdj + "/Mappers/deeper/map.xml", vdj + "/Mappers"},
      {vdj + "/own.xml", ""},
      {outside + "/direct.xml", ""},  // not below VirtualDJ's folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fs::LinkedFolderOutside(c.path), c.refused_by);
    EXPECT_EQ(fs::WriteFileAtomic(c.path, "page"), c.refused_by.empty());
  }
  EXPECT_FALSE(fs::CopyFile(synced + "/settings.xml", vdj + "/Mappers/copy.xml"));
  fs::LimitLinkedFolders("", "");
  EXPECT_EQ(Names(outside), (std::vector<std::string>{"deeper", "direct.xml"}));
  EXPECT_EQ(Names(outside + "/deeper"), std::vector<std::string>{});
  EXPECT_EQ(fs::ReadFile(synced + "/page.xml").value_or(""), "page");
}

TEST(Fs, SizesExistenceAndListing) {
  TempDir dir;
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "b.txt", "12345"));
  ASSERT_TRUE(fs::WriteFileAtomic(dir / ".hidden", ""));
  ASSERT_TRUE(fs::CreateFolders(dir / "a/deep/er"));
  ASSERT_EQ(symlink((dir / "b.txt").c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(symlink((dir / "gone").c_str(), (dir / "broken").c_str()), 0);

  struct {
    std::string path;
    int64_t size;
    bool exists, file;
  } cases[] = {
      {dir / "b.txt", 5, true, true}, {dir / ".hidden", 0, true, true},   {dir / "a", -2, true, false},
      {dir / "link", 5, true, true},  {dir / "broken", -1, false, false}, {dir / "missing", -1, false, false},
      {"", -1, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs::FileSize(c.path), c.size) << c.path;
    EXPECT_EQ(fs::Exists(c.path), c.exists) << c.path;
    EXPECT_EQ(fs::IsFile(c.path), c.file) << c.path;
  }

  auto entries = fs::ListFolder(dir.path());
  ASSERT_TRUE(entries);
  std::vector<std::pair<std::string, bool>> got;
  for (const auto& e : *entries) got.emplace_back(e.name, e.is_folder);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{
                     {".hidden", false}, {"a", true}, {"b.txt", false}, {"broken", false}, {"link", false}}));
  EXPECT_FALSE(fs::ListFolder(dir / "missing"));

  EXPECT_TRUE(fs::AppendFile(dir / "b.txt", "67"));
  EXPECT_FALSE(fs::AppendFile(dir / "new.txt", "x", false));
  EXPECT_TRUE(fs::CopyFile(dir / "b.txt", dir / "c.txt"));
  EXPECT_EQ(fs::ReadFile(dir / "c.txt").value_or(""), "1234567");
  EXPECT_TRUE(fs::Rename(dir / "c.txt", dir / "a/c.txt"));
  EXPECT_FALSE(fs::RemoveFolder(dir / "a"));  // not empty
  EXPECT_FALSE(fs::RemoveFolder(dir / "link"));
  EXPECT_TRUE(fs::Exists(dir / "a/c.txt"));
  EXPECT_TRUE(fs::DeleteTree(dir / "a"));
  EXPECT_FALSE(fs::Exists(dir / "a"));
  EXPECT_TRUE(fs::Exists(dir / "b.txt"));  // the link into it was not followed by DeleteTree
  EXPECT_TRUE(fs::DeleteFile(dir / "missing"));
  EXPECT_TRUE(fs::CreateFolder(dir / "empty"));
  EXPECT_TRUE(fs::RemoveFolder(dir / "empty"));
  EXPECT_FALSE(fs::Exists(dir / "empty"));
  EXPECT_TRUE(fs::RemoveFolder(dir / "missing"));
}

TEST(Fs, PrivateTempFolderIsNewAndOwnerOnly) {
  TempDir runtime;
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  const std::string a = fs::CreatePrivateTempFolder("vocentra-help-");
  const std::string b = fs::CreatePrivateTempFolder("vocentra-help-");
  if (old)
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    ::unsetenv("XDG_RUNTIME_DIR");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(fs::Parent(a), runtime.path());
  EXPECT_EQ(fs::BaseName(a).rfind("vocentra-help-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The containment check must see through links: a link inside the folder pointing out of it is
// the case a lexical check misses.
TEST(Fs, InsideFolderResolvesLinks) {
  TempDir dir;
  const std::string root = dir / "Sampler";
  ASSERT_TRUE(fs::CreateFolders(root + "/Bank"));
  ASSERT_TRUE(fs::CreateFolders(dir / "outside"));
  ASSERT_TRUE(fs::WriteFileAtomic(root + "/Bank/kick.wav", "x"));
  ASSERT_EQ(::symlink((dir / "outside").c_str(), (root + "/escape").c_str()), 0);
  ASSERT_EQ(::symlink((root + "/Bank").c_str(), (root + "/alias").c_str()), 0);
  ASSERT_EQ(::symlink((root + "/missing").c_str(), (root + "/dangling").c_str()), 0);
  std::string deep = "/";
  for (int i = 0; i < 3000; ++i) deep += "d/";

  struct Case {
    std::string path;
    bool inside;
  };
  const Case cases[] = {
      {root + "/Bank/kick.wav", true},
      {root + "/Bank/new.wav", true},           // not there yet
      {root + "/New Bank/sub/new.wav", true},   // several missing parts
      {root + "/Bank/../Bank/kick.wav", true},  // ".." among existing parts resolves
      {root + "/alias/kick.wav", true},         // a link that stays inside
      {root + "/escape/new.wav", false},        // a link that leads out
      {root + "/escape", false},
      {root + "/dangling", false},
      {root + "/dangling/x.wav", false},
      {root + "/Bank/../../outside/x.wav", false},
      {root + "/New/../../x.wav", false},  // ".." in the part that does not exist
      {root + "/New/./x.wav", false},
      {root, false},  // the folder itself is not inside
      {root + "/", false},
      {dir / "Sampler2/x.wav", false},  // a sibling sharing the prefix
      {"", false},
      {root + "//Bank//new.wav", true},  // doubled slashes are one
      {root + "/New Bank/", true},
      {root + "/Bank/kick.wav/", true},
      {root + deep + "x.wav", true},  // thousands of parts, none there yet
      {root + deep + "../x.wav", false},
      {root + "/escape" + deep + "x.wav", false},
  };
  for (const Case& c : cases) EXPECT_EQ(fs::IsInsideFolder(c.path, root), c.inside) << c.path;
  EXPECT_FALSE(fs::IsInsideFolder(root + "/Bank/kick.wav", dir / "nope"));

  EXPECT_TRUE(fs::IsSymlink(root + "/escape"));
  EXPECT_TRUE(fs::IsSymlink(root + "/dangling"));
  EXPECT_FALSE(fs::IsSymlink(root + "/Bank"));
  EXPECT_FALSE(fs::IsSymlink(root + "/none"));
  EXPECT_EQ(fs::CanonicalPath(root + "/alias/kick.wav"), fs::CanonicalPath(root + "/Bank/kick.wav"));
  EXPECT_EQ(fs::CanonicalPath(root + "/dangling"), "");
  EXPECT_EQ(fs::CanonicalPath(""), "");
}

TEST(Fs, PathParts) {
  struct {
    std::string path, parent, base;
  } cases[] = {
      {"/a/b/c.xml", "/a/b", "c.xml"}, {"/a/b/", "/a", "b"}, {"name", "", "name"}, {"/top", "/", "top"},
      {"rel/x", "rel", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fs::Parent(c.path), c.parent) << c.path;
    EXPECT_EQ(fs::BaseName(c.path), c.base) << c.path;
  }
  EXPECT_EQ(fs::Join("/a/", "/b"), "/a/b");
  EXPECT_EQ(fs::Join("", "b"), "b");
}

#ifdef __linux__
TEST(Paths, DocumentsHonoursTheXdgUserDirs) {
  TempDir home;
  std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
  ASSERT_TRUE(fs::CreateFolder(home / "cfg"));
  struct {
    const char* file;  // user-dirs.dirs, or nullptr for none
    std::string want;
  } cases[] = {
      {nullptr, home / "Documents"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home / "Dokumente"},
      {"# comment\nXDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home / "Documents"},  // documents disabled: the fallback
  };
  for (const auto& c : cases) {
    fs::DeleteFile(home / "cfg/user-dirs.dirs");
    if (c.file) {
      ASSERT_TRUE(fs::WriteFileAtomic(home / "cfg/user-dirs.dirs", c.file));
    }
    EXPECT_EQ(paths::Documents(), c.want) << (c.file ? c.file : "(none)");
  }
  EXPECT_EQ(paths::Home(), home.path());
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", saved_home.c_str(), 1);
}
#endif

TEST(Paths, ProgramFolderInAnApplicationBundleIsItsContents) {
  const struct {
    const char* executable;
    const char* folder;
  } cases[] = {
      {"/Applications/Vocentra.app/Contents/MacOS/Vocentra", "/Applications/Vocentra.app/Contents"},
      {"/Users/dj/Apps/My Vocentra.app/Contents/MacOS/Vocentra", "/Users/dj/Apps/My Vocentra.app/Contents"},
      {"/Users/dj/build/src/app/vocentra", "/Users/dj/build/src/app"},
      {"/opt/Vocentra/Contents/MacOS/Vocentra", "/opt/Vocentra/Contents/MacOS"},  // no bundle around it
      {"/x/.app/Contents/MacOS/Vocentra", "/x/.app/Contents/MacOS"},
      {"/x/Vocentra.app/Contents/Resources/tool", "/x/Vocentra.app/Contents/Resources"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths::detail::BundleProgramFolder(c.executable), c.folder) << c.executable;
}

#ifdef __linux__
TEST(Paths, ProgramAndCurrentFolder) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self);
  ASSERT_GT(n, 0);
  EXPECT_EQ(paths::ExecutablePath(), std::string(self, static_cast<size_t>(n)));
  EXPECT_EQ(paths::ProgramFolder(), fs::Parent(std::string(self, static_cast<size_t>(n))));
  std::string before = paths::CurrentFolder();
  TempDir dir;
  ASSERT_TRUE(paths::SetCurrentFolder(dir.path()));
  EXPECT_EQ(paths::CurrentFolder(), dir.path());
  ASSERT_TRUE(paths::SetCurrentFolder(before));
}
#endif

TEST(Clock, LocalSecondsAddTheZoneOffset) {
  const char* old_tz = std::getenv("TZ");
  const std::string saved = old_tz ? old_tz : "";
  struct {
    const char* tz;
    int64_t offset;
  } cases[] = {{"UTC0", 0}, {"XST-2", 2 * 3600}, {"YST+5:30", -(5 * 3600 + 30 * 60)}};
  for (const auto& c : cases) {
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    const int64_t before = std::time(nullptr);
    const int64_t local = clock::LocalNowSeconds();
    const int64_t after = std::time(nullptr);
    EXPECT_GE(local, before + c.offset) << c.tz;
    EXPECT_LE(local, after + c.offset) << c.tz;
  }
  // The fake clock only stands in for the measuring clock.
  clock::UseFakeClock(0);
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  EXPECT_GE(clock::LocalNowSeconds(), std::time(nullptr) - 1);
  clock::UseRealClock();
  if (old_tz)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(Clock, FakeClockAdvancesOnlyWhenTold) {
  clock::UseFakeClock(1000);
  EXPECT_TRUE(clock::IsFake());
  EXPECT_EQ(clock::NowMs(), 1000);
  clock::Pause(3'600'000);  // an hour, at once
  EXPECT_EQ(clock::NowMs(), 3'601'000);
  clock::AdvanceFakeClock(5);
  clock::Pause(-10);
  EXPECT_EQ(clock::NowMs(), 3'601'005);
  clock::UseRealClock();
  EXPECT_FALSE(clock::IsFake());
  int64_t a = clock::NowMs();
  clock::Pause(2);
  EXPECT_GE(clock::NowMs(), a + 2);
}

}  // namespace
}  // namespace vc::platform
