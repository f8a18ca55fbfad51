#pragma once
// A temporary VirtualDJ folder with a Pads folder and a settings.xml, English in force, the main
// window (100) open in the headless ui, and helpers for the pad page tests.
#include <string>

#include "../vdj/support.h"

namespace vc::pads::testing {

using vdj::testing::ReadAll;
using vdj::testing::WriteAll;

class PadsTest : public vdj::testing::VdjTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Pads(const std::string& name = "") const {
    return vdj + "/Pads" + (name.empty() ? "" : "/" + name);
  }
  std::string Custom() const { return Pads("custom.xml"); }
  // Whether the window was opened since the test began (with that title and parent when given).
  bool Opened(int window, const std::string& title = "", int parent = -1) const;
  std::string ui_log;  // what the headless ui logged
};

// The shared fixtures' file, "" when the folder is absent (the caller skips).
std::string SharedFixture(const std::string& path);
// Whether some text handed to the synthesizer equals text.
bool Said(const std::string& text);
// Whether a box showed text.
bool Shown(const std::string& text);
// text with its first occurrence of from replaced (the test fails when there is none).
std::string ReplacedOnce(const std::string& text, const std::string& from, const std::string& to);
// Whether libxml2 reads text as well-formed XML.
bool WellFormed(const std::string& text);
// The file's inode: a changed one tells that the file was written anew.
unsigned long Inode(const std::string& path);

}  // namespace vc::pads::testing
