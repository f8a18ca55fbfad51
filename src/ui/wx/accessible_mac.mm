// macOS: the control's NSView carries its accessibility label. Cocoa's lists select nothing by
// themselves and its pop-up buttons take the focus as themselves, so the other rules need nothing.
#import <AppKit/AppKit.h>
#include <wx/dialog.h>
#include <wx/window.h>

#include "ui/wx/accessible.h"

namespace vc::ui::wx {

void SetAccessibleName(wxWindow* control, const std::string& name) {
  if (!control || name.empty()) return;
  NSView* view = (NSView*)control->GetHandle();
  [view setAccessibilityLabel:[NSString stringWithUTF8String:name.c_str()]];
}

void GuardListSelection(wxWindow*, const bool*) {}
void CursorToSelection(wxWindow*) {}
void RowChanged(wxWindow*, int) {}
void WatchInnerFocus(wxWindow*, std::function<void(bool)>) {}

void GiveFocus(wxWindow* control) { control->SetFocus(); }

bool HoldsFocus(wxWindow* control) {
  for (wxWindow* f = wxWindow::FindFocus(); f; f = f->GetParent())
    if (f == control) return true;
  return false;
}

bool FocusOnAControl(wxWindow* frame, wxWindow* panel) {
  wxWindow* f = wxWindow::FindFocus();
  return f && f != frame && f != panel && wxGetTopLevelParent(f) == frame;
}

int WrapChoiceText(wxWindow*, int) { return 0; }
void MarkAsDialog(wxWindow*) {}

void RouteStrayKeys(wxWindow*, std::function<wxWindow*()>) {}

void EndBox(wxDialog* box) {
  if (!box) return;
  if (box->IsModal())
    box->EndModal(wxID_CANCEL);
  else
    [NSApp abortModal];  // a native alert runs its own modal session
}

}  // namespace vc::ui::wx
