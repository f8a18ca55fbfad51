#pragma once
// Shared helpers of the update tests.
#include <string>
#include <vector>

#include "ui/ui.h"

namespace vc::update::test {

// A new empty folder under the system's temporary folder.
std::string MakeTempFolder(const std::string& tag);
// Installs a fatal-exit handler that records the status and returns.
void RecordExits(std::vector<int>& into);

struct Box {
  std::string title, text;
  ui::Buttons buttons;
};
// The message boxes shown since the last ResetBoxes, and the answers the next boxes get (in order;
// Ok/No once they run out).
const std::vector<Box>& Boxes();
void ResetBoxes(std::vector<ui::Answer> answers = {});

}  // namespace vc::update::test
