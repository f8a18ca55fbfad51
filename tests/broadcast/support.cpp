#include "support.h"

#include <fstream>
#include <sstream>

#include "base/hooks.h"
#include "broadcast/storage.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "ui/headless/headless.h"
#include "vdj/install.h"
#include "vdj/settings.h"

namespace vc::broadcast::testing {

std::string ReadAll(const std::string& path) {
  // A file that cannot be opened yields an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

std::string DefaultSettings() { return std::string(vdj::DefaultVDJSettingsTemplate()); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  // "a\r\nb\r\n" gives "a" and "b": the last line end starts no further empty line, but an empty
  // line in the middle is kept.
  for (char c : text) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

std::vector<std::string> ChangedLines(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = Lines(before), b = Lines(after);
  if (a.size() != b.size())
    return {"<line count " + std::to_string(a.size()) + " -> " + std::to_string(b.size()) + ">"};
  std::vector<std::string> out;
  // Lines are paired by index, so this is meaningful only once the counts agree; the result holds
  // the new texts, in the order of the text.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) out.push_back(b[i]);
  return out;
}

void BroadcastTest::SetUp() {
  ui::headless::Reset();
  ASSERT_FALSE(temp_.path().empty());
  vdj = temp_.path() + "/Documents/VirtualDJ";
  ASSERT_TRUE(platform::fs::CreateFolders(vdj));
  // The reset comes before the two paths are assigned, so they are set on fresh state.
  vdj::ResetState();
  vdj::state().documents = temp_.path() + "/Documents";
  vdj::state().VDJDocsPath = vdj;
  platform::clock::UseFakeClock(1000);
  platform::synth::UseRecordingEngine();
  speech::SetSpeechDefaults();
  // Cleared last, so that nothing recorded while the defaults were being set counts as spoken by a
  // test.
  platform::synth::ClearRecording();
  core::SetDebugLogHandler([](std::string_view, std::string_view) {});
}

void BroadcastTest::TearDown() {
  core::SetDebugLogHandler(nullptr);
  ui::headless::Reset();
  platform::clock::UseRealClock();
  vdj::ResetState();
}

}  // namespace vc::broadcast::testing
