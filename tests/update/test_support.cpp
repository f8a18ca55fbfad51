#include "test_support.h"

#include <stdlib.h>

#include "core/hooks.h"

namespace vc::update::test {

std::string MakeTempFolder(const std::string& tag) {
  std::string pattern = "/tmp/vc-update-" + tag + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) return "";
  return pattern;
}

void RecordExits(std::vector<int>& into) {
  into.clear();
  core::SetFatalExitHandler([&into](int status) { into.push_back(status); });
}

}  // namespace vc::update::test
