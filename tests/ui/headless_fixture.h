#pragma once
// A fresh headless backend on the fake clock for each test, and short ways to build a window or a
// gadget in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "ui/headless/headless.h"
#include "ui/window.h"

namespace vc::ui::testing {

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    platform::clock::UseFakeClock(1000);
  }
  void TearDown() override {
    headless::Reset();
    platform::clock::UseRealClock();
  }
  // Titled "W<id>".
  static void Open(int id, int parent = 0) {
    WindowSpec w;
    w.id = id;
    w.title = "W" + std::to_string(id);
    w.parent = parent;
    ASSERT_TRUE(OpenWindow(w));
  }
  // A slider ranges over 0..20.
  static void Gadget(int id, int window, GadgetKind kind, std::string text = "",
                     std::vector<Column> columns = {}) {
    GadgetSpec g;
    g.id = id;
    g.window = window;
    g.kind = kind;
    g.text = std::move(text);
    g.columns = std::move(columns);
    g.min = 0;
    g.max = 20;
    ASSERT_TRUE(CreateGadget(g));
  }
};

}  // namespace vc::ui::testing
