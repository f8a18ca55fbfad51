// The quick-select pad page editor, over the headless ui.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "language/language.h"
#include "language/text.h"
#include "pads/pads.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "ui/text_window.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace vc::pads {
namespace {

namespace hl = ui::headless;
using namespace testing;

// The editor works on the quick-select slots in the globals, which the base fixture fills with
// their defaults before each test and resets afterwards.
class QuickSelect : public PadsTest {
 protected:
  void SetUp() override {
    PadsTest::SetUp();
    // The page chooser opened from the editor is the pad page manager, so it gets settings with an
    // empty list of hidden pages.
    WriteAll(settings_path(),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<padsPagesHidden />\r\n"
             "\t<skin>Default</skin>\r\n\t<controllersCustomization />\r\n</settings>\r\n");
  }
  // The index counts from zero, so the row numbered 1 is Value(0).
  static std::string Value(int index) { return core::G().QuickSelectPadPages.Get()[index].value; }
};

TEST_F(QuickSelect, TenRowsNumberedOneToTen) {
  std::vector<std::string> rows;
  ui::post([&] {
    for (int i = 0; i < ui::CountGadgetItems(id::kQuickSelectList); ++i)
      rows.push_back(ui::GetGadgetItemText(id::kQuickSelectList, i));
  });
  hl::QueueKey(27);
  EditQuickSelectPadPages();
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0], "1\nloop");
  EXPECT_EQ(rows[9], "10\nkestrovan");
  // The id carries the last digit of the row number: the third slot is PadPageQS3, and the tenth,
  // at index 9, is PadPageQS0.
  EXPECT_EQ(core::G().QuickSelectPadPages.Get()[9].id, "PadPageQS0");
}

TEST_F(QuickSelect, ChosenPageGoesToTheSelectedSlotOnly) {
  // A copy of the slots, taken before the editor changes them.
  const auto before = core::G().QuickSelectPadPages.Get();
  hl::QueueSet(id::kQuickSelectList, "3");  // the row numbered 3
  hl::QueueKey(13);
  hl::QueueSet(id::kManagerList, "dmx");
  // Return in the chooser takes the page and closes it, so the Escape that follows goes to the
  // editor.
  hl::QueueKey(13);
  hl::QueueKey(27);
  EditQuickSelectPadPages();
  const auto after = core::G().QuickSelectPadPages.Get();
  for (int i = 0; i < 10; ++i) {
    if (i == 2) continue;
    EXPECT_EQ(after[i].value, before[i].value) << i;
  }
  EXPECT_EQ(after[2].id, "PadPageQS3");
  EXPECT_EQ(after[2].value, "dmx");
  EXPECT_FALSE(ui::IsWindow(id::kQuickSelect));
}

TEST_F(QuickSelect, ChooserOpensWithoutARowAndItsChoiceIsDropped) {
  const auto before = core::G().QuickSelectPadPages.Get();
  // Return opens the chooser even with no row selected, but then there is no slot to receive dmx.
  // The second round has a slot and no choice. Neither may change a value.
  hl::QueueKey(13);  // no row selected
  hl::QueueSet(id::kManagerList, "dmx");
  hl::QueueKey(13);
  hl::QueueSet(id::kQuickSelectList, "4");
  hl::QueueKey(13);
  hl::QueueSet(id::kManagerList, "dmx");
  hl::QueueKey(27);  // the chooser left without a choice
  hl::QueueKey(27);
  EditQuickSelectPadPages();
  EXPECT_TRUE(Opened(id::kManager, "Select a Pad Page.", id::kQuickSelect));
  const auto after = core::G().QuickSelectPadPages.Get();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(after[i].value, before[i].value) << i;
}

TEST_F(QuickSelect, UserPagesAreOffered) {
  // A user page is offered under its file name without the extension, spaces included.
  WriteAll(Pads("Dub Loop.xml"), "<page>\r\n</page>\r\n");
  hl::QueueSet(id::kQuickSelectList, "1");
  hl::QueueKey(13);
  hl::QueueSet(id::kManagerList, "Dub Loop");
  hl::QueueKey(13);
  hl::QueueKey(27);
  EditQuickSelectPadPages();
  EXPECT_EQ(Value(0), "Dub Loop");
}

// A page whose name holds one kind of quote is taken (the keyboard map quotes it with the other);
// one with both kinds, or a backquote, could be selected by no key: refused, saying so.
TEST_F(QuickSelect, NamesNoScriptStringCanHoldAreRefused) {
  const char* pages[] = {"DJ's page", "My \"best\" page", "It's \"mine\"", "back`quote"};
  for (const char* page : pages) WriteAll(Pads(std::string(page) + ".xml"), "<page>\r\n</page>\r\n");
  const struct {
    const char* page;
    bool taken;
  } cases[] = {{pages[0], true}, {pages[1], true}, {pages[2], false}, {pages[3], false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const std::string before = Value(1);
    // Clears the boxes of the case before, so that the count of messages below belongs to this
    // page only.
    hl::Reset();
    hl::QueueSet(id::kQuickSelectList, "2");
    hl::QueueKey(13);
    hl::QueueSet(id::kManagerList, c.page);
    hl::QueueKey(13);
    hl::QueueKey(27);
    EditQuickSelectPadPages();
    // The slot carries over from case to case: the third page is refused while slot 2 holds the
    // second one, so that name has to stay.
    EXPECT_EQ(Value(1), c.taken ? std::string(c.page) : before);
    std::vector<std::string> messages;
    // Only boxes of the message kind count, as the refusal is one of those.
    for (const auto& b : hl::Boxes())
      if (b.kind == "message") messages.push_back(b.text);
    if (c.taken) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      // The refusal names the page: @@ in the language text stands for it.
      EXPECT_EQ(messages[0], lang::ReplaceAll(lang::Text("LangQuickSelectPadNameRefused"), "@@", c.page));
    }
  }
}

TEST_F(QuickSelect, HelpKeyShowsTheHelpText) {
  // The help window opens on top of the editor and takes the first Escape, so closing both needs
  // two.
  hl::QueueKey(378);
  hl::QueueKey(27);  // closes the help window
  hl::QueueKey(27);
  EditQuickSelectPadPages();
  EXPECT_TRUE(Opened(ui::kTextWindow, "Help", id::kQuickSelect));
  EXPECT_TRUE(Opened(id::kQuickSelect, "Quick Select Pad Pages Editor.", id::kMainWindow));
  EXPECT_FALSE(ui::IsWindow(id::kQuickSelect));
}

}  // namespace
}  // namespace vc::pads
