// The numbered-slot editor shared by the quick-select windows: the chooser opens however the user
// activates, its choice lands on the selected slot only, and the editor gets the focus back.
#include "ui/slot_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "headless_fixture.h"
#include "ui/dialog.h"
#include "ui/headless/headless.h"
#include "ui/text_window.h"
#include "ui/window.h"

namespace ui = vc::ui;
namespace hl = vc::ui::headless;

namespace {

using SlotListTest = ui::testing::HeadlessTest;

constexpr int kMain = 100, kWin = 421, kHint = 422, kList = 423, kMainList = 101;
constexpr int kChooser = 562, kChooserList = 563;

ui::SlotListSpec Spec(int help_parent) {
  return {.window = {.id = kWin, .title = "Slots", .width = 600, .height = 400, .parent = kMain},
          .hint = kHint,
          .list = kList,
          .hint_text = "Press F1",
          .columns = {{"Key", 60}, {"Value", 500}},
          .help_title = "Help",
          .help_text = "help^text",
          .help_parent = help_parent};
}

void OpenMain() {
  ASSERT_TRUE(ui::OpenWindow({.id = kMain, .title = "Main"}));
  ASSERT_TRUE(ui::CreateGadget({.id = kMainList, .window = kMain, .kind = ui::GadgetKind::ListView}));
}

// A chooser of its own window over the editor, as the real ones are. Like the toolkit may, it
// leaves the focus elsewhere when it closes (on the main window's list).
struct Chooser {
  std::string answer;
  int opened = 0;
  int parent = -1;
  std::vector<std::pair<int, int>> found;  // active window and focused gadget at each opening
  std::string operator()(int window) {
    ++opened;
    parent = window;
    found.emplace_back(ui::ActiveWindow(), ui::GetActiveGadget());
    std::optional<int> row;
    {
      ui::Dialog d({.window = {.id = kChooser, .parent = window},
                    .gadgets = {{.id = kChooserList, .kind = ui::GadgetKind::ListView}},
                    .shortcuts = ui::StandardKeys()});
      if (!d.Open()) return "";
      row = ui::PickRow(d, kChooserList, {answer});
    }
    ui::ActivateWindow(kMain);
    ui::SetActiveGadget(kMainList);
    return row ? answer : "";
  }
};

TEST_F(SlotListTest, EveryActivationOpensTheChooserAndItsChoiceGoesToTheSelectedRowOnly) {
  struct Case {
    const char* name;
    const char* select;  // row to select first ("" none)
    void (*activate)();
    bool choose;  // the chooser's row is picked (else Escape)
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"Return on row 2", "2", [] { hl::PressKey(ui::key::Return); }, true, {"a", "new", "c"}},
      {"Return shortcut", "3", [] { hl::QueueKey(ui::cmd::kReturn); }, true, {"a", "b", "new"}},
      {"double-click",
       "1",
       [] { hl::QueueGadget(kList, ui::GadgetEvent::DoubleClick); },
       true,
       {"new", "b", "c"}},
      {"no row selected", "", [] { hl::PressKey(ui::key::Return); }, true, {"a", "b", "c"}},
      {"chooser left", "2", [] { hl::PressKey(ui::key::Return); }, false, {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hl::Reset();
    OpenMain();
    Chooser chooser{.answer = "new"};
    if (*c.select) hl::QueueSet(kList, c.select);
    c.activate();
    if (c.choose) {
      hl::QueueSet(kChooserList, "new");
      hl::PressKey(ui::key::Return);
    } else {
      hl::QueueKey(ui::cmd::kEscape);
    }
    hl::PressKey(ui::key::Return);  // again: the editor has the focus back
    hl::QueueKey(ui::cmd::kEscape);
    hl::PressKey(ui::key::Escape);  // the editor's own Escape: it is the active window again
    const auto values = ui::EditSlotList(Spec(kWin), {"a", "b", "c"}, std::ref(chooser));
    EXPECT_EQ(values, c.expected);
    EXPECT_EQ(chooser.opened, 2);
    EXPECT_EQ(chooser.parent, kWin);
    const std::pair<int, int> on_the_list{kWin, kList};
    EXPECT_EQ(chooser.found, (std::vector<std::pair<int, int>>{on_the_list, on_the_list}));
    EXPECT_EQ(hl::PendingSteps(), 0u);
    EXPECT_FALSE(ui::IsWindow(kWin));
    EXPECT_EQ(ui::ActiveWindow(), kMain);
    EXPECT_EQ(ui::WaitEvent(5).type, ui::EventType::Timeout) << "no close request left behind";
  }
}

TEST_F(SlotListTest, NoRowIsSelectedAtOpeningAndTheRowsAreNumbered) {
  OpenMain();
  std::vector<std::string> rows;
  int selected = -2;
  ui::post([&] {
    for (int i = 0; i < ui::CountGadgetItems(kList); ++i) rows.push_back(ui::GetGadgetItemText(kList, i));
    selected = ui::GetGadgetState(kList);
  });
  hl::QueueKey(ui::cmd::kEscape);
  std::vector<std::string> ten(10, "x");
  ten[9] = "last";
  Chooser chooser;
  EXPECT_EQ(ui::EditSlotList(Spec(kWin), ten, std::ref(chooser)), ten);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], "1\nx");
  EXPECT_EQ(rows[9], "10\nlast");
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(chooser.opened, 0);
}

// The main window's close request inside the chooser ends the editor with the values it had,
// handed back once.
TEST_F(SlotListTest, CloseRequestInsideTheChooserEndsTheEditor) {
  OpenMain();
  Chooser chooser{.answer = "new"};
  hl::QueueSet(kList, "1");
  hl::PressKey(ui::key::Return);
  hl::QueueClose(kMain);
  const auto values = ui::EditSlotList(Spec(kWin), {"a", "b"}, std::ref(chooser));
  EXPECT_EQ(values, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(ui::IsWindow(kWin));
  EXPECT_FALSE(ui::IsWindow(kChooser));
  const ui::Event next = ui::WaitEvent(0);
  EXPECT_EQ(next.type, ui::EventType::Close);
  EXPECT_EQ(next.window, kMain);
  EXPECT_EQ(ui::WaitEvent(5).type, ui::EventType::Timeout);
}

}  // namespace
