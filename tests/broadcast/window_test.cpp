/*
 * Drives the broadcast settings window through the headless ui and compares the settings.xml it
 * leaves, the boxes it raised, the ui log and the recorded speech with what is expected. A test
 * writes settings.xml, queues its keys, gadget changes and box answers in the order the window
 * will meet them, and only then calls OpenBroadcastSettingsPanel, which returns once the window
 * has closed. All expectations therefore stand after that call. Rows are addressed by position,
 * and what a position means depends on the mode and, in server mode, on the protocol of the shown
 * configuration.
 */
#include "ui/window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "broadcast/broadcast.h"
#include "broadcast/list.h"
#include "broadcast/picker.h"
#include "broadcast/storage.h"
#include "language/language.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "ui/text_window.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::broadcast {
namespace {

namespace hl = ui::headless;
using testing::ChangedLines;
using testing::DefaultSettings;
using testing::Lines;
using testing::ReadAll;

constexpr int kList = kSettingsList;
// The tests set this box by entry number: 0 is direct, 1 video, 2 server and 3 podcast.
constexpr int kMode = kBroadcastModeBox;

// Return on row r of the settings list.
void QueueRow(int r) {
  // Return acts on the gadget with the focus, so the focus has to be queued first, then the row,
  // then the key. A list of settings is set by row number, unlike the picker, which is set by the
  // row's text.
  hl::QueueGadget(kList, ui::GadgetEvent::Focus);
  hl::QueueSet(kList, std::to_string(r));
  hl::QueueKey(13);
}

// Window 100 stands behind, with a menu item 27 (the number of window 532's Escape).
class WindowTest : public testing::BroadcastTest {
 protected:
  void SetUp() override {
    // The base class resets the headless ui, so window 100, its menu and the log file have to be
    // set up after it.
    BroadcastTest::SetUp();
    ui::WindowSpec main;
    main.id = 100;
    ASSERT_TRUE(ui::OpenWindow(main));
    ASSERT_TRUE(ui::CreateMenuBar(116, 100));
    ui::MenuTitle("File");
    ui::MenuItem(27, "Twenty-seven");
    log_ = temp_.path() + "/ui.log";
    hl::SetLogFile(log_);
  }
  static void Row(int r) { QueueRow(r); }
  // Follows a Row call that opens the picker: the text selects the entry and Return accepts it.
  static void Pick(const std::string& row) {
    hl::QueueSet(kPickerList, row);
    hl::QueueKey(13);
  }
  // Escape closes the window and the answer goes to the save question. That question comes only
  // after an edit, so tests without one queue a bare Escape instead.
  static void CloseAnd(ui::Answer save) {
    hl::QueueKey(27);
    hl::QueueAnswer(save);
  }
  // The rows of list 536 when the window's first event wait ran.
  void RecordRows() {
    // Posted before the window exists, so the rows are taken as first shown, ahead of the changes
    // the test makes. An item's text holds its columns split by a line feed, as in
    // "broadcastDirectPort\n8000".
    ui::post([this] {
      rows_.clear();
      for (int i = 0; i < ui::CountGadgetItems(kList); ++i) rows_.push_back(ui::GetGadgetItemText(kList, i));
      mode_entry_ = ui::GetGadgetState(kMode);
      focus_ = ui::GetActiveGadget();
    });
  }
  // What the list and the other gadgets were given, as the ui log has it.
  std::string GadgetLog() const {
    std::string out;
    // Only the log lines about gadgets are kept, so searching the result for a secret says nothing
    // about input boxes, where the secret may rightly appear.
    for (const std::string& line : Lines(ReadAll(log_)))
      if (line.find("\"what\":\"gadget\"") != std::string::npos) out += line + "\n";
    return out;
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& b : hl::Boxes()) out.push_back(b.text);
    return out;
  }
  void UseFixture(const std::string& path) { WriteSettings(ReadAll(path)); }

  std::string log_;
  std::vector<std::string> rows_;
  // The start value differs from the entry 0 the first test expects, so a posted function that
  // never ran cannot pass.
  int mode_entry_ = -2;
  int focus_ = -2;
};

const std::string kFixtures = BROADCAST_FIXTURES;
// The presence of this one file decides for all the shared fixtures: without it the tests on real
// files are skipped or run on the own fixture alone.
const std::string kRealMixed = std::string(VC_SHARED_FIXTURES) + "/settings/settings-mixed-layout.xml";

TEST_F(WindowTest, OpeningAndClosingWithoutAnEditAsksNothingAndWritesNothing) {
  WriteSettings(DefaultSettings());
  RecordRows();
  hl::QueueKey(27);
  OpenBroadcastSettingsPanel();
  EXPECT_EQ(rows_,
            (std::vector<std::string>{"broadcastDirectFormat\nmp3", "broadcastDirectPort\n8000",
                                      "broadcastDirectQuality\nmedium", "broadcastDirectMaxClients\n64",
                                      "broadcastDirectName\nNot Set"}));
  EXPECT_EQ(mode_entry_, 0);
  EXPECT_EQ(focus_, kMode);
  EXPECT_TRUE(hl::Boxes().empty());
  // The whole text is compared, not its lines, so a changed line end would fail as well.
  EXPECT_EQ(Settings(), DefaultSettings());
  EXPECT_FALSE(ui::IsWindow(kBroadcastWindow));

  // Each mode, opened and closed at once, the window's close box this time.
  for (const char* mode : {"video", "server", "podcast", "Not a mode"}) {
    // The pattern includes the opening tag and the following "<", so only the value of this one
    // element is replaced. The unknown mode in the list shows that a value the window has no entry
    // for is kept too.
    const std::string text = vdj::text::ReplaceAll(DefaultSettings(), "<broadcastMode>direct<",
                                                   std::string("<broadcastMode>") + mode + "<");
    WriteSettings(text);
    hl::QueueClose(kBroadcastWindow);
    OpenBroadcastSettingsPanel();
    EXPECT_EQ(Settings(), text) << mode;
  }
  // Nothing clears the boxes between the rounds, so this one check covers all four modes.
  EXPECT_TRUE(hl::Boxes().empty());
}

TEST_F(WindowTest, RealFilesAreLeftAsTheyAreWhenNothingIsEdited) {
  if (!platform::fs::Exists(kRealMixed)) GTEST_SKIP() << "the shared VirtualDJ fixtures are not here";
  for (const char* name : {"settings-mixed-layout.xml", "settings-many-outputs.xml"}) {
    const std::string original = ReadAll(std::string(VC_SHARED_FIXTURES) + "/settings/" + name);
    WriteSettings(original);
    hl::QueueSet(kMode, "2");  // server mode, then back: nothing edited
    // Setting entry 0 restores the files' own mode. The edit state thus has to follow the value
    // that results, not the number of changes made on the way.
    hl::QueueSet(kMode, "0");
    hl::QueueKey(27);
    OpenBroadcastSettingsPanel();
    EXPECT_EQ(Settings(), original) << name;
  }
  EXPECT_TRUE(hl::Boxes().empty());
}

TEST_F(WindowTest, AChosenValueChangesExactlyItsElement) {
  WriteSettings(DefaultSettings());
  Row(0);
  Pick("ogg");
  CloseAnd(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  // One changed line and an equal line count together show that the rest was left alone; the
  // written element also gains modified="yes".
  EXPECT_EQ(
      ChangedLines(DefaultSettings(), Settings()),
      (std::vector<std::string>{"\t\t<broadcastDirectFormat modified=\"yes\">ogg</broadcastDirectFormat>"}));
  // The picker is a window and not a box, so the save question is the single entry here.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{lang::Text("LangBroadcastSettingsChanged")}));
  EXPECT_EQ(hl::Boxes()[0].title, "");
}

// Right after opening no row is selected: Return in the list opens no picker. A double-click on a
// row is the row's activation (the toolkit delivers Return in a list as one) and edits it.
TEST_F(WindowTest, ReturnWithNoRowDoesNothingAndADoubleClickEdits) {
  WriteSettings(DefaultSettings());
  hl::QueueGadget(kList, ui::GadgetEvent::Focus);
  hl::QueueKey(13);
  hl::QueueSet(kList, "0");
  hl::QueueGadget(kList, ui::GadgetEvent::DoubleClick);
  Pick("ogg");
  CloseAnd(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  // Both attempts leave the same saved value, so the file alone could not tell whether the first
  // Return opened a picker. The log is searched for the picker's opening, each search starting one
  // character past the last hit.
  const std::string log = ReadAll(log_);
  std::size_t pickers = 0;
  for (std::size_t at = log.find("\"action\":\"open\",\"window\":653"); at != std::string::npos;
       at = log.find("\"action\":\"open\",\"window\":653", at + 1))
    ++pickers;
  EXPECT_EQ(pickers, 1u);
  EXPECT_EQ(
      ChangedLines(DefaultSettings(), Settings()),
      (std::vector<std::string>{"\t\t<broadcastDirectFormat modified=\"yes\">ogg</broadcastDirectFormat>"}));
}

TEST_F(WindowTest, TypedTextIsEscapedOnceAndMarkersAreNotOfferedForEditing) {
  WriteSettings(DefaultSettings());
  // The mode is changed to podcast and back to reach both lists in one session. The edit made
  // under podcast has to survive the switch, although the mode itself ends unchanged.
  hl::QueueSet(kMode, "3");  // podcast
  Row(0);
  hl::QueueTextAnswer("Tom \"DJ\" & Co");
  hl::QueueSet(kMode, "0");
  Row(4);  // broadcastDirectName, written empty
  hl::QueueTextAnswer(" B & B ");
  CloseAnd(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  // The expected lines stand in the order of the file, so the direct name comes first although it
  // was typed second. The ampersand is escaped, the quotation marks stay as typed, and the blanks
  // around " B & B " are kept.
  EXPECT_EQ(
      ChangedLines(DefaultSettings(), Settings()),
      (std::vector<std::string>{"\t\t<broadcastDirectName modified=\"yes\"> B &amp; B </broadcastDirectName>",
                                "\t\t<podcastName modified=\"yes\">Tom \"DJ\" &amp; Co</podcastName>"}));
  // Finds a quotation mark escaped twice: first to &quot;, then its ampersand to &amp;.
  EXPECT_EQ(Settings().find("&amp;quot;"), std::string::npos);
  // Two input boxes and the save question; the count is asserted first because the next lines
  // index into the list.
  ASSERT_EQ(hl::Boxes().size(), 3u);
  EXPECT_EQ(hl::Boxes()[0].preset, "My VirtualDJ Mix");
  EXPECT_EQ(hl::Boxes()[1].preset, "");  // not "Not Set"
}

TEST_F(WindowTest, CancelledAndRefusedAnswersChangeNothing) {
  WriteSettings(DefaultSettings());
  Row(1);
  hl::QueueAnswer(ui::Answer::Cancel);  // the port's input box
  Row(0);
  hl::QueueKey(27);  // the format list
  Row(1);
  hl::QueueTextAnswer("abc");
  hl::QueueAnswer(ui::Answer::Ok);  // refused
  Row(3);
  // One above the limit of 999999 for this row, while the port's limit is 65535; each refusal
  // names its own limit.
  hl::QueueTextAnswer("1000000");
  hl::QueueAnswer(ui::Answer::Ok);  // refused
  Row(4);
  hl::QueueAnswer(ui::Answer::Cancel);
  Row(2);
  hl::QueueSet(kPickerList, "high");
  // "high" is selected but the picker is closed by its close box, which must not count as choosing
  // it.
  hl::QueueClose(kPickerWindow);
  // No answer is queued for a save question, since none of the attempts above left an edit.
  hl::QueueKey(27);
  OpenBroadcastSettingsPanel();
  EXPECT_EQ(Settings(), DefaultSettings());
  // Six boxes: port input, port input again, its refusal, client input, its refusal, name input.
  // The input boxes are compared with their own texts, so this line checks the refusals, their
  // positions and the total; the two pickers add no box.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            hl::Boxes()[0].text, hl::Boxes()[1].text,
                            vdj::text::ReplaceAll(lang::Text("LangBroadcastNumberRefused"), "@@", "65535"),
                            hl::Boxes()[3].text,
                            vdj::text::ReplaceAll(lang::Text("LangBroadcastNumberRefused"), "@@", "999999"),
                            hl::Boxes()[5].text}));
  EXPECT_EQ(hl::Boxes()[0].kind, "input");
  EXPECT_EQ(hl::Boxes()[5].kind, "input");
}

TEST_F(WindowTest, AStreamKeyIsStoredTrimmedHiddenInTheListAndSpokenOnRequest) {
  WriteSettings(DefaultSettings());
  hl::QueueSet(kMode, "1");  // video: facebook, code 0
  Row(2);
  // Stored without the blanks, as "abc". The later "a,b" is refused for its comma and has to leave
  // this value standing.
  hl::QueueTextAnswer("  abc  ");
  Row(2);
  hl::QueueTextAnswer("a,b");
  hl::QueueAnswer(ui::Answer::Ok);  // refused
  hl::QueueGadget(kList, ui::GadgetEvent::Focus);
  hl::QueueSet(kList, "2");
  // Space on a row that holds a secret speaks the value, which the list itself does not show.
  hl::QueueKey(32);
  CloseAnd(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  // The mode stays on video this time, so its line changes along with the key's.
  EXPECT_EQ(ChangedLines(DefaultSettings(), Settings()),
            (std::vector<std::string>{"\t\t<broadcastMode modified=\"yes\">video</broadcastMode>",
                                      "\t\t<broadcastVideoKey>abc</broadcastVideoKey>"}));
  // Two key inputs, the refusal and the save question.
  ASSERT_EQ(hl::Boxes().size(), 4u);
  EXPECT_TRUE(hl::Boxes()[0].masked);
  EXPECT_EQ(hl::Boxes()[0].preset, "");
  EXPECT_TRUE(hl::Boxes()[1].masked);
  EXPECT_EQ(hl::Boxes()[1].preset, "abc");  // the stored key, not the placeholder
  EXPECT_EQ(hl::Boxes()[2].text, lang::Text("LangBroadcastCommaRefused"));
  const std::string gadgets = GadgetLog();
  // The key must not reach any gadget, even after it was stored and spoken; the next line makes
  // sure the placeholder was shown in its stead.
  EXPECT_EQ(gadgets.find("abc"), std::string::npos) << gadgets;
  EXPECT_NE(gadgets.find(lang::Text("LangBroadcastHiddenValue")), std::string::npos);
  const auto spoken = platform::synth::SpokenTexts();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "abc"), spoken.end());
}

TEST_F(WindowTest, AKeyEditLeavesTheAddressListAsItStood) {
  std::string text = vdj::text::ReplaceAll(DefaultSettings(), "<broadcastVideoURL />",
                                           "<broadcastVideoURL>rtmp://f,rtmp://y</broadcastVideoURL>");
  // The file starts in video mode, so no mode change adds a second line to the result.
  text = vdj::text::ReplaceAll(text, "<broadcastMode>direct<", "<broadcastMode>video<");
  WriteSettings(text);
  Row(2);
  hl::QueueTextAnswer("k");
  CloseAnd(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  // The two addresses are joined by a comma without a blank. Writing the list anew could change
  // its spacing or length, so a key edit must leave that element alone.
  EXPECT_EQ(ChangedLines(text, Settings()),
            (std::vector<std::string>{"\t\t<broadcastVideoKey>k</broadcastVideoKey>"}));
}

TEST_F(WindowTest, VideoProviderAndAddressEdits) {
  WriteSettings(DefaultSettings());
  hl::QueueSet(kMode, "1");
  Row(0);
  Pick("Other");  // code 5, although it is listed last
  // The address typed here belongs to "Other", the provider chosen just before; choosing Vimeo
  // later must not lose it.
  Row(1);
  hl::QueueTextAnswer(" rtmp://mine ");
  Row(3);
  Pick("high");
  Row(0);
  Pick("Vimeo");
  CloseAnd(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  const std::string out = Settings();
  EXPECT_EQ(vdj::GetValueFromTags(out, "broadcastVideoProvider"), "4");
  EXPECT_EQ(vdj::GetValueFromTags(out, "broadcastVideoQuality"), "high");
  // other's own address, and vimeo's ingest address now that it is chosen.
  EXPECT_EQ(vdj::GetValueFromTags(out, "broadcastVideoURL"),
            ", , , , " + std::string(VideoPresetTable()[4].default_url) + ", rtmp://mine");
  // The first box is the address input, which is shown in clear, unlike the key's.
  EXPECT_FALSE(hl::Boxes()[0].masked);
}

TEST_F(WindowTest, NewConfigurationGoesBesideTheOthersAndBecomesTheOneInUse) {
  UseFixture(kFixtures + "/settings-servers.xml");
  const std::string before = Settings();
  RecordRows();
  Row(0);
  Pick(lang::Text("LangNewServerConfig"));
  hl::QueueTextAnswer("Studio");
  CloseAnd(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  // The rows depend on the protocol: nine for shoutcast here, twelve for the icecast configuration
  // used further down.
  ASSERT_EQ(rows_.size(), 9u);  // the shoutcast "default"
  // A password that is not set shows an empty value.
  EXPECT_EQ(rows_[4], lang::Text("LangBroadcastRadioServerPassword") + "\n");
  std::vector<std::string> want = Lines(before);
  for (std::size_t i = 0; i < want.size(); ++i) {
    // The new line is expected right after "Club". The increment inside insert moves i onto the
    // inserted line, and the loop's own step then goes past it.
    if (want[i].find("name=\"Club\"") != std::string::npos)
      want.insert(
          want.begin() + static_cast<std::ptrdiff_t>(++i),
          "\t\t\t<server name=\"Studio\" bitrate=\"128\" url=\"\" mount=\"\" login=\"\" password=\"\" />");
    else if (want[i] == "\t\t<broadcastServer>default</broadcastServer>")
      want[i] = "\t\t<broadcastServer modified=\"yes\">Studio</broadcastServer>";
  }
  // Whole line lists are compared because the file grows by one line, for which ChangedLines would
  // give only its marker.
  EXPECT_EQ(Lines(Settings()), want);
  EXPECT_EQ(hl::Boxes()[0].text, lang::Text("LangEnterNameForNewServerConfig"));
}

// The port of the configuration in use, and a refused deletion of "default"; then the mode is set
// back, so only the one server line may differ.
void PortEdit(bool switch_mode) {
  if (switch_mode) hl::QueueSet(kMode, "2");
  // Row 3 is the port for a shoutcast configuration. The refused "abc" leaves the old port, and
  // the second try is stored as 9000 without its blanks.
  QueueRow(3);
  hl::QueueTextAnswer("abc");
  hl::QueueAnswer(ui::Answer::Ok);  // refused
  QueueRow(3);
  hl::QueueTextAnswer(" 9000 ");
  QueueRow(0);
  hl::QueueSet(kPickerList, "default");
  // Key 127 is Delete, pressed in the configuration picker. The refusal leaves the picker open, so
  // the first Escape closes it and the second one closes the window.
  hl::QueueKey(127);
  hl::QueueAnswer(ui::Answer::Ok);  // refused
  hl::QueueKey(27);
  // Has to come after the picker is closed and before the window is, so that the saved mode equals
  // the one in the file.
  if (switch_mode) hl::QueueSet(kMode, "0");
  hl::QueueKey(27);
  hl::QueueAnswer(ui::Answer::Yes);
}

TEST_F(WindowTest, PortEditKeepsTheAttributesItDidNotChange) {
  UseFixture(kFixtures + "/settings-servers.xml");
  const std::string before = Settings();
  PortEdit(false);
  OpenBroadcastSettingsPanel();
  // The configuration had no port before: the attribute is added at the end, and protocol, format
  // and bitrate keep their places and values.
  EXPECT_EQ(
      ChangedLines(before, Settings()),
      (std::vector<std::string>{
          "\t\t\t<server name=\"default\" protocol=\"1\" format=\"1\" bitrate=\"128\" port=\"9000\" />"}));
  const std::vector<std::string> texts = BoxTexts();
  // Exactly one refusal of each kind: " 9000 " was accepted, and "default" was refused once.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), lang::Text("LangBroadcastCannotDeleteDefault")), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       vdj::text::ReplaceAll(lang::Text("LangBroadcastNumberRefused"), "@@", "65535")),
            1);
}

TEST_F(WindowTest, PortEditOnARealFile) {
  if (!platform::fs::Exists(kRealMixed)) GTEST_SKIP() << "the shared VirtualDJ fixtures are not here";
  UseFixture(kRealMixed);
  const std::string before = Settings();
  // This file is in direct mode, so the edit goes through server mode and back, and no mode line
  // may show up among the changes.
  PortEdit(true);
  OpenBroadcastSettingsPanel();
  EXPECT_EQ(
      ChangedLines(before, Settings()),
      (std::vector<std::string>{
          "\t\t\t<server name=\"default\" protocol=\"1\" format=\"1\" bitrate=\"128\" port=\"9000\" />"}));
  // The save question comes last, so no message about a failed save followed it.
  EXPECT_EQ(BoxTexts().back(), lang::Text("LangBroadcastSettingsChanged"));
}

// A block holding elements the reader cannot take (or could not before: single quotes), in our
// file and in a real user's (both have LF line ends): a port edit of "default" changes its line
// alone, and deleting another configuration removes its line alone.
TEST_F(WindowTest, ElementsAroundAnEditedConfigurationStayAsTheyStood) {
  // In order: single quotes, an element inside a comment, an address whose quotation mark is not
  // closed on its line, and an element with content instead of a self-closing tag.
  const std::string odd =
      "\t\t\t<server name='solo' protocol='1' bitrate='64' />\n"
      "\t\t\t<!-- <server name=\"old\" /> -->\n"
      "\t\t\t<server name=\"open\" url=\"x\n"
      "\t\t\t<server name=\"content\">x</server>\n";
  std::vector<std::pair<std::string, std::string>> files = {
      {"own", ReadAll(kFixtures + "/settings-servers.xml")}};
  if (platform::fs::Exists(kRealMixed)) files.emplace_back("shared", ReadAll(kRealMixed));
  for (const auto& [name, file] : files) {
    const std::string line =
        "\t\t\t<server name=\"default\" protocol=\"1\" format=\"1\" bitrate=\"128\" />\n";
    // Without this line in the file the replacement below would do nothing and the test would run
    // on an unprepared text.
    ASSERT_NE(file.find(line), std::string::npos) << name;
    // The odd elements before and after "default", and one more configuration to delete last.
    const std::string text =
        vdj::text::ReplaceAll(file, line, odd + line + odd + "\t\t\t<server name='last' />\n");
    WriteSettings(text);
    hl::Reset();
    // Only the shared file has to be switched to server mode first; the own fixture starts in it.
    PortEdit(name == "shared");
    OpenBroadcastSettingsPanel();
    EXPECT_EQ(
        ChangedLines(text, Settings()),
        (std::vector<std::string>{
            "\t\t\t<server name=\"default\" protocol=\"1\" format=\"1\" bitrate=\"128\" port=\"9000\" />"}))
        << name;

    const std::string ported = Settings();
    if (name == "shared") hl::QueueSet(kMode, "2");
    Row(0);
    // "last" is deleted while "default" is the one shown, so the configuration in use stays the
    // same and a single missing line is the whole difference.
    hl::QueueSet(kPickerList, "last");
    hl::QueueKey(127);
    hl::QueueAnswer(ui::Answer::Yes);
    hl::QueueKey(27);
    if (name == "shared") hl::QueueSet(kMode, "0");
    CloseAnd(ui::Answer::Yes);
    OpenBroadcastSettingsPanel();
    std::vector<std::string> want = Lines(ported);
    want.erase(std::find(want.begin(), want.end(), "\t\t\t<server name='last' />"));
    EXPECT_EQ(Lines(Settings()), want) << name;
  }
}

TEST_F(WindowTest, SwitchingAndDeletingConfigurations) {
  UseFixture(kFixtures + "/settings-servers.xml");
  const std::string before = Settings();
  Row(0);
  // Makes "Club" the configuration in use, which by itself would change broadcastServer; the
  // deletion further down takes that back.
  Pick("Club");
  // Club is icecast: twelve rows, its password hidden; Return on it offers the stored one.
  Row(5);
  hl::QueueTextAnswer("p&w");  // unchanged
  hl::QueueGadget(kList, ui::GadgetEvent::Focus);
  hl::QueueSet(kList, "5");
  hl::QueueKey(32);
  // Delete asks for confirmation, and Yes removes the configuration. The Escape after it leaves
  // the picker, and the one in CloseAnd leaves the window.
  Row(0);
  hl::QueueSet(kPickerList, "Club");
  hl::QueueKey(127);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueKey(27);  // the shown configuration is gone: back to "default"
  CloseAnd(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  std::vector<std::string> want = Lines(before);
  // The name is searched with its quotation marks, so only a line with exactly this name goes.
  want.erase(std::remove_if(want.begin(), want.end(),
                            [](const std::string& l) { return l.find("\"Club\"") != std::string::npos; }),
             want.end());
  EXPECT_EQ(Lines(Settings()), want);  // broadcastServer is "default" again, as it was
  ASSERT_GE(hl::Boxes().size(), 1u);
  EXPECT_TRUE(hl::Boxes()[0].masked);
  // The password box is the first box because the configuration was chosen in a picker window. Its
  // preset is the plain text, without any escaping.
  EXPECT_EQ(hl::Boxes()[0].preset, "p&w");
  const auto spoken = platform::synth::SpokenTexts();
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "p&w"), spoken.end());
  EXPECT_EQ(GadgetLog().find("p&w"), std::string::npos);
}

TEST_F(WindowTest, ServerFieldEditsOnTheShownConfiguration) {
  UseFixture(kFixtures + "/settings-servers.xml");
  Row(1);
  Pick("icecast");  // default becomes icecast: twelve rows
  Row(6);
  // Ogg has to be chosen before the bitrates: it limits what the bitrate picker offers, and 192 is
  // still there while 320 is not.
  Pick("ogg");
  Row(7);
  Pick("320");  // not offered for ogg: nothing chosen
  Row(7);
  Pick("192");
  Row(2);
  hl::QueueTextAnswer("  radio.example  ");
  Row(4);
  hl::QueueTextAnswer("");  // an empty answer changes nothing here
  CloseAnd(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  const std::string out = Settings();
  // Protocol and format had been "1" and are gone from the line: icecast and ogg are written by
  // leaving the attribute out. The address is stored trimmed, and the empty answer in row 4 added
  // nothing.
  EXPECT_NE(out.find("\t\t\t<server name=\"default\" bitrate=\"192\" url=\"radio.example\" />"),
            std::string::npos)
      << out;
  // The edits apply to the shown configuration alone, so "Club" keeps its values.
  EXPECT_NE(out.find("name=\"Club\" bitrate=\"128\" url=\"club.example\""), std::string::npos);
}

TEST_F(WindowTest, NoServerBlockRefusesANewConfiguration) {
  // The line end is part of the pattern, so the whole line goes and no blank one stays behind.
  std::string text = vdj::text::ReplaceAll(DefaultSettings(), "\t\t<broadcastServers />\r\n", "");
  text = vdj::text::ReplaceAll(text, "<broadcastMode>direct<", "<broadcastMode>server<");
  WriteSettings(text);
  RecordRows();
  Row(0);
  Pick(lang::Text("LangNewServerConfig"));
  // Dismisses the refusal. No name is queued because the refusal comes before the question for
  // one.
  hl::QueueAnswer(ui::Answer::Ok);
  hl::QueueKey(27);
  OpenBroadcastSettingsPanel();
  // With no configuration to show, the list is down to the row that names it, with an empty value.
  EXPECT_EQ(rows_, (std::vector<std::string>{lang::Text("LangBroadcastRadioServerConfigNema") + "\n"}));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{lang::Text("LangBroadcastNoServerBlock")}));
  EXPECT_EQ(Settings(), text);
}

TEST_F(WindowTest, OpeningAdjustmentsCountAsEdits) {
  struct Case {
    const char* from;
    const char* to;
    const char* key;
    const char* value;
  };
  // Each case empties one element, which the window fills in by itself on opening: "default" for
  // the server, "0" for the video provider.
  for (const Case& c : {Case{"<broadcastServer>default</broadcastServer>", "<broadcastServer />",
                             "broadcastServer", "default"},
                        Case{"<broadcastVideoProvider>0</broadcastVideoProvider>",
                             "<broadcastVideoProvider />", "broadcastVideoProvider", "0"}}) {
    const std::string mode = std::string(c.key) == "broadcastServer" ? "server" : "video";
    std::string text = vdj::text::ReplaceAll(DefaultSettings(), c.from, c.to);
    text = vdj::text::ReplaceAll(text, "<broadcastMode>direct<", "<broadcastMode>" + mode + "<");
    WriteSettings(text);
    // No edit is queued before the closing, so the save question can only come from the value
    // filled in on opening.
    CloseAnd(ui::Answer::Yes);
    OpenBroadcastSettingsPanel();
    EXPECT_EQ(vdj::GetValueFromTags(Settings(), c.key), c.value) << c.key;
    EXPECT_EQ(BoxTexts().back(), lang::Text("LangBroadcastSettingsChanged"));
  }
}

TEST_F(WindowTest, TheBitrateCapAloneAsksNothingAndGoesOnlyWithAnEditOfTheUsers) {
  // "Club" becomes the configuration in use with a bitrate of 320. It has no format attribute,
  // which stands for ogg, so the window shows 192 instead.
  std::string text = vdj::text::ReplaceAll(ReadAll(kFixtures + "/settings-servers.xml"),
                                           "<broadcastServer>default<", "<broadcastServer>Club<");
  text = vdj::text::ReplaceAll(text, "name=\"Club\" bitrate=\"128\"", "name=\"Club\" bitrate=\"320\"");
  // Escape, then the close box: the capped value is shown, but the user changed nothing.
  for (bool escape : {true, false}) {
    WriteSettings(text);
    if (escape)
      hl::QueueKey(27);
    else
      hl::QueueClose(kBroadcastWindow);
    OpenBroadcastSettingsPanel();
    EXPECT_EQ(Settings(), text) << escape;
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(hl::Boxes().empty()) << BoxTexts().front();
    EXPECT_FALSE(ui::IsWindow(kBroadcastWindow));
  }
  // With an edit of the user's, the save question comes and the capped value is saved with it.
  Row(10);  // genre
  hl::QueueTextAnswer("house");
  CloseAnd(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  const std::vector<std::string> changed = ChangedLines(text, Settings());
  // The genre and the capped bitrate are attributes of the same element, so a single line may
  // change. The assertion also guards the indexing below.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_NE(changed[0].find("name=\"Club\" bitrate=\"192\" url=\"club.example\""), std::string::npos)
      << changed[0];
  EXPECT_NE(changed[0].find("genre=\"house\""), std::string::npos) << changed[0];
  EXPECT_EQ(BoxTexts().back(), lang::Text("LangBroadcastSettingsChanged"));
}

TEST_F(WindowTest, UnreadableSettingsShowTheErrorAndOpenNothing) {
  // No settings.xml was written, so the panel stops at the error box and needs no input to return.
  OpenBroadcastSettingsPanel();
  ASSERT_EQ(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].title, lang::Text("LangError"));
  EXPECT_EQ(hl::Boxes()[0].text, vdj::text::LineBreaks(lang::Text("LangErrorNoSettingsXMLFile")));
  // Window 532 must not even have been opened for a moment, which the log would show.
  EXPECT_EQ(ReadAll(log_).find("\"window\":532"), std::string::npos);
  // The failed attempt must not leave a new settings.xml behind.
  EXPECT_FALSE(platform::fs::Exists(settings_path()));
}

TEST_F(WindowTest, AFailedSaveSaysSoAndKeepsTheWindowOpen) {
  WriteSettings(DefaultSettings());
  // Once the window is open, settings.xml can no longer be read or replaced.
  ui::post([this] {
    // The path becomes a folder with something in it, so it can neither be read as a file nor
    // replaced by one. It is posted because the window has to load the settings first.
    platform::fs::DeleteFile(settings_path());
    platform::fs::CreateFolders(settings_path() + "/x");
  });
  hl::QueueSet(kMode, "3");
  // The save fails here, so the window must stay open with its edit unsaved; otherwise the next
  // close request would not raise the question again.
  CloseAnd(ui::Answer::Yes);
  hl::QueueAnswer(ui::Answer::Ok);  // the failure
  hl::QueueClose(100);              // the main window's close request: asked again
  // No gives up the edit, and this time the window closes without another attempt to save.
  hl::QueueAnswer(ui::Answer::No);
  OpenBroadcastSettingsPanel();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{lang::Text("LangBroadcastSettingsChanged"),
                                                  lang::Text("LangBroadcastSaveFailed"),
                                                  lang::Text("LangBroadcastSettingsChanged")}));
  EXPECT_FALSE(ui::IsWindow(kBroadcastWindow));
  // The close request was meant for window 100, so after closing itself the panel puts the event
  // back for whoever waits next.
  const ui::Event ev = ui::WaitEvent(0);  // handed back to the main window's loop
  EXPECT_EQ(ev.type, ui::EventType::Close);
  EXPECT_EQ(ev.window, 100);
}

TEST_F(WindowTest, OtherWindowsEventsAreNotTheWindowsOwn) {
  WriteSettings(DefaultSettings());
  hl::QueueMenu(27);  // window 100's item 27 is not window 532's Escape
  // If the menu item were taken for Escape, the window would close before this change and
  // "podcast" would not be saved.
  hl::QueueSet(kMode, "3");
  hl::QueueClose(100);
  hl::QueueAnswer(ui::Answer::Yes);
  OpenBroadcastSettingsPanel();
  EXPECT_EQ(vdj::GetValueFromTags(Settings(), "broadcastMode"), "podcast");
  const ui::Event ev = ui::WaitEvent(0);
  EXPECT_EQ(ev.type, ui::EventType::Close);
  EXPECT_EQ(ev.window, 100);
}

TEST_F(WindowTest, F1ShowsTheHelpAndReturnOnTheModeBoxMovesToTheList) {
  WriteSettings(DefaultSettings());
  // Key 378 is F1. The Return after it goes to the help window, not to the list or the mode box.
  hl::QueueKey(378);
  hl::QueueKey(13);  // closes the help
  hl::QueueGadget(kMode, ui::GadgetEvent::Focus);
  hl::QueueKey(13);
  // The Return before it moved the focus to the list, so Space arrives there; the empty speech
  // recording below shows that it spoke nothing.
  hl::QueueKey(32);  // Space on a row that is no secret: nothing
  hl::QueueKey(27);
  OpenBroadcastSettingsPanel();
  const std::string log = ReadAll(log_);
  EXPECT_NE(log.find("\"window\":" + std::to_string(ui::kTextWindow)), std::string::npos);
  // Help, focus moves and Space are no edits, so the last Escape closes the window without a
  // question.
  EXPECT_TRUE(hl::Boxes().empty());
  EXPECT_TRUE(platform::synth::SpokenTexts().empty());
}

}  // namespace
}  // namespace vc::broadcast
