// The well-known folders that POSIX gives alike on Linux and macOS.
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/fs.h"
#include "platform/paths.h"

namespace vc::platform::paths {

std::string Home() {
  // An empty HOME counts as unset, so the result is never an empty text.
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string CurrentFolder() {
  std::vector<char> buf(PATH_MAX + 1);
  // getcwd fails, for instance, when the current folder was deleted; "." still works as a relative
  // path.
  if (!::getcwd(buf.data(), buf.size())) return ".";
  return buf.data();
}

bool SetCurrentFolder(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string detail::BundleProgramFolder(const std::string& executable) {
  const std::string macos = fs::Parent(executable);
  const std::string contents = fs::Parent(macos);
  const std::string bundle = fs::BaseName(fs::Parent(contents));
  // All three levels must match, so a plain "/opt/MacOS/tool" keeps "/opt/MacOS". The size test
  // asks for a name before ".app" and keeps size() - 4 from wrapping round.
  const bool in_bundle = fs::BaseName(macos) == "MacOS" && fs::BaseName(contents) == "Contents" &&
                         bundle.size() > 4 && bundle.compare(bundle.size() - 4, 4, ".app") == 0;
  return in_bundle ? contents : macos;
}

}  // namespace vc::platform::paths
