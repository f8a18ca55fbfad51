#pragma once
// What wx leaves to each platform: naming a control for screen readers, and the few places where
// the toolkit's own keyboard and focus rules differ from what the program's windows promise. One
// small file per platform.
#include <functional>
#include <string>

class wxWindow;
class wxDialog;

namespace vc::ui::wx {

// Gives the control its accessible name (what the screen reader says for it).
void SetAccessibleName(wxWindow* control, const std::string& name);

// A list selects no row by itself and keeps its selection when it takes the focus, and selects no
// row when the program changes its rows (while *program_fills is true); the user's moves and
// clicks and the program's own selections go through. From no selection, the first arrow key
// selects the row under the list's cursor (the first row at first), so no row is ever skipped.
void GuardListSelection(wxWindow* list, const bool* program_fills);

// Puts the list's cursor (the row a screen reader names and the keys move from) on its selected
// row, after the program selected one; nothing when none is selected.
void CursorToSelection(wxWindow* list);

// Tells the toolkit's accessible objects that a row's texts changed (wx's table only redraws it on
// GTK, and a screen reader would go on reading the old text).
void RowChanged(wxWindow* list, int row);

// Calls on_focus(true) when a part of control that takes the keyboard focus but that wx does not
// watch (a choice's button) gets it, and on_focus(false) when it loses it. A choice takes the focus
// while it is still empty too.
void WatchInnerFocus(wxWindow* control, std::function<void(bool)> on_focus);

// Puts the keyboard focus of control's window on control (on a choice's button, where GTK has it).
void GiveFocus(wxWindow* control);

// Whether the keyboard focus of control's window (active or not) is in control.
bool HoldsFocus(wxWindow* control);

// Whether the focus of frame's window is on a control that takes keys, not on the window itself or
// its panel (as when the focused control was disabled or destroyed).
bool FocusOnAControl(wxWindow* frame, wxWindow* panel);

// Lets a choice show an entry wider than its width on several lines instead of cutting it off; the
// height the choice then needs, or 0 where the platform cannot (the choice stays as it is).
int WrapChoiceText(wxWindow* choice, int text_width);

// Marks a child window (an editor, a picker) as a dialog for the window manager, before it is
// shown. A window manager gives the focus back to such a window when a box or window above it
// closes; a plain frame kept off the taskbar is passed over, and the focus would land on the main
// window first (announced, then taken away again).
void MarkAsDialog(wxWindow* frame);

// A key that reaches frame while no control of it has the focus (the focused one was disabled or
// destroyed) would be dropped, shortcuts included: it goes to the control focus_target() gives
// instead, which takes the focus.
void RouteStrayKeys(wxWindow* frame, std::function<wxWindow*()> focus_target);

// Ends a box shown with ShowModal as if it were dismissed, a native one (whose own loop ignores
// EndModal) too.
void EndBox(wxDialog* box);

}  // namespace vc::ui::wx
