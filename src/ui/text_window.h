#pragma once
// A long text in a modal window of its own.
#include <string_view>

namespace vc::ui {

// Shows text ("^" becomes a line break) in window 876 (text view 877, OK button 878), titled
// title, 800 x 600, without a close box, attached to parent_window (0 for none). Returns 0 when
// the window was closed: by Return (event 13), Escape (27), its OK button, or a close request of
// any window (another window's is handed back). While it is open the other windows' commands and
// gadget events are dropped; the parent is brought to the front when it closes.
int ShowTextWindow(std::string_view title, std::string_view text, int parent_window);

inline constexpr int kTextWindow = 876;
inline constexpr int kTextWindowView = 877;
inline constexpr int kTextWindowOk = 878;

}  // namespace vc::ui
