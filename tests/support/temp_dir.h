#pragma once
// A fresh folder under $TMPDIR (else /tmp) for one test, removed with everything in it afterwards.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/fs.h"

namespace vc::test {

// A new folder named <prefix>XXXXXX under $TMPDIR (scripts/test gives each run its own) or /tmp;
// empty when it cannot be made.
inline std::string MakeTempFolder(const std::string& prefix) {
  const char* base = ::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

class TempDir {
 public:
  TempDir() : path_(MakeTempFolder("vc_test_")) {}
  ~TempDir() {
    if (!path_.empty()) platform::fs::DeleteTree(path_);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes an executable shell script (for tests that start real processes).
inline bool WriteScript(const std::string& path, const std::string& body) {
  return platform::fs::WriteFileAtomic(path, "#!/bin/sh\n" + body) && ::chmod(path.c_str(), 0755) == 0;
}

// Waits (for real: another process is at work) until path exists, at most timeout_ms.
inline bool WaitForFile(const std::string& path, int timeout_ms = 10000) {
  for (int waited = 0; waited < timeout_ms; waited += 10) {
    if (platform::fs::Exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return platform::fs::Exists(path);
}

}  // namespace vc::test
