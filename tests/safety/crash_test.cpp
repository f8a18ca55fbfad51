// A writer killed at any moment leaves each file as its old or its new text, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "../support/temp_dir.h"
#include "platform/fs.h"
#include "writers.h"

namespace vc::safety {
namespace {
namespace fs = platform::fs;

constexpr int kKills = 200;
// Long enough that a kill often lands inside a write.
constexpr int kLines = 3000;

// The child: writes generation after generation of settings.xml and the preferences, from first
// on, and the key maps, until killed; the writers take turns at going first.
[[noreturn]] void WriteForever(const std::string& vdj, int64_t first, int start, int ready_fd) {
  char byte = 1;
  if (::write(ready_fd, &byte, 1) != 1) ::_exit(2);
  for (int64_t n = first;; ++n) {
    for (int i = 0; i < 4; ++i) {
      int w = (start + i) % 4;
      if (!(w == 3 ? WriteKeyMaps(vdj) : Write(vdj, kFiles[w], n, kLines))) ::_exit(3);
    }
  }
}

TEST(CrashSafety, KilledWriterLeavesOldOrNewText) {
  test::TempDir dir;
  const std::string vdj = dir / "VirtualDJ";
  ASSERT_TRUE(fs::CreateFolders(vdj));
  std::map<File, int64_t> last;
  for (File f : kFiles) {
    ASSERT_TRUE(Write(vdj, f, 0, kLines)) << Name(f);
    last[f] = 0;
  }
  // The key maps are the same text at every write: always exactly that.
  ASSERT_TRUE(WriteKeyMaps(vdj));
  std::map<std::string, std::string> key_maps;
  for (const std::string& path : KeyMapPaths(vdj)) key_maps[path] = fs::ReadFile(path).value_or("");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 30000);

  int changed = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const int64_t first = int64_t{kill + 1} * 1000000;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      WriteForever(vdj, first, kill % 4, ready[1]);
    }
    ::close(ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer failed: " << status;

    for (File f : kFiles) {
      auto text = fs::ReadFile(PathOf(vdj, f));
      ASSERT_TRUE(text) << Name(f) << " is gone after kill " << kill;
      int64_t n = GenerationOf(f, *text, kLines);
      ASSERT_TRUE(n == last[f] || n >= first)
          << Name(f) << " after kill " << kill << " is neither the old nor a new text (" << text->size()
          << " bytes, generation " << n << ")";
      if (n != last[f]) ++changed;
      last[f] = n;
    }
    for (const auto& [path, want] : key_maps) {
      ASSERT_FALSE(want.empty()) << path;
      ASSERT_EQ(fs::ReadFile(path).value_or("(missing)"), want) << path << " after kill " << kill;
    }
  }
  // The kills did land among the writes: files moved on, and some writes were cut off (their
  // temporary files are left behind).
  EXPECT_GT(changed, 0);
  EXPECT_FALSE(TemporaryFiles(vdj).empty());
}

}  // namespace
}  // namespace vc::safety
