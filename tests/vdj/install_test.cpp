#include "vdj/install.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <thread>
#include <vector>

#include "core/globals.h"
#include "language/language.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/synth.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "vdj/text.h"

extern char** environ;

namespace vc::vdj {
namespace {
using testing::ReadAll;
using testing::recorder;
using testing::WriteAll;
namespace fs = platform::fs;

class Installation : public testing::VdjTest {
 protected:
  // The content is plain filler, so a file made here satisfies a lookup by size but cannot be run.
  // The parent folders are created first.
  void Exe(const std::string& path, std::size_t size = 100) {
    ASSERT_TRUE(fs::CreateFolders(fs::Parent(path)));
    WriteAll(path, std::string(size, 'x'));
  }
};

TEST_F(Installation, DocumentsFolderNeedsLanguages) {
  EXPECT_EQ(GetVDJDocsPath(), docs + "/VirtualDJ");
  fs::DeleteTree(vdj + "/Languages");
  EXPECT_EQ(GetVDJDocsPath(), "");
  EXPECT_TRUE(recorder().log.empty()) << "no entry while no executable is known";
  WriteAll(vdj + "/Languages", "a file");
  // With an executable known, the same missing folder is worth a log entry; the plain file named
  // Languages does not pass for the folder.
  state().VDJExePath = "/x/VirtualDJ";
  EXPECT_EQ(GetVDJDocsPath(), "");
  EXPECT_EQ(recorder().log, std::vector<std::string>{"Add|No VDJ Data Folder Found."});
}

TEST_F(Installation, ExecutableCandidatesInOrder) {
  const std::string user = state().user_applications;
  const std::string apps = root + "/Applications/";
  EXPECT_EQ(GetVDJexePath(""), "");
  Exe(apps + "VirtualDJ.app/Contents/MacOS/VirtualDJ");
  EXPECT_EQ(GetVDJexePath(""), apps + "VirtualDJ.app/Contents/MacOS/VirtualDJ");
  EXPECT_EQ(GetVDJexePath("32"), "") << "the other candidates are not for 32 bit";
  // Every VirtualDJ 8.app candidate comes before every VirtualDJ.app one.
  Exe(user + "VirtualDJ 8.app/Contents/MacOS/VirtualDJ");
  // Only the exact text 32 selects the other kind of lookup; here even 32 with a trailing space
  // gives the same result as an empty width.
  for (const char* w : {"", "64", "x", "32 "})
    EXPECT_EQ(GetVDJexePath(w), user + "VirtualDJ 8.app/Contents/MacOS/VirtualDJ") << w;
  Exe(root + "/System/Applications/VirtualDJ 8.app/Contents/MacOS/VirtualDJ");
  EXPECT_EQ(GetVDJexePath(""), root + "/System/Applications/VirtualDJ 8.app/Contents/MacOS/VirtualDJ");
  Exe(apps + "VirtualDJ 81.app/Contents/MacOS/VirtualDJ");
  EXPECT_EQ(GetVDJexePath("32"), apps + "VirtualDJ 81.app/Contents/MacOS/VirtualDJ");
  // A file of one byte, or a folder, is not an executable.
  Exe(apps + "VirtualDJ 8.app/Contents/MacOS/VirtualDJ", 1);
  EXPECT_EQ(GetVDJexePath(""), root + "/System/Applications/VirtualDJ 8.app/Contents/MacOS/VirtualDJ");
  fs::DeleteFile(apps + "VirtualDJ 8.app/Contents/MacOS/VirtualDJ");
  // A folder now sits at the path where the file was, so the lookup has to pass over it to the
  // next candidate.
  fs::CreateFolders(apps + "VirtualDJ 8.app/Contents/MacOS/VirtualDJ");
  EXPECT_EQ(GetVDJexePath(""), root + "/System/Applications/VirtualDJ 8.app/Contents/MacOS/VirtualDJ");
}

TEST_F(Installation, FindFillsThePathsAndDropsAnEqual32Bit) {
  Exe(root + "/Applications/VirtualDJ 8.app/Contents/MacOS/VirtualDJ");
  state().VDJDocsPath.clear();
  FindVDJInstallation();
  EXPECT_EQ(state().VDJExePath, root + "/Applications/VirtualDJ 8.app/Contents/MacOS/VirtualDJ");
  EXPECT_EQ(state().VDJ32ExePath, "");
  EXPECT_EQ(state().VDJDocsPath, vdj);
}

// A copy of the stand-in program at path, executable.
void FakeApp(const std::string& path) {
  // A failed ASSERT leaves only this helper; the calling test still runs on.
  ASSERT_TRUE(fs::CreateFolders(fs::Parent(path)));
  ASSERT_TRUE(fs::CopyFile(VDJ_FAKE_APP, path));
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

// The processes running the executable at path.
std::vector<pid_t> Running(const std::string& path) {
  std::vector<pid_t> pids;
  DIR* d = opendir("/proc");
  while (dirent* e = readdir(d)) {
    char buf[PATH_MAX];
    std::string link = std::string("/proc/") + e->d_name + "/exe";
    // Entries without a readable exe link give -1 and are skipped. readlink adds no closing zero,
    // so the string is built from the returned length.
    ssize_t len = readlink(link.c_str(), buf, sizeof buf);
    if (len > 0 && std::string(buf, len) == path) pids.push_back(std::atoi(e->d_name));
  }
  closedir(d);
  return pids;
}

// Ends every process running the executable at path; how many there were. Waits (for real: they
// are other processes) until they are gone, or the next test would see one still dying.
int KillAll(const std::string& path) {
  const std::vector<pid_t> pids = Running(path);
  for (pid_t pid : pids) kill(pid, SIGKILL);
  // At most 500 rounds of 10 ms, so 5 seconds of sleep; a process that survives is not reported,
  // as the result is the count taken before the kill.
  for (int waited = 0; waited < 5000 && !Running(path).empty(); waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return static_cast<int>(pids.size());
}

TEST_F(Installation, ProcessIsFoundByItsExecutableName) {
  const std::string name = "VdjProbe" + std::to_string(getpid());
  const std::string path = root + "/bin/" + name;
  FakeApp(path);
  EXPECT_FALSE(IsProgramRunning(name));
  ASSERT_GT(platform::process::Start(path, {}), 0);
  EXPECT_TRUE(IsProgramRunning(name));
  // For process 4321 the name is VdjProbe4321, and eight characters from index 3 give Probe432.
  EXPECT_TRUE(IsProgramRunning(name.substr(3, 8))) << "a part of the name is enough";
  EXPECT_FALSE(IsProgramRunning("vdjprobe" + std::to_string(getpid()))) << "case counts";
  // An empty name is contained in every string, so it needs its own refusal.
  EXPECT_FALSE(IsProgramRunning(""));
  EXPECT_EQ(KillAll(path), 1);
}

TEST_F(Installation, OwnProcessNeverCounts) {
  const std::string path = root + "/bin/VdjSelf" + std::to_string(getpid());
  FakeApp(path);
  pid_t pid;
  char arg0[] = "x", arg1[] = "--self-check";
  char* argv[] = {arg0, arg1, nullptr};
  // The question must be asked from inside a process that bears the name, hence a child that
  // checks itself. An exit status of 2, when it cannot read its own path, fails the last check as
  // well.
  ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the program saw itself";
}

// Launch tests run the stand-in program as VirtualDJ; its name is made unique so that another
// VirtualDJ stand-in on the machine does not count (the closing "-" keeps a longer process id from
// holding this one's name).
class Launch : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    // For process 12 the name is VirtualDJ12-, which is not part of VirtualDJ123-. The base SetUp
    // runs first because root and state() are used here.
    state().process_name = "VirtualDJ" + std::to_string(getpid()) + "-";
    exe64 = root + "/Apps64/" + state().process_name;
    exe32 = root + "/Apps32/" + state().process_name;
  }
  void TearDown() override {
    KillAll(exe64);
    KillAll(exe32);
    Installation::TearDown();
  }
  // LaunchVirtualDJ with a step that counts the device-file writes.
  bool Start(std::string_view width) {
    return LaunchVirtualDJ(width, [this] { ++device_writes; });
  }
  std::string exe64, exe32;
  int device_writes = 0;
};

// Without an executable the user is told so rather than left pressing a button that never answers;
// on Linux, where VirtualDJ has no version, that it cannot run here.
TEST_F(Launch, NothingKnownSaysSo) {
#ifdef __linux__
  const char* why = "LangVDJNoVersionForThisSystem";
  EXPECT_FALSE(VirtualDJRunsOnThisSystem());
#else
  const char* why = "LangNoVDJExecutable";
#endif
  for (const char* width : {"64", "32"}) {
    ui::headless::Reset();
    // True does not mean that something was started: here it comes back with only a box shown.
    EXPECT_TRUE(Start(width));
    ASSERT_EQ(ui::headless::Boxes().size(), 1u) << width;
    EXPECT_EQ(ui::headless::Boxes()[0].text, text::LineBreaks(lang::Text(why)));
  }
  EXPECT_EQ(device_writes, 0);
  EXPECT_TRUE(platform::synth::SpokenTexts().empty());
}

TEST_F(Launch, SixtyFourBitStartWritesTheFilesAndWaits) {
  FakeApp(exe64);
  state().VDJExePath = exe64;
  const int64_t start = platform::clock::NowMs();
  EXPECT_TRUE(Start("32")) << "with one executable, both buttons start it";
  EXPECT_EQ(platform::synth::SpokenTexts(), std::vector<std::string>{lang::Text("LangStartingVDJ")});
  EXPECT_EQ(device_writes, 1);
  // Found at the first poll: 1000 ms announcement, 100 ms, one 500 ms poll.
  EXPECT_EQ(core::G().ConnectTimeMs, start + 1600);
  EXPECT_EQ(platform::clock::NowMs() - start, 6600) << "5000 ms for VirtualDJ to come to the front";
  EXPECT_TRUE(ui::headless::Boxes().empty());

  // Running now: nothing more happens.
  platform::synth::ClearRecording();
  EXPECT_TRUE(Start("64"));
  EXPECT_TRUE(platform::synth::SpokenTexts().empty());
  EXPECT_EQ(device_writes, 1);
}

TEST_F(Launch, ThirtyTwoBitStartRunsItsOwnExecutable) {
  FakeApp(exe32);
  Exe(exe64);  // not executable: starting it would fail
  state().VDJExePath = exe64;
  state().VDJ32ExePath = exe32;
  const int64_t start = platform::clock::NowMs();
  EXPECT_TRUE(Start("32"));
  EXPECT_EQ(platform::synth::SpokenTexts(), std::vector<std::string>{lang::Text("LangStartingVDJ32")});
  // One process at this path proves that the 32-bit file was the one started; it is ended here as
  // well.
  EXPECT_EQ(KillAll(exe32), 1);
  // The 32-bit start ends 500 ms after the connect time (1700 - 1200), without the 5000 ms that
  // follow a 64-bit start.
  EXPECT_EQ(core::G().ConnectTimeMs, start + 1200);
  EXPECT_EQ(platform::clock::NowMs() - start, 1700);
}

TEST_F(Launch, OnlyThirtyTwoBitStartsSilentlyForEitherButton) {
  FakeApp(exe32);
  state().VDJ32ExePath = exe32;
  EXPECT_TRUE(Start("64"));
  EXPECT_TRUE(platform::synth::SpokenTexts().empty());
  EXPECT_EQ(KillAll(exe32), 1);
}

TEST_F(Launch, NeverStartingEndsWithTheMessage) {
  Exe(exe64);  // present but not executable
  state().VDJExePath = exe64;
  state().VDJ32ExePath = exe32;
  Exe(exe32);
  const int64_t start = platform::clock::NowMs();
  EXPECT_FALSE(Start("64"));
  // Both paths are known, so the announcement names the width; with the 64-bit path alone the
  // general text was spoken.
  EXPECT_EQ(platform::synth::SpokenTexts(), std::vector<std::string>{lang::Text("LangStartingVDJ64")});
  EXPECT_EQ(platform::clock::NowMs() - start, 1000 + 100 + 15 * 500) << "exactly 15 polls";
  EXPECT_EQ(core::G().ConnectTimeMs, start + 1000) << "the time of the start stays";
  EXPECT_EQ(device_writes, 1) << "the device files are written even when the start fails";
  ASSERT_EQ(ui::headless::Boxes().size(), 1u);
  EXPECT_EQ(ui::headless::Boxes()[0].title, lang::Text("LangError"));
  EXPECT_EQ(ui::headless::Boxes()[0].text.find('^'), std::string::npos);
}

TEST_F(Installation, Report) {
  WriteAll(vdj + "/mid.dat", "ABCDE12345\n");
  core::G().LanguageID.Set("fr");
  std::string cwd = platform::paths::CurrentFolder();
  // The report shows the folder with a closing slash, which is added only if the path does not end
  // in one, as the root folder does.
  if (!cwd.ends_with('/')) cwd += '/';
  const std::string head = "Installation Information.\r\n\r\nPrograme Install folder: " + cwd +
                           "\r\nCurrent App Version: 220621\r\n";
  const std::string tail = "Current Language ID: fr\r\nMachine ID: ABCDE12345\r\n";

  // Nothing found: an empty install line and the "not found" lines.
  EXPECT_EQ(GetInstallationInfo(), head + "VDJ Install folder: \r\nVDJ Documents Folder: " + vdj +
                                       "\r\nNo 'settings.xml' file foumd.\r\nDevices Folder Not Found at " +
                                       vdj + "/Devices\r\nMappers Folder Not Found at " + vdj +
                                       "/Mappers\r\n" + tail + "Total VDJ Connection time: 0\r\n");

  // Both executables, the folders and the settings file.
  state().VDJExePath = "/A/VirtualDJ";
  state().VDJ32ExePath = "/B/VirtualDJ";
  // One byte is enough for settings.xml to count as found; the empty file further down does not.
  WriteAll(settings_path(), "x");
  fs::CreateFolder(vdj + "/Devices");
  fs::CreateFolder(vdj + "/Mappers");
  // Does not fit in 32 bits, so a narrower counter or conversion would show in the last line.
  core::G().TotalConnectedSeconds = 1234567890123;
  EXPECT_EQ(GetInstallationInfo(),
            head +
                "32 and 64 bit Versions of Virtual DJ found.\r\nVDJ 32bit Install Folder: /B/VirtualDJ\r\n"
                "VDJ 64bit Install folder: /A/VirtualDJ\r\nVDJ Documents Folder: " +
                vdj + "\r\nVDJ 'Settings.xml' found at: " + vdj +
                "/settings.xml\r\nDevices folder found: " + vdj + "/Devices\r\nMappers folder found: " + vdj +
                "/Mappers\r\n" + tail + "Total VDJ Connection time: 1234567890123\r\n");

  // An empty settings.xml, or files where the folders belong, count as missing.
  WriteAll(settings_path(), "");
  fs::DeleteTree(vdj + "/Devices");
  WriteAll(vdj + "/Devices", "x");
  std::string r = GetInstallationInfo();
  EXPECT_NE(r.find("\r\nNo 'settings.xml' file foumd.\r\n"), std::string::npos);
  EXPECT_NE(r.find("\r\nDevices Folder Not Found at " + vdj + "/Devices\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vc::vdj
