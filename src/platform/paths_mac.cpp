// The well-known folders on macOS.
#include <limits.h>
#include <mach-o/dyld.h>
#include <stdint.h>
#include <stdlib.h>

#include <vector>

#include "platform/paths.h"

namespace vc::platform::paths {

std::string Documents() { return Home() + "/Documents"; }

std::string ExecutablePath() {
  uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);  // asks for the size it needs
  std::vector<char> buf(size + 1);
  if (_NSGetExecutablePath(buf.data(), &size) != 0) return "";
  // The path it gives may hold links and "..": the folder is looked up by its real name.
  std::vector<char> real(PATH_MAX + 1);
  if (!::realpath(buf.data(), real.data())) return buf.data();
  return real.data();
}

std::string ProgramFolder() {
  const std::string exe = ExecutablePath();
  return exe.empty() ? CurrentFolder() : detail::BundleProgramFolder(exe);
}

std::string HomeStateFolder() { return Home() + "/Library/Application Support/Vocentra"; }

std::string StateFolder() { return HomeStateFolder(); }

}  // namespace vc::platform::paths
