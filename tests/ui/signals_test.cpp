// SIGTERM during start-up sets a flag; once the loop runs, a signal is a close request.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/clock.h"
#include "ui/headless/headless.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace {

TEST(Signals, StartupFlagThenCloseRequestsOfTheMainWindow) {
  vc::ui::headless::Reset();
  vc::platform::clock::UseRealClock();
  vc::ui::InstallSignalHandlers();
  EXPECT_FALSE(vc::ui::StartupInterrupted());
  ASSERT_EQ(raise(SIGTERM), 0);  // the process goes on
  EXPECT_TRUE(vc::ui::StartupInterrupted());

  vc::ui::WindowSpec w;
  w.id = 100;
  vc::ui::OpenWindow(w);
  vc::ui::WindowSpec child;
  child.id = 876;
  child.parent = 100;
  vc::ui::OpenWindow(child);
  vc::ui::headless::QueueWait(60000);  // nothing else would come
  vc::ui::DeliverSignalsAsCloseOf(100);
  vc::ui::Event ev = vc::ui::WaitEvent(10000);  // the signal from start-up
  EXPECT_EQ(ev.type, vc::ui::EventType::Close);
  EXPECT_EQ(ev.window, 100);
  EXPECT_FALSE(vc::ui::StartupInterrupted());

  ASSERT_EQ(raise(SIGINT), 0);
  ev = vc::ui::WaitEvent(10000);  // woken by the signal, well before the time-out
  EXPECT_EQ(ev.type, vc::ui::EventType::Close);
  EXPECT_EQ(ev.window, 100);
  EXPECT_EQ(vc::ui::WaitEvent(0).type, vc::ui::EventType::Timeout);  // one close per signal
  vc::ui::headless::Reset();
}

}  // namespace
