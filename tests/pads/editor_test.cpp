// The custom pad page editor, its slot picker and its pad dialog, over the headless ui.
#include <gtest/gtest.h>

#include "language/language.h"
#include "pads/custom_page.h"
#include "pads/pads.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"

namespace vc::pads {
namespace {

namespace hl = ui::headless;
namespace fs = platform::fs;
using namespace testing;

// Our own small page: tab indents, LF.
const std::string kSmall =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<page>\n"
    "\t<pad1 name=\"One\">play</pad1>\n"
    "\t<pad2 name=\"Two\">stop</pad2>\n"
    "</page>\n";

// Steps are queued first and Run is called last: the editor loop takes them in order and returns
// once one of them closes it. A test that queues too few closing steps therefore never gets to its
// checks as intended.
class Editor : public PadsTest {
 protected:
  // Runs the editor over custom.xml holding text (none when text is null).
  void Run(const std::string* text) {
    // The file is written before the editor opens, so a change made through ui::post lands after
    // the editor has read this text.
    if (text) WriteAll(Custom(), *text);
    EditCustomPadPage();
  }
  void Run(const std::string& text) { Run(&text); }
  // Steps that edit row `row` of the editor: name and action typed, confirmed by Return.
  static void QueueEditRow(int row, const std::string& name, const std::string& action) {
    // The row is a zero-based index into the editor's list, which holds the pads in file order, so
    // 1 is the second pad even if its slot is not pad2.
    hl::QueueSet(id::kEditorList, std::to_string(row));
    hl::QueueKey(13);
    QueueDialog(name, action);
  }
  // Return means two things here: in the name field it moves on to the action field, and in the
  // action field it confirms the dialog. Both fields are set, so an edit meant to change the name
  // alone must pass the old action again.
  static void QueueDialog(const std::string& name, const std::string& action) {
    hl::QueueSet(id::kNameField, name);
    hl::QueueKey(13);  // to the action field
    hl::QueueSet(id::kActionField, action);
    hl::QueueKey(13);
  }
};

// Fixture files: one edited pad changes exactly its line.
TEST_F(Editor, RealPagesKeepEveryLineThatWasNotEdited) {
  // The second case types the action with the two spaces it has in the file, because only the name
  // may differ in the result. The third carries the line end and the next tag in its search text,
  // which also checks that CRLF is kept, and expects the typed & to come out as &amp;.
  struct Case {
    const char* file;
    int row;
    std::string name, action;
    std::string from, to;  // the one change expected in the file
  } cases[] = {
      {"pads/CUE.xml", 1, "Cue two", "hotcue 2", "<pad2 name=\"`cue_display 2`\"", "<pad2 name=\"Cue two\""},
      {"pads/EDM HOTCUES.xml", 2, "Back", "seek  -0.1ms", "<pad5 name=\"-1ms\">", "<pad5 name=\"Back\">"},
      {"pads/pads_slicer.xml", 0, "1", "slicer 1 & go", ">slicer 1</pad1>\r\n\t<pad2",
       ">slicer 1 &amp; go</pad1>\r\n\t<pad2"},
  };
  for (const Case& c : cases) {
    const std::string original = SharedFixture(c.file);
    if (original.empty()) GTEST_SKIP() << "the shared fixtures are not here";
    QueueEditRow(c.row, c.name, c.action);
    // Escape closes the editor and saves without asking, unlike the close box.
    hl::QueueKey(27);
    Run(original);
    EXPECT_EQ(ReadAll(Custom()), ReplacedOnce(original, c.from, c.to)) << c.file;
  }
}

TEST_F(Editor, ListShowsTheFilesPadsAndTheEmptyOnes) {
  const std::string edm = SharedFixture("pads/EDM HOTCUES.xml");
  if (edm.empty()) GTEST_SKIP() << "the shared fixtures are not here";
  std::vector<std::string> rows;
  // The posted function runs at the editor's first event wait, when the list is already filled.
  // Reading after Run would be too late, since the window is gone by then.
  ui::post([&] {
    for (int i = 0; i < ui::CountGadgetItems(id::kEditorList); ++i)
      rows.push_back(ui::GetGadgetItemText(id::kEditorList, i));
  });
  hl::QueueKey(27);
  Run(edm);
  ASSERT_EQ(rows.size(), 15u);
  // A row's text is the slot and the pad's name joined by a line feed, so a pad without a name
  // ends in a bare line feed, as row 8 does.
  EXPECT_EQ(rows[0], "pad4\nSet End Cues");
  EXPECT_EQ(rows[8], "shift_pad4\n");
  EXPECT_EQ(rows[14], "shift_pad8\nEnd Tempo");
  EXPECT_EQ(ReadAll(Custom()), edm) << "nothing changed, nothing written";
}

TEST_F(Editor, DeletedPadRemovesExactlyItsLineAndDoneSaves) {
  hl::QueueSet(id::kEditorList, "0");
  // Delete only takes the pad off the list in memory; the file changes when Done saves.
  hl::QueueKey(127);
  hl::QueueGadget(id::kEditorDone);
  Run(kSmall);
  // The tab and the line feed go with the element, so no blank line is left behind.
  EXPECT_EQ(ReadAll(Custom()), ReplacedOnce(kSmall, "\t<pad1 name=\"One\">play</pad1>\n", ""));
  EXPECT_TRUE(Said("pad1 removed"));
  EXPECT_TRUE(Said("Custom Pad Editor window closed."));
  EXPECT_FALSE(ui::IsWindow(id::kEditor));
}

TEST_F(Editor, CloseBoxAsksWhetherToSave) {
  struct Case {
    ui::Answer answer;
    bool saved;
  } cases[] = {{ui::Answer::Yes, true}, {ui::Answer::No, false}};
  // Run writes kSmall anew for each case, so the deletion saved under Yes does not reach the No
  // case.
  for (const Case& c : cases) {
    hl::QueueSet(id::kEditorList, "1");
    // The deletion is what makes the close box ask: an unchanged page closes without a question.
    hl::QueueKey(127);
    hl::QueueAnswer(c.answer);
    hl::QueueClose(id::kEditor);
    Run(kSmall);
    EXPECT_EQ(hl::Boxes().back().text, lang::Text("LangSaveCustomPadPageChanges"));
    EXPECT_EQ(ReadAll(Custom()),
              c.saved ? ReplacedOnce(kSmall, "\t<pad2 name=\"Two\">stop</pad2>\n", "") : kSmall);
  }
}

TEST_F(Editor, CancelInTheCloseBoxKeepsTheEditorOpen) {
  hl::QueueSet(id::kEditorList, "1");
  hl::QueueKey(127);
  hl::QueueAnswer(ui::Answer::Cancel);
  hl::QueueClose(id::kEditor);
  hl::QueueKey(27);  // still open: Escape saves
  Run(kSmall);
  // The deletion was still pending after Cancel, so the Escape that follows writes it. Had Cancel
  // dropped the change, the file would still hold pad2.
  EXPECT_EQ(ReadAll(Custom()), ReplacedOnce(kSmall, "\t<pad2 name=\"Two\">stop</pad2>\n", ""));
}

TEST_F(Editor, CloseWithoutChangesAsksNothing) {
  hl::QueueClose(id::kEditor);
  Run(kSmall);
  EXPECT_TRUE(hl::Boxes().empty());
  EXPECT_EQ(ReadAll(Custom()), kSmall);
}

TEST_F(Editor, NewPadIsEscapedAndReadsBackAsTyped) {
  // Key 97 opens the picker of free slots, and the slot chosen there leads straight into the pad
  // dialog for it.
  hl::QueueKey(97);
  hl::QueueSet(id::kPickerList, "pad3");
  hl::QueueKey(13);
  QueueDialog("Say \"hi\" & go", "a & b < c");
  hl::QueueKey(27);
  Run(kSmall);
  const std::string written = ReadAll(Custom());
  // A new pad gets a line of its own just before the closing tag, with the page's tab indent.
  // Quotes are escaped in the name attribute, & and < in both places where they were typed.
  EXPECT_EQ(written,
            ReplacedOnce(kSmall, "</page>\n",
                         "\t<pad3 name=\"Say &quot;hi&quot; &amp; go\">a &amp; b &lt; c</pad3>\n</page>\n"));
  EXPECT_TRUE(WellFormed(written));

  // Opened again: the pad reads back as typed, in the list and in the pad dialog.
  hl::QueueKey(27);
  // Called directly rather than through Run, which would overwrite the file just saved with
  // kSmall.
  EditCustomPadPage();
  ASSERT_EQ(state().CustomPadList.size(), 3u);
  EXPECT_EQ(state().CustomPadList[2].name, "Say \"hi\" & go");
  EXPECT_EQ(state().CustomPadList[2].action, "a & b < c");
  std::string name, action;
  ui::post([&] {
    name = ui::GetGadgetText(id::kNameField);
    action = ui::GetGadgetText(id::kActionField);
  });
  hl::QueueKey(27);
  // The dialog finds pad3 in the list that the last editor run left in the state. The posted
  // function reads both fields while the dialog waits, and leaving by Escape returns 0.
  EXPECT_EQ(EditCustomPadEntry("pad3", id::kMainWindow), 0);
  EXPECT_EQ(name, "Say \"hi\" & go");
  EXPECT_EQ(action, "a & b < c");
}

TEST_F(Editor, MissingOrTinyFileIsAnEmptyPageAndAFirstPadMakesIt) {
  // Ten bytes without any tag count as an empty page and may be replaced, whereas the forty bytes
  // of junk in the next test are refused.
  for (const char* text : {static_cast<const char*>(nullptr), "0123456789"}) {
    // The first round leaves a saved page behind, which would otherwise be what the second round
    // opens.
    fs::DeleteFile(Custom());
    if (text) WriteAll(Custom(), text);
    hl::QueueKey(97);
    hl::QueueSet(id::kPickerList, "shift_pad1");
    // Space chooses the selected slot just as Return does.
    hl::QueueKey(32);
    QueueDialog("Name", "action");
    hl::QueueKey(27);
    EditCustomPadPage();
    EXPECT_EQ(ReadAll(Custom()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page>\n\t<shift_pad1 "
              "name=\"Name\">action</shift_pad1>\n</page>\n");
  }
}

TEST_F(Editor, PageItCannotUnderstandIsNeverReplaced) {
  const std::string junk = "This is not a pad page, just forty bytes";
  ASSERT_EQ(junk.size(), 40u);
  // The add key would be the first step towards a new page if the editor opened in spite of the
  // junk.
  hl::QueueKey(97);
  hl::QueueKey(27);
  Run(junk);
  EXPECT_EQ(ReadAll(Custom()), junk);
  EXPECT_TRUE(Said(lang::Text("LangCustomPadPageUnreadable")));
  EXPECT_TRUE(Shown(lang::Text("LangCustomPadPageUnreadable")));
  EXPECT_FALSE(Opened(id::kEditor));
  // The closing words belong to an editor that was open, so a refused page must not speak them.
  EXPECT_FALSE(Said(lang::Text("LangPadEditorWindowClosed")));
}

// A page of the largest size opens; one byte more is refused with a message and left as it is
// (a pad page is a few kilobytes: a larger file would only freeze the editor).
TEST_F(Editor, PageOverTheSizeLimitIsRefusedUnread) {
  const std::string head = "<page>\n\t<pad1 name=\"One\">play</pad1>\n<!--";
  const std::string tail = "-->\n</page>\n";
  // Spaces inside an XML comment fill the page to exactly the wanted size: head, then size minus
  // head minus tail spaces, then tail. Both pages thus hold the same single pad and differ only in
  // length.
  const auto page_of = [&](int64_t size) {
    return head + std::string(static_cast<std::size_t>(size) - head.size() - tail.size(), ' ') + tail;
  };
  const std::string largest = page_of(vdj::kLargestSharedFile);
  hl::QueueKey(27);
  Run(largest);
  EXPECT_TRUE(Opened(id::kEditor));
  ASSERT_EQ(state().CustomPadList.size(), 1u);
  EXPECT_FALSE(Said(lang::Text("LangCustomPadPageTooLarge")));

  // Opened searches the whole log, so the window of the first run would still be found there if
  // the log were not emptied.
  WriteAll(ui_log, "");
  const std::string over = page_of(vdj::kLargestSharedFile + 1);
  hl::QueueKey(97);
  hl::QueueKey(27);
  Run(over);
  EXPECT_TRUE(Said(lang::Text("LangCustomPadPageTooLarge")));
  EXPECT_TRUE(Shown(lang::Text("LangCustomPadPageTooLarge")));
  EXPECT_FALSE(Opened(id::kEditor));
  // The first run left one pad in the list; a refused page must clear it rather than leave pads of
  // another page behind.
  EXPECT_TRUE(state().CustomPadList.empty());
  EXPECT_EQ(ReadAll(Custom()), over);
}

// The file grew past the limit while the editor was open: the save fails as for an unreadable one.
TEST_F(Editor, PageThatGrewPastTheLimitIsNotSaved) {
  // The filler alone is as long as the limit, so with the rest of kSmall around it the page is
  // surely over.
  const std::string grown =
      ReplacedOnce(kSmall, "</page>", "<!--" + std::string(vdj::kLargestSharedFile, ' ') + "--></page>");
  ui::post([&] { WriteAll(Custom(), grown); });
  hl::QueueSet(id::kEditorList, "0");
  hl::QueueKey(127);
  hl::QueueKey(27);
  hl::QueueAnswer(ui::Answer::Ok);  // the error box
  hl::QueueAnswer(ui::Answer::No);  // the close box then: leave without saving
  hl::QueueClose(id::kEditor);
  Run(kSmall);
  EXPECT_TRUE(Said(lang::Text("LangCustomPadPageNotSaved")));
  // The deletion of pad1 is lost, but the grown file is not touched.
  EXPECT_EQ(ReadAll(Custom()), grown);
}

TEST_F(Editor, NoPadsFolderOpensNothing) {
  ASSERT_TRUE(fs::DeleteTree(Pads()));
  hl::QueueKey(27);
  EditCustomPadPage();
  EXPECT_TRUE(platform::synth::SpokenTexts().empty());
  EXPECT_TRUE(hl::Boxes().empty());
  EXPECT_FALSE(Opened(id::kEditor));
  // Opening the editor must not create the folder as a side effect.
  EXPECT_FALSE(fs::Exists(Pads()));
}

TEST_F(Editor, EmptyFieldIsRefusedAndTheDialogStays) {
  hl::QueueKey(97);
  hl::QueueSet(id::kPickerList, "pad4");
  hl::QueueKey(13);
  hl::QueueSet(id::kNameField, "Four");
  // The refusal leaves the same dialog open with the name kept, so the action set next completes
  // this pad.
  hl::QueueGadget(id::kPadDone);  // no action yet
  hl::QueueSet(id::kActionField, " ");
  hl::QueueGadget(id::kPadDone);  // a blank is an action
  hl::QueueKey(27);
  Run(kSmall);
  // Just one box for two presses of Done: the second press, with a single space as the action, was
  // accepted.
  ASSERT_EQ(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].title, "Error");
  EXPECT_EQ(hl::Boxes()[0].text, "Missing Information for Pad");
  EXPECT_NE(ReadAll(Custom()).find("\t<pad4 name=\"Four\"> </pad4>\n</page>"), std::string::npos);
}

TEST_F(Editor, EscapeInThePadDialogKeepsThePad) {
  hl::QueueSet(id::kEditorList, "0");
  hl::QueueKey(13);
  hl::QueueSet(id::kNameField, "Changed");
  // The first Escape leaves the pad dialog and drops the typed name, the second closes the editor.
  hl::QueueKey(27);
  hl::QueueKey(27);
  Run(kSmall);
  EXPECT_EQ(state().CustomPadList[0].name, "One");
  EXPECT_EQ(ReadAll(Custom()), kSmall);
}

TEST_F(Editor, ReturnAndDeleteWithoutARowDoNothing) {
  // The editor opens with no row selected, so Return has no pad to edit and Delete none to remove.
  hl::QueueKey(13);
  hl::QueueKey(127);
  hl::QueueKey(27);
  Run(kSmall);
  EXPECT_EQ(state().CustomPadList.size(), 2u);
  EXPECT_FALSE(Opened(id::kPadDialog));
  EXPECT_EQ(ReadAll(Custom()), kSmall);
}

TEST_F(Editor, PickerOffersTheFreeSlotsInTableOrder) {
  // pad1 listed, shift_pad1 inside <custompadsmode>, pad9 on two lines: all three in use.
  auto page = ParsePadPage(
      "<page>\n\t<pad1 name=\"a\">a</pad1>\n\t<custompadsmode>\n\t\t<shift_pad1 name=\"b\">b</shift_pad1>\n"
      "\t</custompadsmode>\n\t<pad9\n name=\"c\">c</pad9>\n</page>\n");
  ASSERT_TRUE(page);
  state().CustomPageRead = *page;
  state().CustomPadList = {{"pad1", "a", "a", 0}};
  std::vector<std::string> offered;
  ui::post([&] {
    for (int i = 0; i < ui::CountGadgetItems(id::kPickerList); ++i)
      offered.push_back(ui::GetGadgetItemText(id::kPickerList, i));
  });
  hl::QueueKey(13);  // no row selected: nothing chosen, the picker stays
  hl::QueueSet(id::kPickerList, "pad7");
  hl::QueueKey(13);
  EXPECT_EQ(SelectFreePadSlot(id::kMainWindow), "pad7");
  // The table has 32 slots and three are in use. Pads 2 to 8 fill rows 0 to 6, shift_pad2 to
  // shift_pad8 rows 7 to 13, and pad10 follows at 14 because pad9 is taken. Pads 10 to 16 and
  // shift_pad9 to shift_pad16 then end at row 28.
  ASSERT_EQ(offered.size(), 29u);
  EXPECT_EQ(offered[0], "pad2");
  EXPECT_EQ(offered[7], "shift_pad2");
  EXPECT_EQ(offered[14], "pad10");
  EXPECT_EQ(offered[28], "shift_pad16");

  // Every way to choose must return the slot and every way to leave must return an empty string.
  // The picker itself reserves nothing, which is why pad7 can be chosen again in each case.
  struct Case {
    std::vector<std::string> steps;  // key <id> | set <row> | dclick | done | focus done
    std::string result;
  } cases[] = {
      {{"set pad7", "key 32"}, "pad7"},
      {{"set pad7", "dclick"}, "pad7"},
      {{"set pad7", "done"}, "pad7"},
      {{"set pad7", "focus done", "key 13"}, "pad7"},
      {{"set pad7", "focus done", "key 32"}, "pad7"},
      {{"set pad7", "key 27"}, ""},
      {{"set pad7", "close"}, ""},
      {{"done", "set pad7", "key 13"}, "pad7"},  // Done with no row chose nothing and stayed
  };
  for (const Case& c : cases) {
    for (const std::string& step : c.steps) {
      if (step.rfind("key ", 0) == 0) hl::QueueKey(std::stoi(step.substr(4)));
      if (step.rfind("set ", 0) == 0) hl::QueueSet(id::kPickerList, step.substr(4));
      if (step == "dclick") hl::QueueGadget(id::kPickerList, ui::GadgetEvent::DoubleClick);
      if (step == "done") hl::QueueGadget(id::kPickerDone);
      // Focus only moves to Done; the key queued after it has to press the button.
      if (step == "focus done") hl::QueueGadget(id::kPickerDone, ui::GadgetEvent::Focus);
      if (step == "close") hl::QueueClose(id::kPicker);
    }
    EXPECT_EQ(SelectFreePadSlot(id::kMainWindow), c.result) << c.steps.back();
  }
}

TEST_F(Editor, AllSlotsUsedAddsNothing) {
  std::string page = "<page>\n";
  // Filling the page from the table itself keeps this test right when slots are added to it.
  for (const std::string& slot : PadSlotTable()) page += "\t<" + slot + " name=\"x\">y</" + slot + ">\n";
  page += "</page>\n";
  hl::QueueKey(97);
  hl::QueueKey(27);
  Run(page);
  EXPECT_FALSE(Opened(id::kPicker));
  EXPECT_TRUE(hl::Boxes().empty());
  EXPECT_EQ(ReadAll(Custom()), page);
}

TEST_F(Editor, TwoLinesOfOneSlotStayTwoAndTheSelectedOneIsEdited) {
  const std::string page =
      "<page>\n\t<pad1 name=\"first\">a</pad1>\n\t<pad1 name=\"second\">b</pad1>\n</page>\n";
  // The edit goes by the row, not by the slot name: looking up pad1 by name would find the first
  // line and change the wrong pad. The action is typed as it was, so only the name differs.
  QueueEditRow(1, "changed", "b");
  hl::QueueKey(27);
  Run(page);
  EXPECT_EQ(ReadAll(Custom()), ReplacedOnce(page, "\"second\"", "\"changed\""));
}

// A shared page nested thousands deep between its pads: both pads are listed, the edited one
// changes its line, and nothing else of the page is lost.
TEST_F(Editor, DeeplyNestedPageKeepsEveryPad) {
  std::string nest;
  // Code that calls itself once per nesting level could run out of stack at this depth.
  for (int i = 0; i < 20000; ++i) nest += "<a>";
  for (int i = 0; i < 20000; ++i) nest += "</a>";
  const std::string page =
      "<page>\n\t<pad1 name=\"One\">play</pad1>\n\t" + nest + "\n\t<pad2 name=\"Two\">stop</pad2>\n</page>\n";
  // Row 1 is pad2, which stands after the nest, so it can only be edited if reading went on past
  // the nested elements.
  QueueEditRow(1, "Dos", "stop");
  hl::QueueKey(27);
  Run(page);
  EXPECT_EQ(ReadAll(Custom()), ReplacedOnce(page, "\"Two\"", "\"Dos\""));
  ASSERT_EQ(state().CustomPadList.size(), 2u);
  EXPECT_EQ(state().CustomPadList[0].name, "One");
}

TEST_F(Editor, HelpKeySpeaksTheKeys) {
  hl::QueueKey(378);
  hl::QueueKey(27);
  Run(kSmall);
  EXPECT_TRUE(Said(lang::Text("LangPadEditorWindowF1")));
}

TEST_F(Editor, ChangesMadeElsewhereMeanwhileAreKept) {
  // VirtualDJ (or the user) changes another line while the editor is open.
  ui::post([&] { WriteAll(Custom(), ReplacedOnce(kSmall, "\"Two\">stop", "\"Two\">pause")); });
  QueueEditRow(0, "Uno", "play");
  hl::QueueKey(27);
  Run(kSmall);
  EXPECT_EQ(ReadAll(Custom()),
            ReplacedOnce(ReplacedOnce(kSmall, "\"Two\">stop", "\"Two\">pause"), "\"One\"", "\"Uno\""));
}

TEST_F(Editor, FailedSaveIsReportedAndTheEditorStaysOpen) {
  // custom.xml turns into something that cannot be read before the save.
  ui::post([&] {
    fs::DeleteFile(Custom());
    // A folder under the file's name makes both reading and replacing it fail.
    fs::CreateFolder(Custom());
  });
  hl::QueueSet(id::kEditorList, "0");
  hl::QueueKey(127);
  hl::QueueKey(27);
  hl::QueueAnswer(ui::Answer::Ok);  // the error box
  hl::QueueAnswer(ui::Answer::No);  // the close box then: leave without saving
  hl::QueueClose(id::kEditor);
  Run(kSmall);
  EXPECT_TRUE(Said(lang::Text("LangCustomPadPageNotSaved")));
  EXPECT_TRUE(Shown(lang::Text("LangCustomPadPageNotSaved")));
  // The last box is the question about saving, which shows that the failed save kept the deletion
  // as an unsaved change.
  EXPECT_EQ(hl::Boxes().back().text, lang::Text("LangSaveCustomPadPageChanges"));
  EXPECT_TRUE(fs::IsFolder(Custom()));
}

TEST_F(Editor, CloseOfTheMainWindowInADialogEndsEveryLoop) {
  hl::QueueSet(id::kEditorList, "0");
  // The deletion gives the editor something to save, so the close has to pass through the question
  // on its way out.
  hl::QueueKey(127);
  hl::QueueKey(97);
  hl::QueueClose(id::kMainWindow);   // SIGTERM while the picker is open
  hl::QueueAnswer(ui::Answer::Yes);  // save the deletion
  Run(kSmall);
  EXPECT_FALSE(ui::IsWindow(id::kPicker));
  EXPECT_FALSE(ui::IsWindow(id::kEditor));
  EXPECT_EQ(ReadAll(Custom()), ReplacedOnce(kSmall, "\t<pad1 name=\"One\">play</pad1>\n", ""));
  // The picker and the editor both end on the main window's close, yet the event must still be
  // there for the main loop, which would otherwise go on running.
  const ui::Event next = ui::WaitEvent(0);
  EXPECT_EQ(next.type, ui::EventType::Close);
  EXPECT_EQ(next.window, id::kMainWindow);
}

}  // namespace
}  // namespace vc::pads
