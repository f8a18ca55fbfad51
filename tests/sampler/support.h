#pragma once
// A temporary VirtualDJ folder with its Sampler folder, English in force and the sampler's state
// reset; helpers to lay out banks and to see everything a test left on disk.
#include <string>
#include <vector>

#include "../vdj/support.h"

namespace vc::sampler::testing {

using vdj::testing::ReadAll;
using vdj::testing::WriteAll;

class SamplerTest : public vdj::testing::VdjTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string sampler;  // vdj + "/Sampler/"
  // Writes data to Sampler/relative, creating its folders.
  void Put(const std::string& relative, const std::string& data) const;
  std::string Get(const std::string& relative) const { return ReadAll(sampler + relative); }
  // Every path under root (links shown as "path -> target"), sorted.
  std::vector<std::string> Tree() const;
  // The message box texts shown since the test began.
  static std::vector<std::string> BoxTexts();
  static bool BoxShown(const std::string& part);
  static bool Spoke(const std::string& text);
  // The rows a list was filled with, one fill per clearing, from the headless ui's log.
  std::vector<std::vector<std::string>> LoggedFills(int gadget) const;
  // Whether the window was given this title (at its opening or later).
  bool LoggedTitle(int window, const std::string& title) const;
  std::string ui_log;
};

// The bytes of tests/sampler/fixtures/<name>.
std::string Fixture(const std::string& name);

}  // namespace vc::sampler::testing
