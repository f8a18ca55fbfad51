// SIGTERM and SIGINT as close requests. The handler only counts the signal and writes one byte
// to a pipe (both async-signal-safe); a small thread reads the pipe and wakes the backend's
// event wait, which then hands out the close request on the main thread.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "ui/backend.h"
#include "ui/headless/headless.h"
#include "ui/signals_internal.h"

namespace vc::ui {
namespace {

std::atomic<int> g_received{0};
int g_taken = 0;                     // main thread only
std::atomic<int> g_close_window{0};  // 0 until signals are delivered as events
int g_pipe[2] = {-1, -1};
std::thread g_watcher;
constexpr char kStopByte = 0;  // the signal handler writes 1

static_assert(std::atomic<int>::is_always_lock_free);

void OnSignal(int) {
  const int saved = errno;
  g_received.fetch_add(1, std::memory_order_relaxed);
  if (g_pipe[1] >= 0) {
    char b = 1;
    [[maybe_unused]] ssize_t n = write(g_pipe[1], &b, 1);
  }
  errno = saved;
}

void WatchPipe() {
  for (;;) {
    char buf[16];
    ssize_t n = read(g_pipe[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i)
      if (buf[i] == kStopByte) return;
    detail::CurrentBackend().Wake();
  }
}

// Runs at exit before the backends' destructors: the watcher must not wake a backend that is
// being destroyed.
void StopWatcher() {
  if (!g_watcher.joinable()) return;
  char b = kStopByte;
  while (write(g_pipe[1], &b, 1) < 0 && errno == EINTR) {
  }
  g_watcher.join();
}

}  // namespace

void InstallSignalHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (pipe(g_pipe) == 0) {
      fcntl(g_pipe[0], F_SETFD, FD_CLOEXEC);
      fcntl(g_pipe[1], F_SETFD, FD_CLOEXEC);
      fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
      // Built first, so that the exit handler registered below runs before its destructor.
      headless::Instance();
      g_watcher = std::thread(WatchPipe);
      std::atexit(StopWatcher);
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
  });
}

bool StartupInterrupted() { return g_received.load(std::memory_order_relaxed) > g_taken; }

void DeliverSignalsAsCloseOf(int window) {
  g_close_window.store(window, std::memory_order_relaxed);
  if (StartupInterrupted()) detail::CurrentBackend().Wake();
}

bool EndingBySignal() { return g_taken > 0 || detail::SignalClosePending(); }

bool detail::SignalClosePending() {
  return g_close_window.load(std::memory_order_relaxed) > 0 &&
         g_received.load(std::memory_order_relaxed) > g_taken;
}

std::optional<Event> detail::TakeSignalClose() {
  const int window = g_close_window.load(std::memory_order_relaxed);
  if (window <= 0 || g_received.load(std::memory_order_relaxed) <= g_taken) return std::nullopt;
  ++g_taken;
  Event ev;
  ev.type = EventType::Close;
  ev.window = window;
  return ev;
}

}  // namespace vc::ui
