#pragma once
// A temporary VirtualDJ folder, the fake clock, the headless boxes, the recording speech engine,
// and recorders for the debug log and the common exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/temp_dir.h"

namespace vc::vdj::testing {

// What the code under test logged, and the exits it asked for.
struct Recorder {
  std::vector<std::string> log;  // "action|text"
  std::vector<int> exits;
};
Recorder& recorder();

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& data);

// Each test gets Documents/VirtualDJ (with Languages) in a fresh temporary folder, the library's
// state pointing at it, and the fake clock.
class VdjTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  vc::test::TempDir temp_;
  std::string root;  // the temporary folder
  std::string docs;  // root/Documents
  std::string vdj;   // root/Documents/VirtualDJ
  std::string settings_path() const { return vdj + "/settings.xml"; }
  std::string settings() const { return ReadAll(settings_path()); }
};

}  // namespace vc::vdj::testing
