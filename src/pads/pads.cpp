#include "pads/pads.h"

namespace vc::pads {

void EditCustomPadPage() {}
std::string OpenPadPagesPanel(int, const std::string&, int) { return ""; }
void EditQuickSelectPadPages() {}

}  // namespace vc::pads
