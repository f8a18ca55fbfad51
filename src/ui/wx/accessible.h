#pragma once
// wx has no portable call that names a control for screen readers: one small file per platform.
#include <string>

class wxWindow;

namespace vc::ui::wx {

// Gives the control its accessible name (what the screen reader says for it).
void SetAccessibleName(wxWindow* control, const std::string& name);

}  // namespace vc::ui::wx
