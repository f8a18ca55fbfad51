// macOS: the control's NSView carries its accessibility label.
#import <AppKit/AppKit.h>
#include <wx/window.h>

#include "ui/wx/accessible.h"

namespace vc::ui::wx {

void SetAccessibleName(wxWindow* control, const std::string& name) {
  if (!control || name.empty()) return;
  NSView* view = (NSView*)control->GetHandle();
  [view setAccessibilityLabel:[NSString stringWithUTF8String:name.c_str()]];
}

}  // namespace vc::ui::wx
