#pragma once
// Process look-up and start by path, for this library's own use.
#include <string>
#include <vector>

namespace vc::vdj::detail {

// Executable paths of the running processes other than this one ("" for those that cannot be
// read).
std::vector<std::string> OtherProcessPaths();
// Starts the executable at an absolute path with no arguments, without a shell or a search of
// PATH, and does not wait for it. False when it could not be started.
bool StartProgram(const std::string& path);

}  // namespace vc::vdj::detail
