/*
 * Starts small shell scripts through Start and OpenWithDesktop and checks what the started
 * programs saw: arguments, working folder, standard input and signal state. The scripts report
 * through the file named by VC_OUT, which they inherit from this process's environment, and the
 * tests wait for that file before judging. Other cases check that no child process stays behind,
 * that a failed start gives -1, and that ListRunning finds this very process.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "../support/temp_dir.h"
#include "platform/fs.h"

namespace vc::platform::process {
namespace {

using test::TempDir;

// A program that records how it was started into $VC_OUT (written last, whole, by a rename).
constexpr const char* kRecorder = R"sh(PATH=/usr/bin:/bin
{
  echo "cwd=$(pwd)"
  for a in "$@"; do printf 'arg=[%s]\n' "$a"; done
  echo "stdin=$(stat -L -c %d:%i /proc/self/fd/0)"
  grep SigIgn /proc/self/status
} > "$VC_OUT.part"
if [ -p /dev/stdin ]; then cat > "$VC_OUT.input"; fi
mv "$VC_OUT.part" "$VC_OUT"
)sh";

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::WriteScript(dir_ / "recorder", kRecorder));
    ASSERT_TRUE(fs::CreateFolder(dir_ / "work"));
    out_ = dir_ / "out";
    setenv("VC_OUT", out_.c_str(), 1);
  }
  // The recorder renames its report into place when complete, so once the file exists it can be
  // read whole. A test that starts the recorder twice must delete out_ in between, or the second
  // wait would be met by the first report.
  std::string Recorded() {
    EXPECT_TRUE(test::WaitForFile(out_));
    return fs::ReadFile(out_).value_or("");
  }
  TempDir dir_;
  std::string out_;
};

TEST_F(ProcessTest, ArgumentsReachTheProgramVerbatimWithoutAShell) {
  // Each of these would come out changed if a shell parsed it: split, run as a command, expanded
  // to file names, dropped or unquoted.
  std::vector<std::string> args = {"two words", "$(touch pwned)", "*", "", "quote\"'"};
  ASSERT_GT(Start(dir_ / "recorder", args, dir_ / "work"), 0);
  std::string rec = Recorded();
  EXPECT_NE(rec.find("cwd=" + (dir_ / "work") + "\n"), std::string::npos) << rec;
  EXPECT_NE(rec.find("arg=[two words]\narg=[$(touch pwned)]\narg=[*]\narg=[]\narg=[quote\"']\n"),
            std::string::npos)
      << rec;
  EXPECT_FALSE(fs::Exists(dir_ / "work/pwned"));
}

TEST_F(ProcessTest, StandardInputIsOursOrAPipeWithTheInput) {
  struct stat st {};
  ASSERT_EQ(fstat(0, &st), 0);
  // Device and inode together identify the open file, so an equal pair means the child shares our
  // standard input.
  const std::string ours = "stdin=" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "\n";

  ASSERT_GT(Start(dir_ / "recorder", {}), 0);
  EXPECT_NE(Recorded().find(ours), std::string::npos);
  EXPECT_FALSE(fs::Exists(out_ + ".input"));
  fs::DeleteFile(out_);

  const std::string input = "line one\nzwei \xc3\xa9\n";
  ASSERT_GT(Start(dir_ / "recorder", {}, "", input), 0);
  std::string rec = Recorded();
  EXPECT_EQ(rec.find(ours), std::string::npos);
  EXPECT_EQ(fs::ReadFile(out_ + ".input").value_or("?"), input);
  // The child gets the default SIGPIPE back even though this process now ignores it.
  size_t ign = rec.find("SigIgn:");
  ASSERT_NE(ign, std::string::npos) << rec;
  // SigIgn is a hexadecimal mask in which signal N has bit N-1: SIGPIPE is 13 on Linux, so its bit
  // is 0x1000. The 7 skips "SigIgn:", and stoull skips the blank after it.
  EXPECT_EQ(std::stoull(rec.substr(ign + 7), nullptr, 16) & (1ull << (SIGPIPE - 1)), 0u) << rec;
}

TEST_F(ProcessTest, ChildThatExitsWithoutReadingDoesNotKillUs) {
  ASSERT_TRUE(test::WriteScript(dir_ / "quitter", "echo done > \"$VC_OUT\"\n"));
  // Far more than a pipe holds: the write meets a closed pipe.
  EXPECT_GT(Start(dir_ / "quitter", {}, "", std::string(4 << 20, 'x')), 0);
  EXPECT_TRUE(test::WaitForFile(out_));
}

TEST_F(ProcessTest, LeavesNoChildBehind) {
  ASSERT_TRUE(
      test::WriteScript(dir_ / "quick", "echo $$ > \"$VC_OUT.part\"; mv \"$VC_OUT.part\" \"$VC_OUT\"\n"));
  int pid = Start(dir_ / "quick", {});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(test::WaitForFile(out_));
  // $$ is the script's own process id, so Start must return the id of the program itself, not of a
  // helper in between.
  EXPECT_EQ(std::atoi(fs::ReadFile(out_).value_or("0").c_str()), pid);
  // No process (running or zombie) is our child any more.
  for (const auto& e : fs::ListFolder("/proc").value_or(std::vector<fs::Entry>{})) {
    auto stat = fs::ReadFile("/proc/" + e.name + "/stat");
    if (!stat) continue;
    // The command name stands in parentheses and may itself hold spaces or ")", so fields are
    // counted from the last one: "12 (a) b) S 7" gives state S and parent 7.
    size_t close = stat->rfind(')');
    ASSERT_NE(close, std::string::npos);
    int ppid = 0;
    char state = 0;
    sscanf(stat->c_str() + close + 1, " %c %d", &state, &ppid);
    EXPECT_NE(ppid, getpid()) << "child " << e.name << " in state " << state;
  }
}

TEST_F(ProcessTest, WhatCannotStartGivesMinusOne) {
  ASSERT_TRUE(fs::WriteFileAtomic(dir_ / "plain.txt", "not a program"));
  EXPECT_EQ(Start(dir_ / "missing", {}), -1);
  EXPECT_EQ(Start(dir_ / "plain.txt", {}), -1);       // not executable
  // The file does exist in the given working folder, but a relative path is refused all the same.
  EXPECT_EQ(Start("recorder", {}, dir_.path()), -1);  // relative path
  EXPECT_EQ(Start(dir_ / "recorder", {}, dir_ / "no-such-folder"), -1);
  EXPECT_EQ(Start("", {}), -1);
}

TEST_F(ProcessTest, OpenerGetsTheAddressAsOneArgument) {
  ASSERT_TRUE(fs::CreateFolder(dir_ / "bin"));
  ASSERT_TRUE(test::WriteScript(dir_ / "bin/xdg-open", kRecorder));
  const char* old_path = getenv("PATH");
  std::string saved = old_path ? old_path : "";
  // The recorder sets its own PATH in its first line, so it still finds its tools under this
  // narrowed one.
  setenv("PATH", ("relative:" + (dir_ / "bin")).c_str(), 1);
  EXPECT_TRUE(OpenWithDesktop("https://example.invalid/a b?x=1&y=$(id)"));
  std::string rec = Recorded();
  // "stdin=" right after the address shows that no further argument followed it.
  EXPECT_NE(rec.find("arg=[https://example.invalid/a b?x=1&y=$(id)]\nstdin="), std::string::npos) << rec;

  setenv("PATH", dir_.path().c_str(), 1);  // no opener there
  EXPECT_FALSE(OpenWithDesktop("/tmp"));
  setenv("PATH", saved.c_str(), 1);
}

TEST(Process, ListsRunningProcessesWithTheirExecutables) {
  char self[4096];
  // readlink adds no terminating zero, so the comparison below takes its length from n.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self);
  ASSERT_GT(n, 0);
  bool found = false;
  for (const auto& r : ListRunning())
    if (r.pid == getpid()) found = r.executable == std::string(self, static_cast<size_t>(n));
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vc::platform::process
