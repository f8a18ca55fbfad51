// The dialog runner: one activation rule for lists, handlers by command and gadget, and the close
// protocol shared by every editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_fixture.h"
#include "ui/dialog.h"
#include "ui/headless/headless.h"
#include "ui/window.h"

namespace ui = vc::ui;
namespace hl = vc::ui::headless;

namespace {

using RunnerTest = ui::testing::HeadlessTest;

constexpr int kMain = 100, kWin = 300, kList = 301, kDone = 302, kField = 303;

void OpenMain() {
  ui::WindowSpec w;
  w.id = kMain;
  ASSERT_TRUE(ui::OpenWindow(w));
  ASSERT_TRUE(ui::CreateMenuBar(116, kMain));
  ui::MenuTitle("File");
  ui::MenuItem(13, "Collides with Return");
}

ui::DialogSpec Spec() {
  return {.window = {.id = kWin, .title = "Pick", .parent = kMain},
          .gadgets = {{.id = kList, .kind = ui::GadgetKind::ListView, .name = "Pick"},
                      {.id = kDone, .kind = ui::GadgetKind::Button, .text = "Done"},
                      {.id = kField, .kind = ui::GadgetKind::String, .name = "Field"}},
          .shortcuts = ui::StandardKeys()};
}

// Every way a user activates a row reaches the handler once, with the selected row.
TEST_F(RunnerTest, ReturnAndDoubleClickAreOneActivation) {
  struct Case {
    const char* name;
    void (*queue)();
  };
  const Case cases[] = {
      {"Return pressed", [] { hl::PressKey(ui::key::Return); }},
      {"Return shortcut", [] { hl::QueueKey(ui::cmd::kReturn); }},
      {"double-click", [] { hl::QueueGadget(kList, ui::GadgetEvent::DoubleClick); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hl::Reset();
    OpenMain();
    ui::Dialog d(Spec());
    ASSERT_TRUE(d.Open());
    for (const char* row : {"a", "b", "c"}) ui::AddGadgetItem(kList, -1, row);
    ui::SetActiveGadget(kList);
    std::vector<int> rows;
    int returns = 0;
    d.OnActivate(kList, [&](int row) {
      rows.push_back(row);
      return ui::Next::Stay;
    });
    d.OnCommand(ui::cmd::kReturn, [&] {
      ++returns;
      return ui::Next::Stay;
    });
    d.OnCommand(ui::cmd::kEscape, [] { return ui::Next::Close; });
    hl::QueueSet(kList, "b");
    c.queue();
    hl::QueueKey(ui::cmd::kEscape);
    d.Run();
    d.Finish();
    EXPECT_EQ(rows, std::vector<int>{1});
    EXPECT_EQ(returns, 0) << "the list's Return is not also the window's Return";
  }
}

TEST_F(RunnerTest, ReturnOnAButtonPressesItAndElsewhereIsTheCommand) {
  OpenMain();
  ui::Dialog d(Spec());
  ASSERT_TRUE(d.Open());
  std::vector<std::string> seen;
  d.OnClick(kDone, [&] {
    seen.push_back("done");
    return ui::Next::Close;
  });
  d.OnCommand(ui::cmd::kReturn, [&] {
    seen.push_back("return");
    return ui::Next::Stay;
  });
  ui::SetActiveGadget(kField);
  hl::QueueKey(ui::cmd::kReturn);
  hl::QueueGadget(kDone, ui::GadgetEvent::Focus);
  hl::QueueKey(ui::cmd::kReturn);
  d.Run();
  d.Finish();
  EXPECT_EQ(seen, (std::vector<std::string>{"return", "done"}));
  EXPECT_FALSE(ui::IsWindow(kWin));
}

// Focus, lost focus and the main window's commands (13 here) act on nothing.
TEST_F(RunnerTest, FocusAndOtherWindowsCommandsDoNothing) {
  OpenMain();
  ui::Dialog d(Spec());
  ASSERT_TRUE(d.Open());
  int acted = 0;
  auto count = [&] {
    ++acted;
    return ui::Next::Stay;
  };
  d.OnClick(kDone, count).OnCommand(ui::cmd::kReturn, count).OnActivate(kList, [&](int) { return count(); });
  hl::QueueGadget(kDone, ui::GadgetEvent::Focus);
  hl::QueueGadget(kDone, ui::GadgetEvent::LostFocus);
  hl::QueueMenu(13);
  hl::QueueClose(kWin);
  const ui::Event ended = d.Run();
  d.Finish();
  EXPECT_EQ(acted, 0);
  EXPECT_EQ(ended.type, ui::EventType::Close);
  EXPECT_FALSE(d.interrupted());
}

// The main window's close request inside a picker inside an editor ends both, handed back once.
TEST_F(RunnerTest, AnotherWindowsCloseRequestEndsEveryLoopAndIsHandedBackOnce) {
  OpenMain();
  ui::Dialog outer({.window = {.id = 400, .parent = kMain}, .shortcuts = ui::StandardKeys()});
  ASSERT_TRUE(outer.Open());
  bool picker_interrupted = false;
  outer.OnCommand(ui::cmd::kF1, [&] {
    ui::Dialog inner(Spec());
    EXPECT_TRUE(inner.Open());
    hl::QueueClose(kMain);
    const auto row = ui::PickRow(inner, kList, {"x", "y"});
    EXPECT_FALSE(row);
    picker_interrupted = inner.interrupted();
    return ui::Next::Stay;
  });
  hl::QueueKey(ui::cmd::kF1);
  outer.Run();
  outer.Finish();
  EXPECT_TRUE(picker_interrupted);
  EXPECT_TRUE(outer.interrupted());
  const ui::Event next = ui::WaitEvent(0);
  EXPECT_EQ(next.type, ui::EventType::Close);
  EXPECT_EQ(next.window, kMain);
  // Handed back once: the next wait has no second request (the headless backend's "no step left"
  // is a close of the active window, which is the main window; a time-out says nothing is queued).
  EXPECT_EQ(ui::WaitEvent(5).type, ui::EventType::Timeout);
}

TEST_F(RunnerTest, PickRowChoosesNothingUntilARowIsSelected) {
  OpenMain();
  {
    ui::Dialog d(Spec());
    ASSERT_TRUE(d.Open());
    hl::PressKey(ui::key::Return);  // no row selected yet: nothing chosen, the picker stays
    hl::QueueSet(kList, "y");
    hl::PressKey(ui::key::Return);
    EXPECT_EQ(ui::PickRow(d, kList, {"x", "y"}), 1);
  }
  {
    ui::Dialog d(Spec());
    ASSERT_TRUE(d.Open());
    hl::QueueGadget(kDone);
    EXPECT_EQ(ui::PickRow(d, kList, {"x", "y"}, {.preselect = 0, .done_button = kDone}), 0);
  }
  {
    ui::Dialog d(Spec());
    ASSERT_TRUE(d.Open());
    hl::QueueKey(ui::cmd::kEscape);
    EXPECT_FALSE(ui::PickRow(d, kList, {"x", "y"}, {.preselect = 1}));
    EXPECT_FALSE(d.interrupted());
  }
  EXPECT_EQ(ui::GetGadgetState(kList), -1);  // freed with its window
}

}  // namespace
