// The rules every dialog loop follows: only its own window's commands, and a close request of
// another window handed back so one request ends every loop up to its owner.
#include <gtest/gtest.h>

#include <sstream>

#include "../support/temp_dir.h"
#include "headless_fixture.h"
#include "platform/fs.h"
#include "ui/headless/headless.h"
#include "ui/text_window.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace ui = vc::ui;
namespace hl = vc::ui::headless;

namespace {

using DialogTest = ui::testing::HeadlessTest;

// A main window whose Exit (117) has the number of a dialog's Shift+Up.
void OpenMain() {
  ui::WindowSpec w;
  w.id = 100;
  ASSERT_TRUE(ui::OpenWindow(w));
  ASSERT_TRUE(ui::CreateMenuBar(116, 100));
  ui::MenuTitle("File");
  ui::MenuItem(117, "Exit");
}

// A dialog loop as the editors write it; returns the commands it acted on.
std::vector<int> RunDialog(int window, ui::Event* ended = nullptr) {
  ui::WindowSpec w;
  w.id = window;
  w.parent = 100;
  EXPECT_TRUE(ui::OpenWindow(w));
  ui::AddShortcut(window, ui::key::Up, ui::kShift, 117);
  ui::AddShortcut(window, ui::key::Escape, ui::kNone, 27);
  std::vector<int> acted;
  ui::Event ev;
  for (;;) {
    ev = ui::WaitDialogEvent(window, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) break;
    if (ev.type == ui::EventType::Menu && ev.id == 27) break;
    if (ev.type == ui::EventType::Menu) acted.push_back(ev.id);
  }
  ui::CloseWindow(window);
  ui::HandBackClose(ev, window);
  if (ended) *ended = ev;
  return acted;
}

TEST_F(DialogTest, MainWindowCommandsDoNotReachADialog) {
  OpenMain();
  hl::QueueMenu(117);  // the main window's Exit, chosen while the dialog is open
  hl::QueueKey(117);   // the dialog's own Shift+Up, same number
  hl::QueueKey(27);
  // The queued steps run once the dialog is open: its window is then the active one.
  EXPECT_EQ(RunDialog(1000), std::vector<int>{117});
  EXPECT_EQ(hl::PendingSteps(), 0u);
}

TEST_F(DialogTest, ForeignCloseIsHandedBackThroughNestedLoops) {
  OpenMain();
  ui::WindowSpec outer;
  outer.id = 1000;
  outer.parent = 100;
  ASSERT_TRUE(ui::OpenWindow(outer));
  hl::QueueClose(100);  // SIGTERM arrives as the main window's close request
  // The innermost loop (the text window inside an editor) ends first ...
  EXPECT_EQ(ui::ShowTextWindow("Help", "text", 1000), 0);
  EXPECT_FALSE(ui::IsWindow(ui::kTextWindow));
  // ... and the editor's loop gets the same request, closes, and passes it on.
  ui::Event ended;
  EXPECT_TRUE(RunDialog(1001, &ended).empty());
  EXPECT_EQ(ended.type, ui::EventType::Close);
  EXPECT_EQ(ended.window, 100);
  ui::CloseWindow(1000);
  // The main loop sees exactly one close request, then nothing more of it.
  ui::Event main = ui::WaitEvent(0);
  EXPECT_EQ(main.type, ui::EventType::Close);
  EXPECT_EQ(main.window, 100);
  EXPECT_EQ(ui::WaitEvent(0).type, ui::EventType::Timeout);
}

TEST_F(DialogTest, OwnCloseIsNotHandedBack) {
  OpenMain();
  hl::QueueClose(1000);
  ui::Event ended;
  RunDialog(1000, &ended);
  EXPECT_EQ(ended.window, 1000);
  EXPECT_EQ(ui::WaitEvent(0).type, ui::EventType::Timeout);
  // Reset forgets a request nobody took.
  ui::RequeueClose(100);
  hl::Reset();
  EXPECT_EQ(ui::WaitEvent(0).type, ui::EventType::Timeout);
}

TEST_F(DialogTest, MaskedBoxIsRecordedWithoutItsTextInTheLog) {
  vc::test::TempDir dir;
  hl::SetLogFile(dir / "ui.log");
  hl::QueueTextAnswer("s3cret");
  hl::QueueTextAnswer("plain");
  EXPECT_EQ(ui::MaskedInputBox("Password", "Enter the password", "old"), "s3cret");
  EXPECT_EQ(ui::InputBox("Name", "Enter the name"), "plain");
  ASSERT_EQ(hl::Boxes().size(), 2u);
  EXPECT_TRUE(hl::Boxes()[0].masked);
  EXPECT_EQ(hl::Boxes()[0].answer, "s3cret");
  EXPECT_FALSE(hl::Boxes()[1].masked);
  const std::string log = vc::platform::fs::ReadFile(dir / "ui.log").value_or("");
  std::istringstream in(log);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_NE(first.find(R"("masked":true)"), std::string::npos) << first;
  EXPECT_EQ(first.find("s3cret"), std::string::npos) << first;
  EXPECT_EQ(second.find("masked"), std::string::npos) << second;
  EXPECT_NE(second.find(R"("answer":"plain")"), std::string::npos) << second;
}

TEST_F(DialogTest, ClipboardSaysWhetherItTookTheText) {
  EXPECT_TRUE(ui::SetClipboardText("dj@example.invalid"));
  EXPECT_EQ(ui::GetClipboardText(), "dj@example.invalid");
  hl::SetClipboardFails(true);
  EXPECT_FALSE(ui::SetClipboardText("other"));
  EXPECT_EQ(ui::GetClipboardText(), "dj@example.invalid");
  hl::Reset();
  EXPECT_TRUE(ui::SetClipboardText("again"));
}

}  // namespace
