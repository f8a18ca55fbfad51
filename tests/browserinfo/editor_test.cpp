/*
 * Scripts key, gadget, menu and close events into the headless window backend, then calls the tag
 * editor or its picker and compares the returned text, the windows left and what was spoken. Those
 * calls block until something ends their window, so the script has to be loaded before the call,
 * and the call uses up the steps as it waits. The backend, the speech recording, the clock and the
 * core globals are shared by the whole process, which is why the fixture, and tests that loop over
 * cases, reset them before use. The last test needs no window and checks the filter for stored tag
 * text.
 */
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "browserinfo/browserinfo.h"
#include "core/globals.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "ui/headless/headless.h"
#include "ui/text_window.h"
#include "ui/window.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::browserinfo {
namespace {
namespace hl = ui::headless;
namespace synth = platform::synth;

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Reset();
    platform::clock::UseFakeClock(1000);
    synth::UseRecordingEngine({"en"});
    speech::SetSpeechDefaults();
    core::ResetGlobals();
    ui::WindowSpec main;
    main.id = 100;
    ASSERT_TRUE(ui::OpenWindow(main));
    ASSERT_TRUE(ui::CreateMenuBar(116, 100));
    ui::MenuTitle("File");
    ui::MenuItem(117, "Exit");   // the number of the editor's Shift+Up
    ui::MenuItem(100, "Other");  // the number of its Shift+Down
  }
  // The clock is switched for the whole process, so without the last call later tests in the same
  // program would keep the fake time.
  void TearDown() override {
    hl::Reset();
    platform::clock::UseRealClock();
  }
  // A script that does not parse marks the test as failed, but ASSERT_TRUE leaves this helper
  // only; the calling test runs on.
  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(hl::LoadScriptText(text, &error)) << error;
  }
  // Leaves out texts that are a single blank, so the expected lists hold just the sentences, in
  // the order spoken.
  static std::vector<std::string> Spoken() {
    std::vector<std::string> out;
    for (const auto& t : synth::SpokenTexts())
      if (t != " ") out.push_back(t);
    return out;
  }
};

// Heard when the editor opens with SWTagBrowserMessage as ResetGlobals leaves it. Tests that store
// 0 there first expect no hint.
const std::string kHint =
    "Browser Track Information Announcement Editor window open. press 'F1' at any time for keyboard command "
    "help.";
const std::string kClosed = "Browser Track Information Announcement Editor window Closed.";

TEST_F(EditorTest, RemoveAddMoveThenEscapeSpeaksEachStepAndReturnsTheOrder) {
  Script(
      "set 601 Year\nkey 45\n"           // R
      "key 97\nset 604 Genre\nkey 13\n"  // A, then Genre in the picker
      "set 601 Artist\nkey 30\n"         // U
      "key 27\n");
  // Removing Year leaves five rows, Genre is appended as the sixth, and Artist then changes places
  // with Title. The added row has no announcement of its own in the list below.
  EXPECT_EQ(EditBrowserTags("<TY><TI><AR><BP><LE><YR>"), "<TY><AR><TI><BP><LE><GN>");
  EXPECT_EQ(Spoken(), (std::vector<std::string>{kHint, "Year removed", "Artist moved up", kClosed}));
  EXPECT_FALSE(ui::IsWindow(kEditorWindow));
  // Nothing left over proves that the editor ran through the whole script and did not return at an
  // earlier key.
  EXPECT_EQ(hl::PendingSteps(), 0u);
  // Opening the editor clears the flag, so the hint is not repeated next time.
  EXPECT_EQ(core::G().SWTagBrowserMessage.load(), 0);
}

// The table has thirteen items. Five tags in the order leave eight to offer, all thirteen leave an
// empty list, and "<ty>" matches no tag because of its case, so everything is offered.
TEST_F(EditorTest, PickerOffersTheMissingItemsInTableOrder) {
  struct Case {
    std::string order;
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      {"<TY><TI><AR><BP><LE>",
       {"Year", "Album", "Key", "Harmonic Key", "Comment", "Track Number", "File Name", "Genre"}},
      {"<TY><TI><AR><BP><LE><YR><AL><KY><HM><CM><TR><FN><GN>", {}},
      {"<ty>",
       {"Type", "Title", "Artist", "Tempo / BPM", "Length", "Year", "Album", "Key", "Harmonic Key", "Comment",
        "Track Number", "File Name", "Genre"}},
  };
  for (const Case& c : cases) {
    hl::Reset();
    ui::WindowSpec editor;
    editor.id = kEditorWindow;
    ASSERT_TRUE(ui::OpenWindow(editor));
    // Read the rows while the picker waits, then leave it with Escape.
    std::vector<std::string> rows;
    // Has to be queued before the blocking call, because the list is gone once that returns. The
    // lambda fills rows by reference, which is fine as rows outlives the call.
    ui::post([&] {
      for (int i = 0; i < ui::CountGadgetItems(kPickerList); ++i)
        rows.push_back(ui::GetGadgetItemText(kPickerList, i));
    });
    Script("key 27\n");
    EXPECT_EQ(SelectBrowserInfoItem(c.order), "");
    EXPECT_EQ(rows, c.offered) << c.order;
  }
}

// The picker returns the item's shown name, not its tag, and an empty text when nothing was
// chosen. The order passed in holds only Type, Title and Artist, so each name selected here is on
// offer.
TEST_F(EditorTest, PickerEndings) {
  struct Case {
    const char* script;
    const char* result;
  };
  const Case cases[] = {
      {"key 13\n", ""},  // nothing selected yet
      {"set 604 Tempo / BPM\nkey 13\n", "Tempo / BPM"},
      {"set 604 Genre\nkey 32\n", "Genre"},
      {"set 604 Key\ngadget 604 doubleclick\n", "Key"},
      {"set 604 Key\ngadget 605\n", "Key"},
      {"set 604 Key\ngadget 605 focus\nkey 32\n", "Key"},  // Space presses Done
      {"set 604 Key\nkey 378\nkey 27\n", ""},              // F1 does nothing, Escape gives nothing
      {"set 604 Key\nclose 603\n", ""},
      {"set 604 Key\ngadget 604\nkey 13\n", "Key"},  // a single click only selects
  };
  for (const Case& c : cases) {
    hl::Reset();
    ui::WindowSpec editor;
    editor.id = kEditorWindow;
    ASSERT_TRUE(ui::OpenWindow(editor));
    Script(c.script);
    EXPECT_EQ(SelectBrowserInfoItem("<TY><TI><AR>"), c.result) << c.script;
    EXPECT_FALSE(ui::IsWindow(kPickerWindow));
    // Catches a picker that ends too soon: in the last case, a single click that closed it would
    // leave "key 13" unused.
    EXPECT_EQ(hl::PendingSteps(), 0u) << c.script;
  }
}

// Each key, its twin, and the case with no row selected (nothing done, nothing said).
TEST_F(EditorTest, KeysAndTheirTwins) {
  struct Case {
    const char* script;
    const char* order;
    std::vector<std::string> said;
  };
  // Keys 45 and 127 remove, 30 and 117 move up, 31 and 100 move down. Title moved up from
  // <TY><TI><AR> changes places with Type and gives <TI><TY><AR>. A move beyond either end leaves
  // the order alone but is still announced.
  const Case cases[] = {
      {"set 601 Title\nkey 45\nkey 27\n", "<TY><AR>", {"Title removed"}},
      {"set 601 Title\nkey 127\nkey 27\n", "<TY><AR>", {"Title removed"}},
      {"set 601 Title\nkey 30\nkey 27\n", "<TI><TY><AR>", {"Title moved up"}},
      {"set 601 Title\nkey 117\nkey 27\n", "<TI><TY><AR>", {"Title moved up"}},
      {"set 601 Title\nkey 31\nkey 27\n", "<TY><AR><TI>", {"Title moved down"}},
      {"set 601 Title\nkey 100\nkey 27\n", "<TY><AR><TI>", {"Title moved down"}},
      {"set 601 Type\nkey 30\nkey 27\n", "<TY><TI><AR>", {"Type at top of list"}},
      {"set 601 Artist\nkey 31\nkey 27\n", "<TY><TI><AR>", {"Artist at bottom of list"}},
      {"key 45\nkey 30\nkey 31\nkey 13\nkey 27\n", "<TY><TI><AR>", {}},  // no selection; Return does nothing
      {"key 43\nset 604 Genre\nkey 13\nkey 27\n", "<TY><TI><AR><GN>", {}},        // the keypad "+"
      {"gadget 602 focus\nkey 97\n", "<TY><TI><AR>", {}},                         // A on Done leaves
      {"gadget 602 focus\nkey 13\nset 601 Title\nkey 45\n", "<TY><TI><AR>", {}},  // Return presses Done
      {"gadget 602\n", "<TY><TI><AR>", {}},
      {"close 600\n", "<TY><TI><AR>", {}},
  };
  for (const Case& c : cases) {
    // Also drops steps the last case left behind: once Return on Done has ended the editor, its
    // "set 601 Title" and "key 45" are never run.
    hl::Reset();
    // Spoken() returns everything recorded so far, so the sentences of earlier cases would
    // otherwise be counted again.
    synth::ClearRecording();
    core::G().SWTagBrowserMessage = 0;
    ui::WindowSpec main;
    main.id = 100;
    ASSERT_TRUE(ui::OpenWindow(main));
    Script(c.script);
    EXPECT_EQ(EditBrowserTags("<TY><TI><AR>"), c.order) << c.script;
    std::vector<std::string> said = c.said;
    // The closing sentence is expected on every way out: Escape, Done, and a close request of the
    // editor window.
    said.push_back(kClosed);
    EXPECT_EQ(Spoken(), said) << c.script;
  }
}

TEST_F(EditorTest, MainWindowCommandsWithEqualNumbersAreNotTheEditorsKeys) {
  core::G().SWTagBrowserMessage = 0;
  Script("set 601 Title\nmenu 117\nmenu 100\nkey 27\n");
  EXPECT_EQ(EditBrowserTags("<TY><TI><AR>"), "<TY><TI><AR>");
  // The order alone would not show a mix-up: Title moved up and then down again ends where it
  // began. The missing "moved" announcements are the real proof.
  EXPECT_EQ(Spoken(), std::vector<std::string>{kClosed});
}

TEST_F(EditorTest, EmptyListIsRefusedAndTheOpeningOrderComesBack) {
  core::G().SWTagBrowserMessage = 0;
  Script(
      "set 601 Title\nkey 30\n"  // a change first: the opening order, not this state, comes back
      "set 601 Title\nkey 45\nset 601 Type\nkey 45\nset 601 Artist\nkey 45\n"
      "key 27\nanswer ok\n"
      "key 27\n");
  EXPECT_EQ(EditBrowserTags("<TY><TI><AR>"), "<TY><TI><AR>");
  // Two Escapes but one box: the empty list is refused once, and the second Escape brings no
  // further error.
  ASSERT_EQ(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].title, "Error");
  EXPECT_EQ(hl::Boxes()[0].text, "You Need at least 1 iiem in the List.");
  const auto said = Spoken();
  // Stops here when nothing was spoken, since back() on an empty vector is undefined.
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back(), kClosed);
  // The refused Escape must not announce the closing; only the real end does.
  EXPECT_EQ(std::count(said.begin(), said.end(), kClosed), 1);
}

TEST_F(EditorTest, OpeningOrderIsReadFieldByField) {
  struct Case {
    std::string order;
    std::string returned;
  };
  std::string twenty;
  // Nineteen <TY> and a <GN> as the twentieth, so a field read too many would show. Each tag has
  // four characters, so the expected text is the first 76.
  for (int i = 0; i < 20; ++i) twenty += i < 19 ? "<TY>" : "<GN>";
  const Case cases[] = {
      {"<TY><ty><XX><AR>", "<TY><AR>"},    // wrong case and unknown tags dropped
      {"<TY>stray<AR>", "<TY>"},           // a field with stray text is no tag
      {"<TY><TY>", "<TY><TY>"},            // a tag twice gives two rows
      {twenty, twenty.substr(0, 19 * 4)},  // only the first 19 fields
  };
  core::G().SWTagBrowserMessage = 0;
  for (const Case& c : cases) {
    Script("key 27\n");
    EXPECT_EQ(EditBrowserTags(c.order), c.returned) << c.order;
  }
}

TEST_F(EditorTest, HelpIsShownThenSpoken) {
  core::G().SWTagBrowserMessage = 0;
  vc::test::TempDir dir;
  // Has to be set before the editor runs, because the test finds the help window's opening in this
  // log.
  hl::SetLogFile(dir / "ui.log");
  Script("key 378\nkey 13\nkey 27\n");
  EditBrowserTags("<TY>");
  const std::string log = platform::fs::ReadFile(dir / "ui.log").value_or("");
  EXPECT_NE(log.find(R"("action":"open","window":876,"title":"Help","parent":600)"), std::string::npos)
      << log;
  const auto said = Spoken();
  // One text for the help and one for the closing, so the help is spoken once, with no '^' left in
  // it.
  ASSERT_EQ(said.size(), 2u);
  EXPECT_NE(said[0].find("Press 'A' to add an item"), std::string::npos);
  EXPECT_EQ(said[0].find('^'), std::string::npos);
  EXPECT_EQ(said[1], kClosed);
}

// SIGTERM arrives as the main window's close request: it ends the picker, the editor, and still
// reaches the main loop.
TEST_F(EditorTest, MainWindowCloseEndsPickerAndEditorAndGoesOn) {
  core::G().SWTagBrowserMessage = 0;
  // The close request comes while the picker is open over the editor. The removal made before it
  // is kept, hence <TY> alone.
  Script("set 601 Title\nkey 45\nkey 97\nclose 100\n");
  EXPECT_EQ(EditBrowserTags("<TY><TI>"), "<TY>");
  // A timeout of 0 returns at once if the close request was swallowed, so the test fails instead
  // of hanging.
  ui::Event ev = ui::WaitEvent(0);
  EXPECT_EQ(ev.type, ui::EventType::Close);
  EXPECT_EQ(ev.window, 100);
  // With every row removed, the close request neither asks nor is stopped: the opening order stands.
  hl::Reset();
  ui::WindowSpec main;
  main.id = 100;
  ASSERT_TRUE(ui::OpenWindow(main));
  Script("set 601 Type\nkey 45\nclose 100\n");
  EXPECT_EQ(EditBrowserTags("<TY>"), "<TY>");
  EXPECT_TRUE(hl::Boxes().empty());
  EXPECT_EQ(ui::WaitEvent(0).window, 100);
}

TEST(BrowserTagsFilter, KeepsOnlyTableTags) {
  struct Case {
    const char* stored;
    const char* kept;
  };
  // Tags keep their order and repeats, and text between them is dropped. In "<TY<TI>>" the broken
  // first tag does not hide the whole one inside it. When no known tag is left, the six default
  // tags are returned.
  const Case cases[] = {
      {"<TY>\"`get_text x`<GN>", "<TY><GN>"},
      {"<GN><TY><GN>", "<GN><TY><GN>"},
      {"", "<TY><TI><AR><BP><LE><YR>"},
      {"junk <ty>", "<TY><TI><AR><BP><LE><YR>"},
      {"<TY<TI>>", "<TI>"},
  };
  for (const Case& c : cases) EXPECT_EQ(vdjfiles::FilterBrowserTags(c.stored), c.kept) << c.stored;
}

}  // namespace
}  // namespace vc::browserinfo
