#pragma once
// Help pages, support links and the About window. Not built yet: each entry returns at once.
#include <string>

namespace vc::update {
void VDJKeyboardHelpHTML(const std::string& page);
void OpenAboutWindow(int parent_window);
}  // namespace vc::update
