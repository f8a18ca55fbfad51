#include "vdj/options.h"

namespace vc::vdj {
void OpenSettingsPanel() {}
}  // namespace vc::vdj
