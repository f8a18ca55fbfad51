#pragma once
// What wx leaves to each platform: naming a control for screen readers, and the few places where
// the toolkit's own keyboard and focus rules differ from what the program's windows promise. One
// small file per platform.
#include <functional>
#include <string>

class wxWindow;

namespace vc::ui::wx {

// Gives the control its accessible name (what the screen reader says for it).
void SetAccessibleName(wxWindow* control, const std::string& name);

// A list selects no row by itself: only the user's moves (keys, mouse) and the program's own
// selections (while *program_selects is true) change its selection. From no selection, an arrow key
// selects the row the list's cursor is on (the first row at first) instead of the one after it.
void GuardListSelection(wxWindow* list, const bool* program_selects);

// Calls on_focus(true) when a part of control that takes the keyboard focus but that wx does not
// watch (a choice's button) gets it, and on_focus(false) when it loses it.
void WatchInnerFocus(wxWindow* control, std::function<void(bool)> on_focus);

// Whether the keyboard focus of control's window (active or not) is in control.
bool HoldsFocus(wxWindow* control);

// Whether the focus of frame's window is on a control that takes keys, not on the window itself or
// its panel (as when the focused control was disabled or destroyed).
bool FocusOnAControl(wxWindow* frame, wxWindow* panel);

// A key that reaches frame while no control of it has the focus (the focused one was disabled or
// destroyed) would be dropped, shortcuts included: it goes to the control focus_target() gives
// instead, which takes the focus.
void RouteStrayKeys(wxWindow* frame, std::function<wxWindow*()> focus_target);

}  // namespace vc::ui::wx
