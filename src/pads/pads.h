#pragma once
// Pad pages: the custom pad page editor, the pad page manager and the quick-select editor.
// The editors are not built yet: each entry returns at once without a window.
#include <string>

namespace vc::pads {

void EditCustomPadPage();
// mode "manage" or "select"; returns the chosen page in "select" mode ("" for none).
std::string OpenPadPagesPanel(int flag, const std::string& mode, int parent_window);
void EditQuickSelectPadPages();

}  // namespace vc::pads
