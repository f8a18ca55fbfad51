// The well-known folders on Linux: the XDG folders and /proc.
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/fs.h"
#include "platform/paths.h"

namespace vc::platform::paths {

// Returns the first acceptable XDG_DOCUMENTS_DIR entry; a rejected one only moves the search to
// the next line, and a missing file ends at the default.
std::string Documents() {
  std::string home = Home();
  std::string config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    config = x;
  else
    config = home + "/.config";
  if (auto text = fs::ReadFile(config + "/user-dirs.dirs")) {
    // Lines look like XDG_DOCUMENTS_DIR="$HOME/Documents".
    size_t pos = 0;
    while (pos < text->size()) {
      size_t end = text->find('\n', pos);
      if (end == std::string::npos) end = text->size();
      std::string line = text->substr(pos, end - pos);
      // For a last line without a newline this lands past the end of the text, which ends the
      // loop.
      pos = end + 1;
      const std::string key = "XDG_DOCUMENTS_DIR=\"";
      if (line.rfind(key, 0) != 0) continue;
      size_t close = line.find('"', key.size());
      if (close == std::string::npos) continue;
      std::string value = line.substr(key.size(), close - key.size());
      // With home "/home/ann", "$HOME/Documents" becomes "/home/ann/Documents".
      if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
      while (value.size() > 1 && value.back() == '/') value.pop_back();
      // Relative values are passed over, and so is the home folder itself: "$HOME/" is trimmed to
      // it, and user-dirs files use that for a folder that is switched off.
      if (!value.empty() && value[0] == '/' && value != home) return value;
    }
  }
  return home + "/Documents";
}

std::string ExecutablePath() {
  std::vector<char> buf(PATH_MAX + 1);
  // readlink writes no terminating zero, so the text is built from the count n.
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  return n > 0 ? std::string(buf.data(), static_cast<size_t>(n)) : "";
}

std::string ProgramFolder() {
  const std::string exe = ExecutablePath();
  return exe.empty() ? CurrentFolder() : fs::Parent(exe);
}

std::string HomeStateFolder() { return Home() + "/.local/state/vocentra"; }

// An empty XDG_STATE_HOME counts as unset.
std::string StateFolder() {
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) return std::string(x) + "/vocentra";
  return Home() + "/.local/state/vocentra";
}

}  // namespace vc::platform::paths
