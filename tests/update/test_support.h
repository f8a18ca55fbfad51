#pragma once
// Shared helpers of the update tests.
#include <vector>

#include "ui/ui.h"

namespace vc::update::test {

// Installs a fatal-exit handler that records the status and returns.
void RecordExits(std::vector<int>& into);

// Forgets the message boxes shown so far (headless backend) and queues the answers the next boxes
// get, in order.
void ResetBoxes(std::vector<ui::Answer> answers = {});

}  // namespace vc::update::test
