/*
 * Keeps one process-wide handler for the debug log and one for the fatal exit, both behind one
 * mutex, plus an atomic flag that callers set and read themselves.
 */
#include "base/hooks.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace vc::core {
namespace {
std::mutex g_mutex;
DebugLogHandler g_debug;
FatalExitHandler g_fatal;
std::atomic<bool> g_fatal_in_progress{false};
}  // namespace

void DebugLog(std::string_view action, std::string_view text) {
  // The handler is copied under the lock and called after its release, so a handler may itself log
  // or install another handler without deadlocking.
  DebugLogHandler h;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    h = g_debug;
  }
  if (h) h(action, text);
}

void SetDebugLogHandler(DebugLogHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_debug = std::move(handler);
}

void FatalExit(int status) {
  FatalExitHandler h;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    h = g_fatal;
  }
  if (h) {
    h(status);
    return;
  }
  std::exit(status);
}

void SetFatalExitHandler(FatalExitHandler handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_fatal = std::move(handler);
}

bool FatalExitInProgress() { return g_fatal_in_progress.load(); }
void SetFatalExitInProgress(bool on) { g_fatal_in_progress.store(on); }

}  // namespace vc::core
