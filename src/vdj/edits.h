#pragma once
// Named repairs of VirtualDJ's settings that start-up and the menus ask for.
#include <initializer_list>
#include <string>
#include <string_view>

#include "vdj/settings.h"

namespace vc::vdj {

// Reads settings.xml once (quietly), applies the edit called name (exact, case-sensitive) and
// writes the file only when the text changed. The keyboard-map edits "Controller" and
// "CustomController" ask the user first. Always returns "".
// A write that fails is reported to the user (ReportSettingsNotSaved); a file that cannot be read
// is left alone without a word.
std::string ChangeVDJSettings(std::string_view name);
// The edits called names, one after another on one read, written once.
std::string ChangeVDJSettings(std::initializer_list<std::string_view> names);
// The same, saying what happened (for a menu item that tells the user what it did).
SettingsEdit ApplyVDJSettingsEdits(std::initializer_list<std::string_view> names);

}  // namespace vc::vdj
