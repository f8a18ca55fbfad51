/*
 * Drives the headless backend through its two inputs, script text and queued calls, and checks
 * what the ui functions then return. Answers are used up by message, input and chooser boxes,
 * while the other script lines are events that only WaitEvent takes. Time is the fixture's fake
 * clock, so waits are measured without real delays. Results are read back from the recorded boxes,
 * the pending counts and the log file, which the backend holds as shared state until Reset.
 */
#include "ui/headless/headless.h"

#include <gtest/gtest.h>

#include <sstream>

#include "../support/temp_dir.h"
#include "headless_fixture.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace ui = vc::ui;
namespace hl = vc::ui::headless;
namespace clk = vc::platform::clock;

namespace {

using HeadlessTest = ui::testing::HeadlessTest;

// One scripted answer, the buttons offered, the answer the caller must get, and whether the box
// record counts as answered.
struct BoxCase {
  const char* script;
  ui::Buttons buttons;
  ui::Answer expected;
  bool answered;
};

// An answer is fitted to the buttons on offer: yes and ok both mean the agreeing button, no and
// cancel the refusing one. With no answer left, the box gives No, Cancel or, if it is the only
// button, Ok, and is recorded as unanswered.
TEST_F(HeadlessTest, MessageBoxAnswersMapToTheBoxButtons) {
  const BoxCase cases[] = {
      {"answer yes", ui::Buttons::YesNo, ui::Answer::Yes, true},
      {"answer ok", ui::Buttons::YesNo, ui::Answer::Yes, true},
      {"answer no", ui::Buttons::YesNo, ui::Answer::No, true},
      {"answer cancel", ui::Buttons::YesNo, ui::Answer::No, true},
      {"answer no", ui::Buttons::OkCancel, ui::Answer::Cancel, true},
      {"answer yes", ui::Buttons::OkCancel, ui::Answer::Ok, true},
      {"answer cancel", ui::Buttons::YesNoCancel, ui::Answer::Cancel, true},
      {"", ui::Buttons::YesNo, ui::Answer::No, false},
      {"", ui::Buttons::YesNoCancel, ui::Answer::Cancel, false},
      {"", ui::Buttons::Ok, ui::Answer::Ok, false},
  };
  for (const BoxCase& c : cases) {
    // Clears the boxes recorded by the case before, so that each pass finds exactly one.
    hl::Reset();
    ASSERT_TRUE(hl::LoadScriptText(c.script));
    EXPECT_EQ(ui::MessageBox("T", "text", c.buttons), c.expected) << c.script;
    ASSERT_EQ(hl::Boxes().size(), 1u);
    EXPECT_EQ(hl::Boxes()[0].answered, c.answered) << c.script;
  }
}

TEST_F(HeadlessTest, BoxesTakeAnswersInOrderWhateverTheirPlaceInTheScript) {
  // The menu line comes before the first answer and the wait line between two of them, yet neither
  // holds up a box: each box takes the next answer line and leaves the events queued.
  ASSERT_TRUE(
      hl::LoadScriptText("menu 5\nanswer text first value\nwait 10\nanswer path /tmp/a b.wav\n"
                         "answer cancel\nanswer ok\n"));
  EXPECT_EQ(ui::InputBox("Name", "Enter", "x"), std::optional<std::string>("first value"));
  EXPECT_EQ(ui::ChooseFile("Pick", "/home", "Samples|*.wav"), "/tmp/a b.wav");
  EXPECT_EQ(ui::InputBox("Name", "Enter", "preset"), std::nullopt);  // cancel
  EXPECT_EQ(ui::InputBox("Name", "Enter", "preset"),
            std::optional<std::string>("preset"));  // ok keeps preset
  EXPECT_EQ(ui::ChooseFolder("Folder", ""), "");    // nothing left: cancelled
  ASSERT_EQ(hl::Boxes().size(), 5u);
  EXPECT_EQ(hl::Boxes()[1].kind, "file");
  EXPECT_EQ(hl::Boxes()[1].preset, "/home");
  EXPECT_FALSE(hl::Boxes()[4].answered);
  // A chooser given no start folder starts in the home folder, not the working folder.
  EXPECT_EQ(hl::Boxes()[4].preset, vc::platform::paths::Home());
  EXPECT_EQ(hl::PendingSteps(), 2u);  // the menu and wait lines are events, not answers
}

TEST_F(HeadlessTest, QueuedAnswersFromCpp) {
  hl::QueueAnswer(ui::Answer::Yes);
  // An empty text is a real answer: the input box returns an optional holding "", not the nullopt
  // that a cancel gives.
  hl::QueueTextAnswer("");
  EXPECT_EQ(ui::MessageBox("", "Sure?", ui::Buttons::YesNo), ui::Answer::Yes);
  EXPECT_EQ(ui::InputBox("", "Code"), std::optional<std::string>(""));
  EXPECT_EQ(hl::PendingAnswers(), 0u);
  EXPECT_EQ(hl::Boxes()[0].text, "Sure?");
}

TEST_F(HeadlessTest, BadScriptLinesAreRejectedWhole) {
  for (const char* bad : {"answer maybe", "answer yes please", "menu", "menu x", "gadget 5 wiggle", "close x",
                          "jump 3", "wait"}) {
    std::string error;
    EXPECT_FALSE(hl::LoadScriptText(std::string("menu 1\n") + bad, &error)) << bad;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
  // A single "menu 1" kept from one of the failed loads would show up here.
  EXPECT_EQ(hl::PendingSteps(), 0u);
  // Comments, blank lines, leading blanks and a CR before the line end are accepted; only the menu
  // and set lines become steps.
  EXPECT_TRUE(hl::LoadScriptText("# comment\n\n  menu 3\r\nset 4 two words\n"));
  EXPECT_EQ(hl::PendingSteps(), 2u);
}

TEST_F(HeadlessTest, PostedWorkRunsAtTheEventWaitInOrder) {
  std::vector<int> ran;
  ui::post([&] { ran.push_back(1); });
  ui::post([&] {
    ran.push_back(2);
    ui::post([&] { ran.push_back(3); });  // posted from posted work: still in this wait
  });
  // post only queues the work, even when called on the main thread; the wait below runs it.
  EXPECT_TRUE(ran.empty());
  ui::Event ev = ui::WaitEvent(4);
  EXPECT_EQ(ev.type, ui::EventType::Timeout);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// The close is held back until 10 ms have passed on the fake clock, so the loop sees time-outs
// first.
TEST_F(HeadlessTest, TimeoutAdvancesTheFakeClockAndWaitLinesHoldEvents) {
  Open(100);
  ASSERT_TRUE(hl::LoadScriptText("wait 10\nclose\n"));
  const int64_t t0 = clk::NowMs();
  int timeouts = 0;
  ui::Event ev;
  while ((ev = ui::WaitEvent(4)).type == ui::EventType::Timeout) ++timeouts;
  EXPECT_EQ(ev.type, ui::EventType::Close);
  EXPECT_EQ(ev.window, 100);
  EXPECT_GE(clk::NowMs() - t0, 10);
  EXPECT_EQ(timeouts, 2);  // 4 + 4 ms; the third wait gets the close after 2 ms
}

// An endless wait with an empty queue could never return, so the backend makes up a close request
// for the active window, here 560 because it was opened last. This ends a loop whose script has
// run out.
TEST_F(HeadlessTest, EndlessWaitWithNothingLeftClosesTheActiveWindow) {
  Open(100);
  Open(560, 100);
  ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
  EXPECT_EQ(ev.type, ui::EventType::Close);
  EXPECT_EQ(ev.window, 560);
}

TEST_F(HeadlessTest, LogHasOneJsonLinePerChange) {
  vc::test::TempDir dir;
  const std::string log = dir / "ui.log";
  hl::SetLogFile(log);
  Open(100);
  Gadget(105, 100, ui::GadgetKind::Text, "Volume: \"50\"");
  ui::SetGadgetText(105, "Volume: 60");
  ASSERT_TRUE(ui::CreateMenuBar(116, 100));
  ui::MenuTitle("&File");
  ui::MenuItem(117, "Exit");
  ui::DisableMenuItem(117, true);
  ui::DisableMenuItem(117, true);  // no change, no line
  ui::DisableMenuItem(999, true);  // not built, no line
  ui::MessageBox("Title", "Line 1\r\nLine 2", ui::Buttons::YesNo);
  ui::CloseWindow(100);
  std::string text = vc::platform::fs::ReadFile(log).value_or("");
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // The six lines are the window opening, the gadget, its new text, the one menu change, the box
  // and the window closing. Building the menu bar, its title and its item writes none.
  ASSERT_EQ(lines.size(), 6u) << text;
  EXPECT_EQ(lines[0], R"({"what":"window","action":"open","window":100,"title":"W100","parent":0})");
  EXPECT_NE(lines[1].find(R"("text":"Volume: \"50\"")"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(R"("value":"Volume: 60")"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], R"({"what":"menu","action":"disable","id":117})");
  // Quotes and line breaks are escaped, which keeps a box with a two-line text on one line of the
  // log.
  EXPECT_EQ(lines[4], R"({"what":"box","kind":"message","title":"Title","text":"Line 1\r\nLine 2",)"
                      R"("preset":"","answer":"no","answered":false})");
  EXPECT_EQ(lines[5], R"({"what":"window","action":"close","window":100})");
}

}  // namespace
