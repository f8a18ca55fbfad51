// The pad page manager in its two modes, over the headless ui.
#include <gtest/gtest.h>

#include "language/language.h"
#include "pads/pads.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/settings.h"

namespace vc::pads {
namespace {

namespace hl = ui::headless;
namespace fs = platform::fs;
using namespace testing;

// An empty argument leaves the element out altogether, which is not the same as passing an empty
// element. The neighbouring lines and the CRLF ends are there to show that a write leaves them
// alone.
std::string SettingsWith(const std::string& hidden_element) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<skin>Default</skin>\r\n";
  s += hidden_element.empty() ? "" : "\t" + hidden_element + "\r\n";
  s += "\t<masterTempo>on</masterTempo>\r\n\t<controllersCustomization />\r\n";
  s += "\t<browserFolderList>C:/Music, D:/Samples, E:/Sets</browserFolderList>\r\n</settings>\r\n";
  return s;
}

// As with the editor, steps and posted functions are queued before OpenPadPagesPanel, which
// returns only when the window is left.
class Manager : public PadsTest {
 protected:
  std::vector<std::string> rows_;
  // Records the list's rows at the window's first event wait.
  void LookAtRows() {
    // The rows are copied while the window is open because the list cannot be read after it
    // closes.
    ui::post([this] {
      rows_.clear();
      for (int i = 0; i < ui::CountGadgetItems(id::kManagerList); ++i)
        rows_.push_back(ui::GetGadgetItemText(id::kManagerList, i));
    });
  }
  // The row is found by its shown text, so a hidden page has to be named with its mark, as in
  // "stems (Hidden)".
  static void QueueToggle(const std::string& row_text) {
    hl::QueueSet(id::kManagerList, row_text);
    hl::QueueKey(13);
  }
};

TEST_F(Manager, ListsTheBuiltInPagesInTableOrderWithTheirMarks) {
  // The two names stand in another order than in the table, so the marks have to be matched by
  // name and not by position.
  WriteAll(settings_path(), SettingsWith("<padsPagesHidden>loop roll, dmx</padsPagesHidden>"));
  WriteAll(Pads("mine.xml"), "<page>\n</page>\n");  // manage mode lists no user pages
  LookAtRows();
  hl::QueueKey(27);
  EXPECT_EQ(OpenPadPagesPanel(false, "manage", id::kMainWindow), "");
  const std::vector<std::string> expected = {
      "stems",       "hotcues",      "slicer",       "sampler",
      "keycue",      "dmx (Hidden)", "custom",       "loop roll (Hidden)",
      "scratch",     "cueloop",      "beatjump",     "loop",
      "saved loops", "manual loop",  "remix points", "scratchbank"};
  EXPECT_EQ(rows_, expected);
  EXPECT_EQ(BuiltInPadPagesTable().size(), 16u);
}

TEST_F(Manager, ToggleComparesWholeEntriesAndChangesNothingElse) {
  const std::string before = SettingsWith("<padsPagesHidden>loop roll</padsPagesHidden>");
  WriteAll(settings_path(), before);
  // "loop" is part of the hidden entry "loop roll". A plain text search would take it for hidden
  // and try to show it; comparing whole entries hides it and adds it at the end of the list.
  QueueToggle("loop");
  hl::QueueKey(27);
  OpenPadPagesPanel(false, "manage", id::kMainWindow);
  EXPECT_EQ(settings(), ReplacedOnce(before, "<padsPagesHidden>loop roll<",
                                     "<padsPagesHidden modified=\"yes\">loop roll, loop<"));
  EXPECT_TRUE(Said("Pad Page Manager Closed."));
}

TEST_F(Manager, ToggledTwiceWritesNothing) {
  const std::string before = SettingsWith("<padsPagesHidden>stems</padsPagesHidden>");
  WriteAll(settings_path(), before);
  // Equal text does not prove that nothing was written. Where a save puts a new file in place of
  // the old one, the inode changes even if the content is the same.
  const auto inode = Inode(settings_path());
  QueueToggle("stems (Hidden)");
  hl::QueueKey(13);  // the row stays selected after a toggle
  hl::QueueKey(27);
  OpenPadPagesPanel(false, "manage", id::kMainWindow);
  EXPECT_EQ(settings(), before);
  EXPECT_EQ(Inode(settings_path()), inode) << "not even written again";
}

TEST_F(Manager, ThreeTogglesOfOneRowAreOne) {
  const std::string before = SettingsWith("<padsPagesHidden>stems, dmx</padsPagesHidden>");
  WriteAll(settings_path(), before);
  // Three toggles take stems from hidden to shown, back to hidden and to shown again, the same as
  // one. Its entry goes together with the comma and space after it, leaving "dmx" alone.
  QueueToggle("stems (Hidden)");
  hl::QueueKey(13);
  hl::QueueKey(13);
  hl::QueueKey(27);
  OpenPadPagesPanel(false, "manage", id::kMainWindow);
  EXPECT_EQ(settings(),
            ReplacedOnce(before, "<padsPagesHidden>stems, dmx<", "<padsPagesHidden modified=\"yes\">dmx<"));
}

TEST_F(Manager, WithoutTheElementTheToggleSaysItCannotHide) {
  const std::string before = SettingsWith("");
  WriteAll(settings_path(), before);
  // There is no padsPagesHidden element to hold the entry, and the manager does not add one: it
  // says so and leaves the file as it was.
  QueueToggle("slicer");
  hl::QueueKey(27);
  OpenPadPagesPanel(false, "manage", id::kMainWindow);
  EXPECT_TRUE(Said(lang::Text("LangPadPageCannotBeHidden")));
  EXPECT_EQ(settings(), before);
}

TEST_F(Manager, TogglesGoToSettingsAsTheyAreAtClose) {
  const std::string before = SettingsWith("<padsPagesHidden />");
  WriteAll(settings_path(), before);
  // VirtualDJ rewrites settings.xml while the window is open.
  const std::string meanwhile = ReplacedOnce(before, "<masterTempo>on<", "<masterTempo>off<");
  // The rewrite happens after the window has opened. Toggles are therefore applied to the file as
  // read again at close; saving the text read at the start would turn masterTempo back on.
  ui::post([&] { WriteAll(settings_path(), meanwhile); });
  QueueToggle("hotcues");
  QueueToggle("scratchbank");
  hl::QueueGadget(id::kManagerDone);
  OpenPadPagesPanel(false, "manage", id::kMainWindow);
  // The self-closing element becomes a pair of tags to hold the entries, which are joined by a
  // comma and a space.
  EXPECT_EQ(settings(),
            ReplacedOnce(meanwhile, "<padsPagesHidden />",
                         "<padsPagesHidden modified=\"yes\">hotcues, scratchbank</padsPagesHidden>"));
}

TEST_F(Manager, FailedWriteIsSaidAndShown) {
  WriteAll(settings_path(), SettingsWith("<padsPagesHidden />"));
  // The settings can be read when the window opens; only the write at close meets the folder that
  // took the file's place.
  ui::post([&] {
    fs::DeleteFile(settings_path());
    fs::CreateFolder(settings_path());
  });
  QueueToggle("stems");
  hl::QueueKey(27);
  OpenPadPagesPanel(false, "manage", id::kMainWindow);
  EXPECT_TRUE(Said(lang::Text("LangPadPagesHiddenNotSaved")));
  EXPECT_TRUE(Shown(lang::Text("LangPadPagesHiddenNotSaved")));
}

// Return on Done presses it: the manager closes, toggling nothing.
TEST_F(Manager, HelpKeyAndReturnOnDone) {
  const std::string before = SettingsWith("<padsPagesHidden />");
  WriteAll(settings_path(), before);
  hl::QueueKey(378);
  // A row is selected on purpose: if Return still acted on the list while Done has the focus,
  // stems would be toggled and the settings would change.
  hl::QueueSet(id::kManagerList, "stems");
  hl::QueueGadget(id::kManagerDone, ui::GadgetEvent::Focus);
  hl::QueueKey(13);
  hl::QueueKey(378);  // left for after the manager
  OpenPadPagesPanel(false, "manage", id::kMainWindow);
  // The second help key is the step that must be left over. If Return had not closed the manager,
  // the window would have taken that key too.
  EXPECT_EQ(hl::PendingSteps(), 1u) << "Return on Done closed the manager";
  EXPECT_TRUE(Said(lang::Text("LangPadManagerWindowF1")));
  EXPECT_TRUE(Said("Pad Page Manager Closed."));
  EXPECT_EQ(settings(), before);
}

TEST_F(Manager, SelectModeListsUserPagesFirstWithoutMarks) {
  WriteAll(settings_path(), SettingsWith("<padsPagesHidden>stems</padsPagesHidden>"));
  // loop.xml and custom.xml bear the names of built-in pages, so each name may be listed only
  // once, among the user pages at the top.
  WriteAll(Pads("loop.xml"), "<?xml version=\"1.0\"?>\r\n<page>\r\n</page>\r\n");
  WriteAll(Pads("custom.xml"), "<page>\n\t<pad1 name=\"a\">b</pad1>\n</page>\n");
  WriteAll(Pads("notes.xml"), "<notes>no page here</notes>\n");
  // This is a valid page, but its extension in capitals keeps it off the list, as the missing page
  // element does for notes.xml and being a folder does for folder.xml.
  WriteAll(Pads("UPPER.XML"), "<page>\n</page>\n");
  fs::CreateFolder(Pads("folder.xml"));
  LookAtRows();
  QueueToggle("loop");
  EXPECT_EQ(OpenPadPagesPanel(true, "select", id::kMainWindow), "loop");
  // Two user pages and the 14 built-in pages whose names they do not take make 16, so any page
  // wrongly let in or listed twice would show in the count.
  ASSERT_EQ(rows_.size(), 16u);
  EXPECT_EQ(rows_[0], "custom");
  EXPECT_EQ(rows_[1], "loop");
  EXPECT_EQ(rows_[2], "stems") << "no hidden mark in select mode";
  EXPECT_EQ(std::count(rows_.begin(), rows_.end(), "loop"), 1);
  EXPECT_EQ(std::count(rows_.begin(), rows_.end(), "custom"), 1);
  // In select mode the panel closes without a word, since its result goes back to the caller.
  EXPECT_FALSE(Said("Pad Page Manager Closed."));
}

TEST_F(Manager, SelectModeLeftWithoutAChoice) {
  WriteAll(settings_path(), SettingsWith("<padsPagesHidden />"));
  struct Case {
    const char* how;
  } cases[] = {{"escape"}, {"close"}, {"done"}, {"return on done"}, {"f1"}};
  for (const Case& c : cases) {
    // A row is selected in every case, so the empty result comes from the way the window is left
    // and not from a missing selection. Even Done chooses nothing here.
    hl::QueueSet(id::kManagerList, "dmx");
    const std::string how = c.how;
    if (how == "escape") hl::QueueKey(27);
    if (how == "close") hl::QueueClose(id::kManager);
    if (how == "done") hl::QueueGadget(id::kManagerDone);
    if (how == "return on done") {
      hl::QueueGadget(id::kManagerDone, ui::GadgetEvent::Focus);
      hl::QueueKey(13);
    }
    // The help key neither speaks nor closes the window in select mode, so Escape is needed to end
    // the loop.
    if (how == "f1") {
      hl::QueueKey(378);
      hl::QueueKey(27);
    }
    // Speech is collected across runs, so it is cleared to let the check below cover this case
    // alone.
    platform::synth::ClearRecording();
    EXPECT_EQ(OpenPadPagesPanel(true, "select", id::kMainWindow), "") << how;
    EXPECT_TRUE(platform::synth::SpokenTexts().empty()) << how;
    EXPECT_EQ(hl::PendingSteps(), 0u) << how;
  }
}

}  // namespace
}  // namespace vc::pads
