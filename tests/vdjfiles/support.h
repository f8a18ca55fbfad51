#pragma once
// A temporary VirtualDJ folder with a settings.xml, the command table, the default quick-select
// slots and English in force; helpers to read what was written.
#include <string>

#include "../vdj/support.h"

namespace vc::vdjfiles::testing {

using vdj::testing::ReadAll;
using vdj::testing::recorder;
using vdj::testing::WriteAll;

// A small command table in the built-in table's form: twelve commands, one of them using a loop
// word of the mapper.
std::string SmallCommandTable();

// settings.xml text with the given skin.
std::string SettingsWithSkin(const std::string& skin);

class VdjFilesTest : public vdj::testing::VdjTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Mappers(const std::string& name) const { return vdj + "/Mappers/" + name; }
  std::string Custom() const { return Mappers("KEYBOARD - CustomAccessKeys.xml"); }
};

// The bytes of data/vdjfiles/<path>.
std::string Shipped(const std::string& path);

}  // namespace vc::vdjfiles::testing
