/*
 * Looks a name up in a table that ends at a null name and lets the environment win over the
 * built-in value.
 */
#include "base/build_settings.h"

#include <cstdlib>

namespace vc::core {

std::string BuildSetting(std::string_view name) {
  for (const detail::BuildSettingEntry* e = detail::kBuildSettings; e->name; ++e) {
    if (name != e->name) continue;
    if (const char* env = std::getenv(e->name)) return env;
    return e->value;
  }
  return "";
}

}  // namespace vc::core
