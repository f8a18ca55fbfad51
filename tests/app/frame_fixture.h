#pragma once
// A temporary home with a VirtualDJ documents folder, the headless ui, the recording speech engine,
// the fake MIDI transport and the fake clock: the program's frame runs against it for real.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "app/program.h"
#include "base/hooks.h"
#include "core/globals.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/midi.h"
#include "platform/synth.h"
#include "ui/headless/headless.h"
#include "vdj/install.h"
#include "vdj/settings.h"

namespace vc::app::testing {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = tmp_.path();
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("XDG_RUNTIME_DIR", (home_ + "/run").c_str(), 1);
    setenv("XDG_STATE_HOME", (home_ + "/state").c_str(), 1);
    setenv("VOCENTRA_UI", "headless", 1);
    setenv("VOCENTRA_MIDI_API", "fake", 1);
    setenv("VOCENTRA_UPDATE_URL", "https://127.0.0.1:9/", 1);  // nothing listens there
    unsetenv("VOCENTRA_UI_SCRIPT");
    log_ = home_ + "/ui.log";
    setenv("VOCENTRA_UI_LOG", log_.c_str(), 1);
    platform::fs::CreateFolders(home_ + "/run");
    docs_ = home_ + "/Documents/VirtualDJ";
    platform::fs::CreateFolders(docs_ + "/Languages");
    WriteSettings(std::string(vdj::DefaultVDJSettingsTemplate()));
    core::ResetGlobals();
    vdj::ResetState();
    // A name of this test's own, so VirtualDJ stand-ins of tests running beside it do not count
    // (the closing "-" keeps a longer process id from holding this one's name).
    vdj_name_ = "VirtualDJ-" + std::to_string(getpid()) + "-";
    vdj::state().process_name = vdj_name_;
    ui::headless::Reset();
    ui::headless::SetLogFile(log_);
    platform::synth::UseRecordingEngine({"en", "en-us"});
    platform::midi::fake::RemoveAllSources();
    platform::clock::UseFakeClock(1000000);
  }
  void TearDown() override { platform::clock::UseRealClock(); }
  // Runs what MainProgram runs before the main window, without ending the process.
  static void Start() {
    char arg0[] = "vocentra";
    char* argv[] = {arg0, nullptr};
    ProgramStart(1, argv);
    StartUp();
  }
  // A running process under this test's VirtualDJ name (a copy of sleep); Stop it at the end.
  pid_t StartVirtualDJStandIn() {
    std::string exe = home_ + "/" + vdj_name_;
    EXPECT_TRUE(platform::fs::CopyFile("/bin/sleep", exe));
    chmod(exe.c_str(), 0755);
    pid_t pid = fork();
    if (pid == 0) {
      execl(exe.c_str(), exe.c_str(), "30", static_cast<char*>(nullptr));
      _exit(127);
    }
    usleep(100000);  // until the process shows in the process list
    return pid;
  }
  static void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  void WriteSettings(const std::string& text) {
    platform::fs::WriteFileAtomic(docs_ + "/settings.xml", text);
  }
  bool Spoken(const std::string& text) {
    for (const auto& t : platform::synth::SpokenTexts())
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  std::string LastBoxText() {
    const auto& boxes = ui::headless::Boxes();
    return boxes.empty() ? "" : boxes.back().text;
  }

  test::TempDir tmp_;
  std::string home_, docs_, log_, vdj_name_;
};

}  // namespace vc::app::testing
