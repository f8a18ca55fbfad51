#pragma once
// A temporary VirtualDJ folder with the fake clock, the headless ui, the recording speech engine
// and fresh broadcast lists for each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "broadcast/storage.h"

namespace vc::broadcast::testing {

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& data);
// VirtualDJ's default settings.xml (CR LF).
std::string DefaultSettings();
// The lines of a text, line ends dropped.
std::vector<std::string> Lines(const std::string& text);
// The lines of after that differ from before's, when both have the same number of lines; a
// marker line when they do not.
std::vector<std::string> ChangedLines(const std::string& before, const std::string& after);

class BroadcastTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void WriteSettings(const std::string& text) { WriteAll(settings_path(), text); }
  std::string Settings() const { return ReadAll(settings_path()); }
  std::string settings_path() const { return vdj + "/settings.xml"; }

  vc::test::TempDir temp_;
  BroadcastState lists;  // what the window would own
  std::string vdj;       // <temp>/Documents/VirtualDJ
};

}  // namespace vc::broadcast::testing
