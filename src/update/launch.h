#pragma once
// What the update check needs of the machine beyond files and HTTP.
#include <cstdint>
#include <string>
#include <vector>

namespace vc::update {

// Starts the program at its absolute path with these arguments (no shell) in working_folder,
// without waiting for it; true when it was started.
bool StartProgram(const std::string& path, const std::vector<std::string>& args,
                  const std::string& working_folder);
// The program that hands a file or an address to the user's default application.
std::string DesktopOpener();
// The running program's own executable.
std::string ExecutablePath();
// Seconds since 1970 counted in local time.
int64_t LocalNow();

}  // namespace vc::update
