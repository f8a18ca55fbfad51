// The controller mapping editor, through the headless ui: the chooser, the editor window, the edit
// box, the help mode and the save step, on mappers of our own and on real users' mappers.
#include <libxml/parser.h>

#include "language/language.h"
#include "language/text.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "ui/window.h"
#include "vdj/install.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {
namespace {

using namespace testing;
namespace fs = platform::fs;
namespace hl = ui::headless;
using ui::Answer;

// The key numbers handed to hl::QueueKey. Steps are queued first and used up only when the editor
// or the chooser runs, so their order in a test must match the order in which the windows and
// boxes ask.
constexpr int kReturn = 13, kEscape = 27, kF1 = 378, kAddHelp = 104, kRemoveHelp = 117;
// The chooser's list is set by the shown name of a mapper, the editor's list by a row index
// written as text. Row indexes count the listed controls, not the lines of the file.
constexpr int kChooserList = 524, kEditorWindow = 520, kEditorList = 522;
// The texts are compared whole, so any change of wording in the program has to be made here too.
constexpr const char* kSaveQuestion = "Save this controller configuration?";
constexpr const char* kUpdated = "Controller configuration updated.";

// The parser is called without its recovery option, so text that is not well-formed gives a null
// document. Errors and warnings are silenced to keep the test output clear, and no network is
// used.
bool WellFormed(const std::string& text) {
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "m.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // xmlFreeDoc accepts null, so a failed parse needs no branch of its own.
  xmlFreeDoc(doc);
  return doc != nullptr;
}

// Our controller mapper: CR LF line ends, escaped actions, LED and BAR controls, an element that
// goes on over two lines, an indented line with blanks and no blank before "/>".
const std::string kDeck =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<mapper device=\"MyDeck\" version=\"850\">\r\n"
    "\t<map value=\"PLAY\" action=\"play_pause\" />\r\n"
    "\t<map value=\"LED_PLAY\" action=\"play\" />\r\n"
    "\t<map value=\"FX\" action=\"effect_select &quot;echo&quot; &amp; effect_active &apos;on&apos;\" />\r\n"
    "  <map value=\"CUE\" action=\"cue_button\" color=\"red\"/>\r\n"
    "\t<map value=\"CROSSFADER\" action=\"crossfader\r\n"
    "\" />\r\n"
    "\t<map value=\"BAR_VU\" action=\"get_vu_meter\" />\r\n"
    "\t<map value=\"led_SYNC\" action=\"sync\" />\r\n"
    "</mapper>\r\n";

class ControllerEditor : public VdjFilesTest {
 protected:
  void SetUp() override {
    VdjFilesTest::SetUp();
    hl::Reset();
    ASSERT_TRUE(fs::CreateFolder(vdj + "/Mappers"));
    WriteAll(Mappers("Deck.xml"), kDeck);
  }
  // Queues the choice of a mapper in the chooser.
  void Choose(const std::string& name) {
    // The chooser shows names without ".xml": setting "lower.keys" makes SelectControllerMapper
    // return "lower.keys.xml".
    hl::QueueSet(kChooserList, name);
    hl::QueueKey(kReturn);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    // Input boxes are left out, so a test can compare questions and notices in the order shown
    // without counting the edit boxes between them.
    for (const auto& b : hl::Boxes())
      if (b.kind == "message") texts.push_back(b.text);
    return texts;
  }
  // The lines of the mapper that differ from the original, by index.
  static std::vector<std::pair<size_t, std::string>> Changed(const std::string& before,
                                                             const std::string& after) {
    // Each line is split into its text and its line end, so a CR LF turned into LF is reported
    // apart from a change of the text.
    auto a = detail::SplitKeepingEnds(before), b = detail::SplitKeepingEnds(after);
    std::vector<std::pair<size_t, std::string>> out;
    // A fatal ASSERT cannot be used in a function that returns a value. The check therefore only
    // records the failure, and the loop below is bounded by the shorter file to stay in range.
    EXPECT_EQ(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      EXPECT_EQ(a[i].end, b[i].end) << "line end of line " << i;
      if (a[i].text != b[i].text) out.emplace_back(i, b[i].text);
    }
    return out;
  }
};

// Of the files written here only lower.keys.xml joins Deck.xml in the list. Its device "keyboard"
// in small letters does not count as the keyboard mapper's "KEYBOARD".
TEST_F(ControllerEditor, ChooserOffersControllerMappersOnly) {
  WriteAll(Mappers("KEYBOARD - AccessKeys.xml"),
           "<mapper device=\"KEYBOARD\" version=\"830\">\r\n</mapper>\r\n");
  WriteAll(Mappers("Kestrovan.xml"), "<mapper device=\"KestrovanVocentra\"></mapper>");
  WriteAll(Mappers("SIMPLE_MIDI_0_0.xml"), "<mapper device=\"SIMPLE_MIDI_0_0\"></mapper>");
  WriteAll(Mappers("notes.xml"), "<notes>no mapper</notes>");
  WriteAll(Mappers("Loud.XML"), "<mapper device=\"Loud\"></mapper>");
  WriteAll(Mappers("lower.keys.xml"),
           "<mapper device=\"keyboard\">\n<map value=\"A\" action=\"play\" />\n</mapper>");
  // A folder whose name ends in ".xml" must not be taken for a mapper.
  ASSERT_TRUE(fs::CreateFolder(Mappers("folder.xml")));
  EXPECT_EQ(OfferedControllerMappers(), (std::vector<std::string>{"Deck.xml", "lower.keys.xml"}));
  hl::QueueKey(kEscape);
  EXPECT_EQ(SelectControllerMapper(), "");
  EXPECT_FALSE(ui::IsWindow(523));

  Choose("lower.keys");
  EXPECT_EQ(SelectControllerMapper(), "lower.keys.xml");
  hl::QueueKey(kReturn);  // nothing selected: nothing chosen, the chooser stays until Escape
  hl::QueueKey(kEscape);
  EXPECT_EQ(SelectControllerMapper(), "");
  // If the Return without a selection had closed the chooser, the Escape after it would still be
  // waiting here.
  EXPECT_EQ(hl::PendingSteps(), 0u);

  // With both offered mappers gone, the folder still holds the other files, so this also shows
  // that the message depends on what can be offered and not on an empty folder.
  for (const char* name : {"Deck.xml", "lower.keys.xml"}) fs::DeleteFile(Mappers(name));
  hl::Reset();
  EXPECT_EQ(EditControllerMap(), 0);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Could Not find any custom controller configuration files. You need To "
                                     "download and Import the controller file from the file repository."});
  EXPECT_FALSE(ui::IsWindow(kEditorWindow));
}

// The headless backend's log line fragment of a text value.
std::string Json(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The backslash goes in first and the character itself follows at the end of the loop, so a
    // quote becomes two characters. A line break is written as backslash and n, and the continue
    // keeps the raw one out.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return "\"" + out + "\"";
}

// Reads the rows back from the ui log, since the list is gone once the editor has closed. Escape
// without an edit must then leave the file byte for byte as it was.
TEST_F(ControllerEditor, ListsDecodedEntriesAndLeavesAnUneditedFileAlone) {
  const std::string log = root + "/ui.log";
  hl::SetLogFile(log);
  Choose("Deck");
  hl::QueueKey(kEscape);
  EditControllerMap();
  hl::SetLogFile("");
  const std::string logged = ReadAll(log);
  EXPECT_NE(
      logged.find("\"window\":520,\"title\":" + Json("VDJ Controller Editor : Deck") + ",\"parent\":100"),
      std::string::npos);
  // Each search starts at the hit before it, so the rows must come in the order of the file. After
  // a miss the position is npos and the later rows fail as well.
  size_t at = 0;
  for (const char* row : {"PLAY\nplay_pause", "FX\neffect_select \"echo\" & effect_active 'on'",
                          "CUE\ncue_button", "CROSSFADER\ncrossfader", "led_SYNC\nsync"}) {
    // A row is the control name, a line break and the decoded action. The closing quote that Json
    // adds also proves where the value ends: CROSSFADER's action is shown without the line break
    // it has in the file.
    at = logged.find("\"gadget\":522,\"change\":\"add\",\"value\":" + Json(row), at);
    EXPECT_NE(at, std::string::npos) << row;
  }
  // The names LED_PLAY and BAR_VU must not turn up anywhere in the log, while led_SYNC in small
  // letters is a row like any other.
  EXPECT_EQ(logged.find("LED_PLAY"), std::string::npos);
  EXPECT_EQ(logged.find("BAR_VU"), std::string::npos);
  EXPECT_TRUE(hl::Boxes().empty());  // no question without an edit
  EXPECT_EQ(ReadAll(Mappers("Deck.xml")), kDeck);
  EXPECT_FALSE(ui::IsWindow(kEditorWindow));
  const auto entries = detail::ReadControllerMapEntries(kDeck);
  // Seven map elements less the LED_ and the BAR_ one leave five.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_FALSE(entries[3].editable);
  EXPECT_EQ(entries[3].line, 6u);
}

// A mapper of the largest size opens; one byte more is offered, and refused with a message
// when chosen, unread and unchanged.
TEST_F(ControllerEditor, MapperOverTheSizeLimitIsRefusedUnread) {
  // Fills the mapper up to an exact size with an XML comment behind the root element. The 9 taken
  // off are the four characters of the opening mark, the three of the closing mark and CR LF. The
  // size must be at least 9 more than kDeck's, or the unsigned count of blanks would wrap around.
  const auto padded = [](int64_t size) {
    const std::string tail =
        "<!--" + std::string(static_cast<std::size_t>(size) - kDeck.size() - 9, ' ') + "-->\r\n";
    return kDeck + tail;
  };
  WriteAll(Mappers("Largest.xml"), padded(vdj::kLargestSharedFile));
  const std::string over = padded(vdj::kLargestSharedFile + 1);
  ASSERT_EQ(over.size(), static_cast<std::size_t>(vdj::kLargestSharedFile + 1));
  WriteAll(Mappers("Over.xml"), over);
  EXPECT_EQ(OfferedControllerMappers(), (std::vector<std::string>{"Deck.xml", "Largest.xml", "Over.xml"}));

  Choose("Over");
  EditControllerMap();
  EXPECT_EQ(Messages(), std::vector<std::string>{lang::Text("LangMapFileTooLarge")});
  // The refusal has to be spoken as well as shown, as the box alone is not enough for a screen
  // reader user.
  const auto spoken = platform::synth::SpokenTexts();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), lang::Text("LangMapFileTooLarge")), spoken.end());
  EXPECT_EQ(ReadAll(Mappers("Over.xml")), over);

  hl::Reset();
  Choose("Largest");
  // Row 0 is PLAY. Editing and saving it shows that a file of exactly the limit goes through the
  // whole path, reading and writing alike.
  hl::QueueSet(kEditorList, "0");
  hl::QueueKey(kReturn);
  hl::QueueTextAnswer("play");
  hl::QueueKey(kEscape);
  hl::QueueAnswer(Answer::Yes);
  EditControllerMap();
  EXPECT_EQ(Messages(), (std::vector<std::string>{kSaveQuestion, kUpdated}));
  std::string edited = padded(vdj::kLargestSharedFile);
  // The 19 characters are action="play_pause" with its quotes: 7 for the name and equals sign, 10
  // for the action and 2 quotes. The first hit is PLAY's line.
  edited.replace(edited.find("action=\"play_pause\""), 19, "action=\"play\"");
  EXPECT_EQ(ReadAll(Mappers("Largest.xml")), edited);
}

// The queue follows the dialogue: pick the row, open the edit box, answer it, leave the editor,
// agree to save, close the notice. The indent, the color attribute and the missing blank before
// "/>" must all survive.
TEST_F(ControllerEditor, OneEditChangesOneLineAndOnlyItsAction) {
  Choose("Deck");
  hl::QueueSet(kEditorList, "2");  // CUE: indented with blanks, another attribute, no blank before "/>"
  hl::QueueKey(kReturn);
  hl::QueueTextAnswer("hot_cue 1 & show_text \"#Cue\" 'x' <y>");
  hl::QueueKey(kEscape);
  hl::QueueAnswer(Answer::Yes);
  hl::QueueAnswer(Answer::Ok);
  EditControllerMap();
  // Boxes()[0] is read next, so an empty list has to end the test here.
  ASSERT_GE(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].title, "Edit Action");
  EXPECT_EQ(hl::Boxes()[0].text, "Edit CUE");
  EXPECT_EQ(hl::Boxes()[0].preset, "cue_button");
  EXPECT_EQ(Messages(), (std::vector<std::string>{kSaveQuestion, kUpdated}));
  const std::string after = ReadAll(Mappers("Deck.xml"));
  // The answer is typed in plain text and escaped on saving: the ampersand, both kinds of quote
  // and both angle brackets become entities. Index 5 is CUE's line, and any further changed line
  // would make the list longer.
  EXPECT_EQ(
      Changed(kDeck, after),
      (std::vector<std::pair<size_t, std::string>>{{5,
                                                    "  <map value=\"CUE\" action=\"hot_cue 1 &amp; show_text "
                                                    "&quot;#Cue&quot; &apos;x&apos; &lt;y&gt;\" "
                                                    "color=\"red\"/>"}}));
  EXPECT_TRUE(WellFormed(after));
}

// The first Return opens no box, as no row is selected. The other five open one each: an empty
// answer, a cancel, the same text, a real change and the change undone.
TEST_F(ControllerEditor, EditBoxShowsTheDecodedActionAndIgnoresEmptyOrSameAnswers) {
  Choose("Deck");
  hl::QueueKey(kReturn);  // no row selected: nothing happens
  hl::QueueSet(kEditorList, "1");
  hl::QueueKey(kReturn);
  hl::QueueTextAnswer("");
  hl::QueueKey(kReturn);
  hl::QueueAnswer(Answer::Cancel);
  hl::QueueKey(kReturn);
  hl::QueueTextAnswer("effect_select \"echo\" & effect_active 'on'");
  hl::QueueKey(kReturn);
  hl::QueueTextAnswer("changed");
  hl::QueueKey(kReturn);
  hl::QueueTextAnswer("effect_select \"echo\" & effect_active 'on'");  // back as it was: nothing to save
  hl::QueueKey(kEscape);
  EditControllerMap();
  ASSERT_EQ(hl::Boxes().size(), 5u);
  // There are input boxes only, so Escape did not ask to save. The edits are compared with the
  // action as it was read, not merely noted as having happened.
  for (const auto& box : hl::Boxes()) EXPECT_EQ(box.kind, "input");
  EXPECT_EQ(hl::Boxes()[0].preset, "effect_select \"echo\" & effect_active 'on'");
  // The fifth box opens with the pending edit, not with the action still in the file.
  EXPECT_EQ(hl::Boxes()[4].preset, "changed");
  EXPECT_EQ(ReadAll(Mappers("Deck.xml")), kDeck);
}

// Row 3 is CROSSFADER. Return on it gives a message in place of the edit box, and adding the help
// mode to all controls passes over it while the other four rows are changed.
TEST_F(ControllerEditor, AnElementOverTwoLinesIsReadOnly) {
  Choose("Deck");
  hl::QueueSet(kEditorList, "3");
  hl::QueueKey(kReturn);
  hl::QueueAnswer(Answer::Ok);
  hl::QueueKey(kAddHelp);
  hl::QueueAnswer(Answer::Yes);
  hl::QueueKey(kEscape);
  hl::QueueAnswer(Answer::Yes);
  hl::QueueAnswer(Answer::Ok);
  EditControllerMap();
  // The refusal comes before the question of the help mode and the one about saving, so it is the
  // first message.
  EXPECT_EQ(
      Messages().front(),
      "The action of this control goes on over more than one line of the file, so it cannot be edited here.");
  const std::string after = ReadAll(Mappers("Deck.xml"));
  const auto changed = Changed(kDeck, after);
  std::vector<size_t> lines;
  for (const auto& [i, text] : changed) lines.push_back(i);
  EXPECT_EQ(lines, (std::vector<size_t>{2, 4, 5, 9}));  // not the CROSSFADER's lines 6 and 7
  // The prefix goes in front of the old action, and its quotes around #PLAY are escaped like those
  // of a typed action.
  EXPECT_EQ(
      changed[0].second,
      "\t<map value=\"PLAY\" action=\"var $helpmode 1 ? show_text &quot;#PLAY&quot; 40ms : play_pause\" />");
  EXPECT_TRUE(WellFormed(after));
}

// Add is pressed three times, twice with Yes and once with No, and the controls must still carry a
// single prefix.
TEST_F(ControllerEditor, HelpModeIsAddedOnceAndRemovedAgain) {
  Choose("Deck");
  hl::QueueKey(kAddHelp);
  hl::QueueAnswer(Answer::Yes);
  hl::QueueKey(kAddHelp);
  hl::QueueAnswer(Answer::Yes);
  hl::QueueKey(kAddHelp);
  hl::QueueAnswer(Answer::No);
  hl::QueueKey(kEscape);
  hl::QueueAnswer(Answer::Yes);
  hl::QueueAnswer(Answer::Ok);
  EditControllerMap();
  const std::string with_help = ReadAll(Mappers("Deck.xml"));
  EXPECT_TRUE(WellFormed(with_help));
  EXPECT_NE(with_help.find(
                "action=\"var $helpmode 1 ? show_text &quot;#FX&quot; 40ms : effect_select &quot;echo&quot; "
                "&amp; effect_active &apos;on&apos;\""),
            std::string::npos);
  for (const auto& e : detail::ReadControllerMapEntries(with_help)) {
    if (!e.editable) continue;
    // The search starts at position 1, so the prefix at position 0 is passed over and only a
    // second one can be found.
    EXPECT_EQ(e.action.find("var $helpmode", 1), std::string::npos) << e.value;
  }

  // Read again, the prefixes are recognised and come off with one press.
  hl::Reset();
  Choose("Deck");
  hl::QueueKey(kRemoveHelp);
  hl::QueueAnswer(Answer::Yes);
  hl::QueueKey(kEscape);
  hl::QueueAnswer(Answer::Yes);
  hl::QueueAnswer(Answer::Ok);
  EditControllerMap();
  // Adding, saving, reading again and removing must give back the very bytes of the start, escapes
  // included.
  EXPECT_EQ(ReadAll(Mappers("Deck.xml")), kDeck);
}

TEST_F(ControllerEditor, HelpModeRemovalKeepsControlNamesWithColons) {
  // Cutting at the first " : " would split the control name itself and leave B" 40ms : play. The
  // prefix built for this control has to be matched as a whole.
  EXPECT_EQ(detail::WithoutHelpMode("A : B", detail::HelpModePrefix("A : B") + "play"), "play");
  // Double quotes and backquotes are dropped from the name, so that they cannot end the quoted
  // text of show_text early.
  EXPECT_EQ(detail::HelpModePrefix("Say \"hi\" `now`"),
            "var $helpmode 1 ? show_text \"#Say hi now\" 40ms : ");
  // A help prefix worded differently is removed too, up to its " : ". An action without that
  // separator has nothing to cut at and stays whole, as does one without the prefix.
  EXPECT_EQ(detail::WithoutHelpMode("X", "var $helpmode ? show_text \"#help\" : play"), "play");
  EXPECT_EQ(detail::WithoutHelpMode("X", "var $helpmode 1"), "var $helpmode 1");
  EXPECT_EQ(detail::WithoutHelpMode("X", "play"), "play");
}

// A close request must lead to the same save question as Escape, whether it is for the editor or
// for the main window behind it. The file changes only after Yes.
TEST_F(ControllerEditor, CloseRequestsAskBeforeEditsAreDropped) {
  struct Case {
    int closed_window;
    Answer answer;
    bool saved;
  };
  for (const Case c : {Case{kEditorWindow, Answer::No, false}, Case{kEditorWindow, Answer::Yes, true},
                       Case{100, Answer::Yes, true}}) {
    SCOPED_TRACE(c.closed_window);
    WriteAll(Mappers("Deck.xml"), kDeck);
    hl::Reset();
    ui::WindowSpec main;
    main.id = 100;
    main.title = "Main";
    ASSERT_TRUE(ui::OpenWindow(main));
    Choose("Deck");
    hl::QueueSet(kEditorList, "0");
    hl::QueueKey(kReturn);
    hl::QueueTextAnswer("play");
    hl::QueueClose(c.closed_window);
    hl::QueueAnswer(c.answer);
    // The notice that the mapper was updated appears only after a save, so an Ok for it is queued
    // only then.
    if (c.saved) hl::QueueAnswer(Answer::Ok);
    EditControllerMap();
    EXPECT_EQ(Messages().front(), kSaveQuestion);
    EXPECT_EQ(ReadAll(Mappers("Deck.xml")) != kDeck, c.saved);
    // A close request of the main window is handed back to the loop that waits outside.
    ui::Event ev = ui::WaitEvent(0);
    if (c.closed_window == 100) {
      EXPECT_EQ(ev.type, ui::EventType::Close);
      EXPECT_EQ(ev.window, 100);
    } else {
      EXPECT_NE(ev.type, ui::EventType::Close);
    }
    // The next round opens a window with the same id again.
    ui::CloseWindow(100);
  }
}

// Nothing is edited, so Escape adds no save question and the help text is the only box.
TEST_F(ControllerEditor, HelpBox) {
  Choose("Deck");
  hl::QueueKey(kF1);
  hl::QueueAnswer(Answer::Ok);
  hl::QueueKey(kEscape);
  EditControllerMap();
  ASSERT_EQ(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].title, "Help");
  EXPECT_EQ(hl::Boxes()[0].text.find('^'), std::string::npos);
  EXPECT_NE(hl::Boxes()[0].text.find("Press 'RETURN' to edit selected control."), std::string::npos);
}

// Calls the save step directly, so that the file can be changed between reading the entries and
// saving them. A save is refused when the edited control's own action no longer matches the one
// read.
TEST_F(ControllerEditor, SaveWritesNothingOverAFileChangedMeanwhile) {
  std::vector<ControllerMapEntry> entries = detail::ReadControllerMapEntries(kDeck);
  ASSERT_EQ(entries.size(), 5u);
  entries[0].action = "play";
  // Another program rewrites the mapper while the editor is open.
  const std::string other = lang::ReplaceAll(kDeck, "play_pause", "pause");
  WriteAll(Mappers("Deck.xml"), other);
  EXPECT_EQ(detail::SaveControllerMapperEdits("Deck.xml", entries), detail::SaveResult::ChangedOnDisk);
  EXPECT_EQ(ReadAll(Mappers("Deck.xml")), other);
  // Another line changed: the edit still lands, on its own line.
  WriteAll(Mappers("Deck.xml"), lang::ReplaceAll(kDeck, "cue_button", "cue_stop"));
  EXPECT_EQ(detail::SaveControllerMapperEdits("Deck.xml", entries), detail::SaveResult::Saved);
  EXPECT_EQ(ReadAll(Mappers("Deck.xml")),
            lang::ReplaceAll(lang::ReplaceAll(kDeck, "cue_button", "cue_stop"), "play_pause", "play"));
  fs::DeleteFile(Mappers("Deck.xml"));
  entries[0].action = "stop";
  // A mapper that is gone gives Failed, not ChangedOnDisk, and the two results must stay apart.
  EXPECT_EQ(detail::SaveControllerMapperEdits("Deck.xml", entries), detail::SaveResult::Failed);
}

TEST_F(ControllerEditor, RealMappersKeepEverythingNotEdited) {
  const std::string folder = VC_SHARED_FIXTURES "/mappers";
  auto listed = fs::ListFolder(folder);
  if (!listed) GTEST_SKIP() << "no shared fixtures";
  // Their bytes, not their mode: the shared files are read-only, a user's mapper is not (a copy
  // takes its source's mode, and a read-only mapper is never replaced).
  for (const auto& e : *listed) WriteAll(Mappers(e.name), ReadAll(folder + "/" + e.name));
  // SetUp's own mapper would otherwise stand in the list beside the shared ones.
  fs::DeleteFile(Mappers("Deck.xml"));
  EXPECT_EQ(OfferedControllerMappers(),
            (std::vector<std::string>{"Hercules DjControl Mix - Custom Mapping.xml",
                                      "MK3SCREENS - Datos pantallas.xml", "Pioneer DDJ-SB2 - 2021.xml",
                                      "loopMidi1_mapper.xml", "vdj-controller.xml"}));
  for (const std::string& name : OfferedControllerMappers()) {
    SCOPED_TRACE(name);
    const std::string original = ReadAll(Mappers(name));
    // Left with Escape: no question, byte for byte the same.
    hl::Reset();
    // The last four characters are ".xml", which the chooser does not show.
    Choose(name.substr(0, name.size() - 4));
    hl::QueueKey(kEscape);
    EditControllerMap();
    EXPECT_TRUE(hl::Boxes().empty());
    EXPECT_EQ(ReadAll(Mappers(name)), original);
    // One edited action: one line, its line end kept.
    hl::Reset();
    Choose(name.substr(0, name.size() - 4));
    hl::QueueSet(kEditorList, "1");
    hl::QueueKey(kReturn);
    hl::QueueTextAnswer("play & pause");
    hl::QueueKey(kEscape);
    hl::QueueAnswer(Answer::Yes);
    hl::QueueAnswer(Answer::Ok);
    EditControllerMap();
    const std::string edited = ReadAll(Mappers(name));
    // Changed also compares the number of lines and each line end, so this one count covers the
    // whole file.
    EXPECT_EQ(Changed(original, edited).size(), 1u);
    // The edit must not alter whether the file parses, so the result is compared with that of the
    // original.
    EXPECT_EQ(WellFormed(edited), WellFormed(original));
    // The help mode on every control, saved: still well-formed.
    hl::Reset();
    Choose(name.substr(0, name.size() - 4));
    hl::QueueKey(kAddHelp);
    hl::QueueAnswer(Answer::Yes);
    hl::QueueKey(kEscape);
    hl::QueueAnswer(Answer::Yes);
    hl::QueueAnswer(Answer::Ok);
    EditControllerMap();
    const std::string with_help = ReadAll(Mappers(name));
    EXPECT_TRUE(WellFormed(with_help));
    if (name == "vdj-controller.xml") {
      // This mapper has an element over two lines as well. It must come through the help mode with
      // its line break and without a prefix.
      EXPECT_NE(with_help.find("\t<map value=\"CROSSFADER\" action=\"crossfader\r\n\" />\r\n"),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vc::vdjfiles
