/*
 * Brings the process-wide state the tests share to a known point before each test and takes the
 * handlers and the fake clock away afterwards. The debug log and exit handlers write into a single
 * recorder, which SetUp replaces with a fresh one first, so a test reads its own entries. ReadAll
 * and WriteAll work in binary, so CR LF and LF reach the comparisons as they are on disk.
 */
#include "support.h"

#include <fstream>
#include <sstream>

#include "base/hooks.h"
#include "core/globals.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "ui/headless/headless.h"
#include "vdj/install.h"

namespace vc::vdj::testing {

Recorder& recorder() {
  static Recorder r;
  return r;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

void VdjTest::SetUp() {
  recorder() = Recorder{};
  ui::headless::Reset();
  // A failed ASSERT here makes gtest skip the test body, but TearDown still runs.
  ASSERT_FALSE(temp_.path().empty());
  root = temp_.path();
  docs = root + "/Documents";
  vdj = docs + "/VirtualDJ";
  ASSERT_TRUE(platform::fs::CreateFolders(vdj + "/Languages"));
  ResetState();
  state().documents = docs;
  state().system_root = root;
  state().user_applications = root + "/home/Applications/";
  state().VDJDocsPath = vdj;
  platform::clock::UseFakeClock(1000);
  core::ResetGlobals();
  platform::synth::UseRecordingEngine();
  speech::SetSpeechDefaults();
  ASSERT_TRUE(speech::InitSpeech());
  // Cleared after InitSpeech, so that whatever the engine recorded while starting is not taken for
  // the test's own speech.
  platform::synth::ClearRecording();
  core::SetFatalExitInProgress(false);
  core::SetDebugLogHandler([](std::string_view action, std::string_view text) {
    recorder().log.push_back(std::string(action) + "|" + std::string(text));
  });
  core::SetFatalExitHandler([](int status) { recorder().exits.push_back(status); });
}

void VdjTest::TearDown() {
  core::SetDebugLogHandler(nullptr);
  core::SetFatalExitHandler(nullptr);
  core::SetFatalExitInProgress(false);
  platform::clock::UseRealClock();
  ResetState();
}

}  // namespace vc::vdj::testing
