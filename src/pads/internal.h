#pragma once
// Helpers shared by the windows of this library.
#include <string>

namespace vc::pads::detail {

// VirtualDJ's Pads folder.
std::string PadsFolder();
// Spoken, then shown in an error box.
void ShowAndSay(const std::string& text);

}  // namespace vc::pads::detail
