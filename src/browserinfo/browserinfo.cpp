#include "browserinfo/browserinfo.h"

namespace vc::browserinfo {
std::string EditBrowserTags(const std::string& tag_order) { return tag_order; }
}  // namespace vc::browserinfo
