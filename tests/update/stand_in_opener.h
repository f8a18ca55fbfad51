#pragma once
// The desktop's opener replaced, for one test, by the stand-in program (VC_RECORD_ARGS) that
// writes what it was started with to a file: its folder comes first on the search path. The
// search path is given back when the stand-in is destroyed.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/fs.h"

namespace vc::update::test {

#ifdef __APPLE__
inline constexpr const char* kOpener = "open";
#else
inline constexpr const char* kOpener = "xdg-open";
#endif

class StandInOpener {
 public:
  StandInOpener() = default;
  StandInOpener(const StandInOpener&) = delete;
  StandInOpener& operator=(const StandInOpener&) = delete;
  ~StandInOpener() {
    if (!installed_) return;
    ::setenv("PATH", saved_path_.c_str(), 1);
    ::unsetenv("VC_RECORD_ARGS_TO");
  }
  // Puts the stand-in into bin_folder (which exists) as the opener; false when it could not.
  bool Install(const std::string& bin_folder, const std::string& record_file) {
    const std::string opener = bin_folder + "/" + kOpener;
    if (!platform::fs::CopyFile(VC_RECORD_ARGS, opener) || ::chmod(opener.c_str(), 0755) != 0) return false;
    if (!installed_) saved_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    installed_ = true;
    ::setenv("PATH", (bin_folder + ":" + saved_path_).c_str(), 1);
    ::setenv("VC_RECORD_ARGS_TO", record_file.c_str(), 1);
    return true;
  }

 private:
  bool installed_ = false;
  std::string saved_path_;
};

}  // namespace vc::update::test
