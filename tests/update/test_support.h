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
  std::string answer;  // "ok", "yes", "no", "cancel"
};
// The message boxes shown since the last ResetBoxes (headless backend), and the answers the next
// boxes get, in order.
std::vector<Box> Boxes();
void ResetBoxes(std::vector<ui::Answer> answers = {});

}  // namespace vc::update::test
