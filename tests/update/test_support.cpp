#include "test_support.h"

#include <stdlib.h>

#include "core/hooks.h"
#include "ui/headless/headless.h"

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

std::vector<Box> Boxes() {
  std::vector<Box> out;
  for (const auto& b : ui::headless::Boxes()) out.push_back({b.title, b.text, b.answer});
  return out;
}

void ResetBoxes(std::vector<ui::Answer> answers) {
  ui::headless::Reset();
  for (ui::Answer a : answers) ui::headless::QueueAnswer(a);
}

}  // namespace vc::update::test
