#pragma once
// Named repairs of VirtualDJ's settings that start-up and the menus ask for.
#include <string>
#include <string_view>

namespace vc::vdj {

// Reads settings.xml once (quietly), applies the edit called name (exact, case-sensitive) and
// writes the file only when the text changed. The keyboard-map edits "Controller" and
// "CustomController" ask the user first. Always returns "".
std::string ChangeVDJSettings(std::string_view name);

}  // namespace vc::vdj
