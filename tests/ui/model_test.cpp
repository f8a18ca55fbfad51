// The window model through the headless backend: gadgets, menus, shortcuts and nested loops.
#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "ui/headless/headless.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace ui = vc::ui;
namespace hl = vc::ui::headless;

namespace {

using ModelTest = ui::testing::HeadlessTest;

// Calls with an unknown number must be harmless: setters change nothing, and getters return an
// empty text, 0 rows, or -1 for a state, active gadget or active window.
TEST_F(ModelTest, NumbersThatWereNotBuiltDoNothing) {
  ui::SetGadgetText(42, "x");
  ui::AddGadgetItem(42, -1, "row");
  ui::DisableMenuItem(42, true);
  ui::SetMenuItemText(42, "x");
  ui::CloseWindow(42);
  EXPECT_EQ(ui::GetGadgetText(42), "");
  EXPECT_EQ(ui::GetGadgetState(42), -1);
  EXPECT_EQ(ui::CountGadgetItems(42), 0);
  EXPECT_FALSE(ui::IsMenuItemDisabled(42));
  EXPECT_EQ(ui::GetMenuItemText(42), "");
  EXPECT_EQ(ui::GetActiveGadget(), -1);
  EXPECT_EQ(ui::ActiveWindow(), -1);
  ui::GadgetSpec g;
  g.id = 5;
  g.window = 42;
  EXPECT_FALSE(ui::CreateGadget(g));  // no such window
}

// A row is one string whose columns are separated by newlines. Column 0 ends at the first newline,
// and the last column keeps whatever is left, further newlines included.
TEST_F(ModelTest, ListsKeepRowsSelectionAndColumns) {
  Open(560);
  Gadget(564, 560, ui::GadgetKind::ListIcon, "", {{"Setting Name", 400}, {"Current Value", 380}});
  ui::AddGadgetItem(564, -1, "autoBPMMatch\nsmart");
  ui::AddGadgetItem(564, -1, "talkoverLevel");   // missing column: empty
  ui::AddGadgetItem(564, 0, "first\na\nextra");  // extra text stays in the last column
  ASSERT_EQ(ui::CountGadgetItems(564), 3);
  EXPECT_EQ(ui::GetGadgetItemText(564, 0, 1), "a\nextra");
  EXPECT_EQ(ui::GetGadgetItemText(564, 2, 1), "");
  // Without a column argument the whole row comes back, columns still joined by the newline.
  EXPECT_EQ(ui::GetGadgetItemText(564, 1), "autoBPMMatch\nsmart");
  EXPECT_EQ(ui::GetGadgetState(564), -1);
  EXPECT_EQ(ui::GetGadgetText(564), "");

  // The rows are now "first", "autoBPMMatch" and "talkoverLevel". Row 1 is selected, and inserting
  // at 0 moves it to index 2, so the selection must become 2 to stay on the same row.
  ui::SetGadgetState(564, 1);
  ui::AddGadgetItem(564, 0, "new");  // the selection follows its row
  EXPECT_EQ(ui::GetGadgetState(564), 2);
  ui::SetGadgetItemText(564, 2, "0.30", 1);
  // The text of a list is its selected row with all columns, which is why it was empty earlier
  // while nothing was selected.
  EXPECT_EQ(ui::GetGadgetText(564), "autoBPMMatch\n0.30");
  // Removing the selected row leaves nothing selected; the selection does not jump to a neighbour.
  ui::RemoveGadgetItem(564, 2);
  EXPECT_EQ(ui::GetGadgetState(564), -1);
  // Three rows remain, so 99 names no row and the state still reads -1.
  ui::SetGadgetState(564, 99);
  EXPECT_EQ(ui::GetGadgetState(564), -1);
  ui::ClearGadgetItems(564);
  EXPECT_EQ(ui::CountGadgetItems(564), 0);
}

// The same state and text calls mean different things by kind: a row index for Choice and
// ComboBox, a position for TrackBar.
TEST_F(ModelTest, ChoiceSliderAndFieldState) {
  Open(100);
  Gadget(111, 100, ui::GadgetKind::Choice);
  for (const char* v : {"alice", "bob", "carol"}) ui::AddGadgetItem(111, -1, v);
  // Setting the text of a Choice selects the row with that text, here index 1 of alice, bob,
  // carol.
  ui::SetGadgetText(111, "bob");
  EXPECT_EQ(ui::GetGadgetState(111), 1);
  ui::SetGadgetText(111, "nobody");  // no such row: selection unchanged
  EXPECT_EQ(ui::GetGadgetText(111), "bob");

  Gadget(104, 100, ui::GadgetKind::TrackBar);
  // The fixture gives the slider the range 0 to 20, so 25 is cut to 20 and, below, -3 is raised to
  // 0.
  ui::SetGadgetState(104, 25);
  EXPECT_EQ(ui::GetGadgetState(104), 20);
  ui::SetGadgetState(104, -3);
  EXPECT_EQ(ui::GetGadgetState(104), 0);

  Gadget(562, 100, ui::GadgetKind::ComboBox);
  ui::AddGadgetItem(562, -1, "one");
  ui::SetGadgetState(562, 0);
  EXPECT_EQ(ui::GetGadgetText(562), "one");
  // Unlike a Choice, the ComboBox accepts a text that matches none of its rows.
  ui::SetGadgetText(562, "typed");
  EXPECT_EQ(ui::GetGadgetText(562), "typed");
}

// Only window 100 is closed by name. Window 560 goes because 100 is its parent, and gadget 564
// goes with 560.
TEST_F(ModelTest, ClosingAWindowFreesItsGadgetsAndChildren) {
  Open(100);
  Open(560, 100);
  Gadget(564, 560, ui::GadgetKind::ListView);
  Gadget(101, 100, ui::GadgetKind::Text);
  ui::CloseWindow(100);
  EXPECT_FALSE(ui::IsWindow(560));
  EXPECT_FALSE(ui::IsGadget(564));
  EXPECT_FALSE(ui::IsGadget(101));
}

// Ampersands are stripped from titles, items and submenus, both when built and when the text is
// changed later.
TEST_F(ModelTest, MenusStripAmpersandsAndShareDuplicateIds) {
  Open(100);
  ASSERT_TRUE(ui::CreateMenuBar(116, 100));
  ui::MenuTitle("&File");
  ui::MenuItem(117, "E&xit");
  ui::MenuTitle("S&ampler");
  ui::OpenSubMenu("Custom &AccessKeys");
  ui::MenuItem(170, "View Help");
  ui::CloseSubMenu();
  ui::MenuItem(170, "View Help");
  // Number 170 stands both in the submenu and in the menu itself, and this one call renames both
  // entries.
  ui::SetMenuItemText(170, "View &Keys");
  ui::DisableMenuItem(117, true);
  // The outline indents two blanks for each level, marks a submenu with ">" and shows each item's
  // number and disabled state.
  EXPECT_EQ(hl::MenuOutline(100),
            "File\n  Exit [117] (disabled)\nSampler\n  Custom AccessKeys >\n    View Keys [170]\n  View Keys "
            "[170]\n");
  EXPECT_EQ(ui::GetMenuItemText(170), "View Keys");

  // The first two steps are skipped without an event, so a single wait already returns the third
  // one, 170.
  hl::QueueMenu(117);  // disabled: raises nothing
  hl::QueueMenu(999);  // not built
  hl::QueueMenu(170);
  ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
  EXPECT_EQ(ev.type, ui::EventType::Menu);
  EXPECT_EQ(ev.id, 170);
  EXPECT_EQ(ev.window, 100);
}

// Modifiers must match exactly: one missing, one exchanged for another or one too many means no
// event.
TEST_F(ModelTest, ShortcutsNeedExactModifiersAndTheActiveWindow) {
  Open(100);
  ui::AddShortcut(100, 'l', ui::kCommand | ui::kOption | ui::kShift, 108);
  ui::AddShortcut(100, 's', ui::kNone, 115);
  ui::AddShortcut(100, ui::key::Return, ui::kNone, 13);
  struct Press {
    int key;
    unsigned mods;
    int expected;  // -1: nothing
  };
  const Press cases[] = {
      {'l', ui::kCommand | ui::kOption | ui::kShift, 108},
      {'l', ui::kCommand | ui::kOption, -1},
      {'l', ui::kCommand | ui::kShift, -1},
      {'l', ui::kControl | ui::kOption | ui::kShift, -1},
      {'s', ui::kNone, 115},
      {'s', ui::kShift, -1},
      {ui::key::Return, ui::kNone, 13},
  };
  for (const Press& p : cases) {
    // PressKey takes a key with its modifiers and looks up the shortcut, while QueueKey further
    // down takes the command number the shortcut was registered with.
    hl::PressKey(p.key, p.mods);
    ui::Event ev = ui::WaitEvent(4);
    if (p.expected < 0) {
      EXPECT_EQ(ev.type, ui::EventType::Timeout) << p.key << " " << p.mods;
    } else {
      EXPECT_EQ(ev.type, ui::EventType::Menu);
      EXPECT_EQ(ev.id, p.expected);
    }
  }
  // The main window's shortcuts do not act while another window is active.
  Open(560, 100);
  // Window 560 is active and has no shortcuts, so neither the pressed key nor the queued command
  // gives an event.
  hl::PressKey('s');
  hl::QueueKey(115);
  EXPECT_EQ(ui::WaitEvent(4).type, ui::EventType::Timeout);
  // Closing 560 makes 100 the active window again, and its shortcut works once more.
  ui::CloseWindow(560);
  hl::QueueKey(115);
  EXPECT_EQ(ui::WaitEvent(4).id, 115);
}

// A focused text field takes typed keys; the window's shortcuts with Ctrl or Alt, Return and
// Space still act there.
TEST_F(ModelTest, ATextFieldTakesTypedKeysBeforeTheWindowsShortcuts) {
  Open(100);
  Gadget(101, 100, ui::GadgetKind::String, "");
  Gadget(102, 100, ui::GadgetKind::Button, "Done");
  ui::AddShortcut(100, 'a', ui::kNone, 97);
  ui::AddShortcut(100, 'a', ui::kShift, 98);
  ui::AddShortcut(100, ui::key::Space, ui::kNone, 32);
  ui::AddShortcut(100, ui::key::Delete, ui::kNone, 127);
  ui::AddShortcut(100, 's', ui::kCommand, 115);
  ui::AddShortcut(100, ui::key::Return, ui::kNone, 13);
  struct Case {
    int focus;
    int key;
    unsigned mods;
    int expected;  // -1: nothing
  };
  // The same keys are tried with focus on the text field 101 and on the button 102. Plain 'a' is
  // typing in the field but command 97 on the button; Space gives 32 in both.
  const Case cases[] = {
      {101, 'a', ui::kNone, -1},
      {101, 'a', ui::kShift, -1},
      {101, ui::key::Space, ui::kNone, 32},
      {101, ui::key::Delete, ui::kNone, -1},
      {101, 's', ui::kCommand, 115},
      {101, ui::key::Return, ui::kNone, 13},
      {102, 'a', ui::kNone, 97},
      {102, ui::key::Space, ui::kNone, 32},
  };
  for (const Case& c : cases) {
    ui::SetActiveGadget(c.focus);
    hl::PressKey(c.key, c.mods);
    ui::Event ev = ui::WaitEvent(4);
    if (c.expected < 0) {
      EXPECT_EQ(ev.type, ui::EventType::Timeout) << c.focus << " " << c.key << " " << c.mods;
    } else {
      EXPECT_EQ(ev.type, ui::EventType::Menu) << c.focus << " " << c.key << " " << c.mods;
      EXPECT_EQ(ev.id, c.expected);
    }
  }
}

// A set line changes the gadget and raises a Change event, as if the user had done it; a focus
// line moves the focus and raises Focus.
TEST_F(ModelTest, ScriptSetAndFocusChangeStateAndRaiseEvents) {
  Open(100);
  Gadget(111, 100, ui::GadgetKind::Choice);
  ui::AddGadgetItem(111, -1, "alice");
  ui::AddGadgetItem(111, -1, "bob");
  Gadget(104, 100, ui::GadgetKind::TrackBar);
  Gadget(562, 100, ui::GadgetKind::String);
  ASSERT_TRUE(
      hl::LoadScriptText("set 111 bob\nset 104 7\nset 562 two words\ngadget 104 focus\nset 111 9\n"
                         "gadget 108\nclose\n"));
  // The events arrive one per wait, in script order.
  for (int gadget : {111, 104, 562}) {
    ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
    EXPECT_EQ(ev.type, ui::EventType::Gadget);
    EXPECT_EQ(ev.id, gadget);
    EXPECT_EQ(ev.gadget_event, ui::GadgetEvent::Change);
  }
  ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
  EXPECT_EQ(ev.gadget_event, ui::GadgetEvent::Focus);
  EXPECT_EQ(ui::GetActiveGadget(), 104);
  // "set 111 9" (no such row) and "gadget 108" (no such gadget) are dropped.
  EXPECT_EQ(ui::WaitEvent(ui::kNoTimeout).type, ui::EventType::Close);
  // The dropped "set 111 9" left the earlier choice in place.
  EXPECT_EQ(ui::GetGadgetText(111), "bob");
  EXPECT_EQ(ui::GetGadgetState(104), 7);
  EXPECT_EQ(ui::GetGadgetText(562), "two words");
}

// An editor loop that opens a nested picker: the innermost loop takes every window's events.
int Picker(std::vector<std::string>& seen) {
  ui::WindowSpec w;
  w.id = 566;
  w.parent = 560;
  ui::OpenWindow(w);
  // A queued key acts only if the active window has a shortcut for it, so the picker needs its own
  // Escape; the editor's does not reach it.
  ui::AddShortcut(566, ui::key::Escape, ui::kNone, 27);
  for (;;) {
    ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
    // Any window's close request ends this loop, because WaitEvent does not filter by window. The
    // request is used up here, so the editor's loop goes on.
    if (ev.type == ui::EventType::Close) {
      seen.push_back("picker close " + std::to_string(ev.window));
      break;
    }
    if (ev.type == ui::EventType::Menu && ev.id == 27) {
      seen.push_back("picker escape");
      break;
    }
    // A command the picker does not know is lost to the window it was meant for.
    seen.push_back("picker dropped");
  }
  ui::CloseWindow(566);
  return 0;
}

TEST_F(ModelTest, NestedLoopsTakeTheEventsOfAllWindows) {
  Open(100);
  ASSERT_TRUE(ui::CreateMenuBar(116, 100));
  ui::MenuTitle("Tools");
  ui::MenuItem(142, "VDJ Options");
  Open(560, 100);
  ui::AddShortcut(560, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(560, ui::key::Escape, ui::kNone, 27);
  std::vector<std::string> seen;
  // Return opens the picker; inside it a main-window menu event is dropped and the main window's
  // close request ends the picker only; Return opens it again, Escape ends it, Escape ends the editor.
  ASSERT_TRUE(hl::LoadScriptText("key 13\nmenu 142\nclose 100\nkey 13\nkey 27\nkey 27\n"));
  for (bool done = false; !done;) {
    ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
    if (ev.type == ui::EventType::Menu && ev.id == 13)
      Picker(seen);
    else if (ev.type == ui::EventType::Menu && ev.id == 27)
      done = true;
  }
  ui::CloseWindow(560);
  // Both runs of the picker show here: the first drops menu 142 and ends on the close of 100, the
  // second ends on Escape.
  EXPECT_EQ(seen, (std::vector<std::string>{"picker dropped", "picker close 100", "picker escape"}));
  // A close request is only an event; the window stays until CloseWindow is called for it.
  EXPECT_TRUE(ui::IsWindow(100));
  EXPECT_EQ(hl::PendingSteps(), 0u);
}

}  // namespace
