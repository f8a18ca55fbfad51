#include "update/help.h"

namespace vc::update {
void VDJKeyboardHelpHTML(const std::string&) {}
void OpenAboutWindow(int) {}
}  // namespace vc::update
