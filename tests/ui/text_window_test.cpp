#include "ui/text_window.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "ui/headless/headless.h"
#include "ui/window.h"

namespace ui = vc::ui;
namespace hl = vc::ui::headless;

namespace {

using TextWindowTest = ui::testing::HeadlessTest;

// Each way to close it; the steps before the closing one must be dropped, not end the window.
TEST_F(TextWindowTest, ClosesOnReturnEscapeOkAndAnyCloseRequest) {
  const char* scripts[] = {
      "gadget 877 focus\nkey 13",            // Return
      "press-escape",                        // Escape (below, by key code)
      "gadget 877 doubleclick\ngadget 878",  // the OK button
      "close 100",                           // the main window's close request
  };
  for (const char* script : scripts) {
    hl::Reset();
    Open(100);
    ASSERT_TRUE(ui::CreateMenuBar(116, 100));
    ui::MenuTitle("File");
    ui::MenuItem(117, "Exit");
    hl::QueueMenu(117);  // a main-window command while the text window is open: dropped
    if (std::string(script) == "press-escape")
      hl::PressKey(ui::key::Escape);
    else
      ASSERT_TRUE(hl::LoadScriptText(script));
    hl::QueueMenu(117);  // must still be pending afterwards
    EXPECT_EQ(ui::ShowTextWindow("Change Log", "a", 100), 0);
    EXPECT_FALSE(ui::IsWindow(ui::kTextWindow)) << script;
    EXPECT_TRUE(ui::IsWindow(100)) << script;
    EXPECT_EQ(hl::PendingSteps(), 1u) << script;
  }
}

TEST_F(TextWindowTest, ShowsCaretAsLineBreakInAReadOnlyViewWithFocus) {
  Open(100);
  bool looked = false;  // the window is seen while it is open
  ui::post([&looked] {
    looked = true;
    EXPECT_EQ(ui::GetGadgetText(ui::kTextWindowView), "line one\r\nline two\r\nkept");
    EXPECT_EQ(ui::GetGadgetKind(ui::kTextWindowView), ui::GadgetKind::Editor);
    EXPECT_EQ(ui::GetActiveGadget(), ui::kTextWindowView);
    EXPECT_EQ(ui::GetWindowTitle(ui::kTextWindow), "Information");
    EXPECT_EQ(hl::WindowParent(ui::kTextWindow), 100);
    EXPECT_EQ(ui::GetGadgetText(ui::kTextWindowOk), "OK");
  });
  hl::QueueKey(27);
  ui::ShowTextWindow("Information", "line one^line two\r\nkept", 100);
  EXPECT_TRUE(looked);
  EXPECT_EQ(hl::PendingSteps(), 0u);
}

}  // namespace
