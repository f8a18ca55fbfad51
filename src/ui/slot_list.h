#pragma once
// One editor for a row of numbered slots that each hold one name (the quick-select pad pages and
// sampler banks): what differs between its windows is data, the chooser a function.
//
// The list shows the slot's position (1 to n) and its value; no row is selected at opening. Return,
// or the list's activation, opens the chooser whatever the selection (the chooser is the way to
// see what can be chosen); a non-empty choice goes to the selected slot, which stays selected, and
// nothing changes without a selected row. F1 shows the help text. Escape or a close request ends
// the editor; another window's request is handed back.
#include <functional>
#include <string>
#include <vector>

#include "ui/window.h"

namespace vc::ui {

struct SlotListSpec {
  WindowSpec window;  // its parent is the window activated again at the end
  int hint = 0;       // the text across the top
  int list = 0;
  std::string hint_text;
  std::vector<Column> columns;  // the position's, then the value's
  std::string help_title, help_text;
  int help_parent = 0;  // the window the help opens over, 0 for none
};

// Runs the editor over values; returns them as the user left them.
std::vector<std::string> EditSlotList(const SlotListSpec& spec, std::vector<std::string> values,
                                      const std::function<std::string(int window)>& choose);

}  // namespace vc::ui
