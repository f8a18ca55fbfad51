#pragma once
// Values built into the program (cmake/Settings.cmake). An environment variable of the same name
// overrides the built-in value, so tests can point the program elsewhere.
#include <string>
#include <string_view>

namespace vc::core {

// The value of the named setting; "" when the name is unknown.
std::string BuildSetting(std::string_view name);

namespace detail {
struct BuildSettingEntry {
  const char* name;
  const char* value;
};
extern const BuildSettingEntry kBuildSettings[];
}  // namespace detail
}  // namespace vc::core
