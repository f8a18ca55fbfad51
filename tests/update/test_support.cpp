/*
 * Routes fatal exits into the caller's vector, which must outlive the handler, and resets the
 * headless ui before queuing answers.
 */
#include "test_support.h"

#include "base/hooks.h"
#include "ui/headless/headless.h"

namespace vc::update::test {

void RecordExits(std::vector<int>& into) {
  into.clear();
  core::SetFatalExitHandler([&into](int status) { into.push_back(status); });
}

void ResetBoxes(std::vector<ui::Answer> answers) {
  ui::headless::Reset();
  for (ui::Answer a : answers) ui::headless::QueueAnswer(a);
}

}  // namespace vc::update::test
