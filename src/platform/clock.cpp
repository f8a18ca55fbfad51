/*
 * Times come from the steady clock or, once g_fake is set, from a shared atomic counter that Pause
 * advances instead of sleeping. MonotonicUs and LocalNowSeconds read the system clocks in either
 * mode.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace vc::platform::clock {
namespace {
std::atomic<bool> g_fake{false};
std::atomic<int64_t> g_fake_ms{0};
const auto g_start = std::chrono::steady_clock::now();
}  // namespace

int64_t NowMs() {
  if (g_fake.load()) return g_fake_ms.load();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start)
      .count();
}

void Pause(int64_t ms) {
  if (ms <= 0) return;
  if (g_fake.load()) {
    g_fake_ms.fetch_add(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t MonotonicUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t LocalNowSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // For a zone two hours ahead of UTC, tm_gmtoff is 7200, so the result is 7200 above the UTC
  // seconds.
  return static_cast<int64_t>(now) + local.tm_gmtoff;
}

void UseFakeClock(int64_t start_ms) {
  // Set before the flag, so a thread that sees the fake clock on also sees its start time.
  g_fake_ms.store(start_ms);
  g_fake.store(true);
}
void AdvanceFakeClock(int64_t ms) { g_fake_ms.fetch_add(ms); }
void UseRealClock() { g_fake.store(false); }
bool IsFake() { return g_fake.load(); }

}  // namespace vc::platform::clock
