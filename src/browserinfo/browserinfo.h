#pragma once
// The editor of the announced browser track items. Not built yet: it returns the order unchanged.
#include <string>

namespace vc::browserinfo {
std::string EditBrowserTags(const std::string& tag_order);
}  // namespace vc::browserinfo
