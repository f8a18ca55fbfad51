// ui::post from a second thread: every piece of work arrives on the main thread, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "ui/headless/headless.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace {

// The fake clock is not used here: real threads are involved, and the waits must take real time.
TEST(PostThreads, ThousandStepsFromASecondThreadArriveInOrder) {
  vc::ui::headless::Reset();
  vc::platform::clock::UseRealClock();
  const auto main_id = std::this_thread::get_id();
  std::vector<int> seen;  // touched on the main thread only
  bool wrong_thread = false;
  std::thread producer([&] {
    for (int i = 0; i < 1000; ++i) {
      // The counter is captured by value because the loop has moved on by the time the work runs.
      vc::ui::post([&seen, &wrong_thread, main_id, i] {
        if (std::this_thread::get_id() != main_id) wrong_thread = true;
        seen.push_back(i);
      });
      if (i % 100 == 0) std::this_thread::yield();
    }
  });
  // Stops the loop below if a post gets lost, so the test fails instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (seen.size() < 1000 && std::chrono::steady_clock::now() < deadline) vc::ui::WaitEvent(4);
  producer.join();
  // After the join nothing more can be posted, so this last wait runs whatever is still queued.
  vc::ui::WaitEvent(0);
  ASSERT_EQ(seen.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[i], i);
  EXPECT_FALSE(wrong_thread);
}

TEST(PostThreads, APostRunsInsideAWaitWithoutWaitingForItsEnd) {
  vc::ui::headless::Reset();
  vc::platform::clock::UseRealClock();
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  // Stays empty if the work never ran, which the check below tells apart from a late run.
  std::optional<Clock::time_point> ran_at;
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    vc::ui::post([&] { ran_at = Clock::now(); });
  });
  vc::ui::Event ev = vc::ui::WaitEvent(1500);
  t.join();
  EXPECT_EQ(ev.type, vc::ui::EventType::Timeout);
  ASSERT_TRUE(ran_at.has_value());
  // The post comes after about 20 ms; running it only at the end of the wait would take about 1500
  // ms and fail this limit.
  EXPECT_LT(*ran_at - t0, std::chrono::milliseconds(1000));
  EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(1400));  // the wait still runs its course (ms clock)
}

}  // namespace
