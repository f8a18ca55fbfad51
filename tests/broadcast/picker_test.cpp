/*
 * Drives the value picker with input queued in advance and checks what it returns.
 * OpenBroadcastValueSelectionPanel does not return until the picker has ended, so a test first
 * queues selections, keys and box answers in the order they are to be used, and then makes the
 * call. Depending on mode and key the picker is a list window, a text box, or the list of server
 * configurations, from which entries can also be deleted. The log of message boxes is kept between
 * calls until hl::Reset, which matters wherever a test counts boxes.
 */
#include "broadcast/picker.h"

#include <gtest/gtest.h>

#include "broadcast/storage.h"
#include "language/language.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "ui/window.h"
#include "vdj/text.h"

namespace vc::broadcast {
namespace {

namespace hl = ui::headless;

// Window 532 open as the picker's parent, over a main window 100 whose menu has item 127 (the
// pad page manager): the number of the picker's Forward Delete.
class PickerTest : public testing::BroadcastTest {
 protected:
  void SetUp() override {
    BroadcastTest::SetUp();
    ui::WindowSpec main;
    main.id = 100;
    // The main window comes first, because the menu bar is attached to it and window 532 names it
    // as its parent.
    ASSERT_TRUE(ui::OpenWindow(main));
    ASSERT_TRUE(ui::CreateMenuBar(116, 100));
    ui::MenuTitle("Tools");
    ui::MenuItem(127, "Manage Pad Pages");
    ui::WindowSpec w;
    w.id = 532;
    w.parent = 100;
    ASSERT_TRUE(ui::OpenWindow(w));
  }
  // The rows the picker showed when its first event wait ran.
  std::vector<std::string> shown_rows;
  // Call this before opening the picker. The posted function runs inside the picker's own event
  // loop, the one time at which its list can be looked at. A preselected row adds a marker line,
  // so the comparison of rows fails for that as well.
  void RecordRows() {
    ui::post([this] {
      shown_rows.clear();
      for (int i = 0; i < ui::CountGadgetItems(kPickerList); ++i)
        shown_rows.push_back(ui::GetGadgetItemText(kPickerList, i));
      if (ui::GetGadgetState(kPickerList) != -1) shown_rows.push_back("<a row was selected>");
      title = ui::GetWindowTitle(kPickerWindow);
    });
  }
  std::string title;
};

TEST_F(PickerTest, ListKeysOfferTheirValuesAndReturnTheChosenOne) {
  struct Case {
    const char* mode;
    const char* key;
    std::vector<std::string> rows;
  };
  // Mode and key count as a pair: broadcastDirectFormat has values under "direct" but none under
  // "podcast". The presets are in picker order, which differs from their stored codes: "Other" is
  // code 5 but comes last.
  const Case cases[] = {
      {"direct", "broadcastDirectFormat", {"mp3", "ogg"}},
      {"direct", "broadcastDirectQuality", {"low", "medium", "high"}},
      {"server", "Protocol", {"shoutcast", "icecast"}},
      {"server", "format", {"mp3", "ogg"}},
      {"video", "videoquality", {"low", "mid", "high"}},
      {"video",
       "preset",
       {"Facebook", "Youtube", "Periscope", "Twitch", "Vimeo", "Restream.io", "Mixcloud", "Other"}},
      {"podcast", "broadcastDirectFormat", {}},
      {"server", "serverconfig", {}},
      {"audio", "format", {}},
  };
  for (const Case& c : cases) {
    RecordRows();
    // With rows, the last one is selected by its text. Without rows there is nothing to select,
    // and Return must then give no answer.
    hl::QueueSet(kPickerList, c.rows.empty() ? "0" : c.rows.back());
    hl::QueueKey(13);
    // The current value "ogg" is passed in, yet RecordRows finds no row selected: the picker
    // leaves the choice open even when the current value is among its rows.
    const auto answer = OpenBroadcastValueSelectionPanel(c.mode, c.key, "ogg").value;
    EXPECT_EQ(shown_rows, c.rows) << c.key;
    // The title repeats the key just as the caller spelled it. As it differs from case to case, it
    // also shows that the recorder ran for this call.
    EXPECT_EQ(title, lang::Text("LangSelectNewSettingValueFor") + " " + c.key);
    if (c.rows.empty())
      EXPECT_EQ(answer, std::nullopt) << c.key;
    else
      EXPECT_EQ(answer, c.rows.back()) << c.key;
    EXPECT_FALSE(ui::IsWindow(kPickerWindow));
  }
  EXPECT_TRUE(hl::Boxes().empty());
}

TEST_F(PickerTest, NothingChosenIsNoAnswer) {
  // Return with no row, Escape, the picker's close box, and a close request of window 532.
  for (int way = 0; way < 4; ++way) {
    if (way == 0) hl::QueueKey(13);
    if (way == 1) {
      // A row is selected before Escape, so this way shows that a selection counts only once it is
      // confirmed.
      hl::QueueSet(kPickerList, "mp3");
      hl::QueueKey(27);
    }
    if (way == 2) hl::QueueClose(kPickerWindow);
    if (way == 3) hl::QueueClose(532);
    EXPECT_EQ(OpenBroadcastValueSelectionPanel("direct", "broadcastDirectFormat", "").value, std::nullopt)
        << way;
  }
  // The close request of 532 went back to 532's loop.
  const ui::Event ev = ui::WaitEvent(0);
  EXPECT_EQ(ev.type, ui::EventType::Close);
  EXPECT_EQ(ev.window, 532);
}

// A typed number is its leading number, "$" hexadecimal and "%" binary included; one outside its
// range, or none at all, is refused with a box and changes nothing.
TEST_F(PickerTest, NumbersAreReadByTheirRuleAndRefusedOutOfRange) {
  struct Case {
    const char* answer;
    std::optional<std::string> result;
  };
  // Ports run from 1 to 65535. The result is the number written afresh in decimal, not the typed
  // text: "0042" gives "42", " 12ab" gives "12", "$10" gives "16" and "%11" gives "3". The twenty
  // nines do not fit in 64 bits and must be refused, not wrapped round into the range.
  const Case cases[] = {
      {"0042", "42"},
      {" 9000 ", "9000"},
      {"65535", "65535"},
      {"1", "1"},
      {" 12ab", "12"},
      {"$10", "16"},
      {"%11", "3"},
      {"+5", "5"},
      {"65536", std::nullopt},
      {"0", std::nullopt},
      {"-5", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    // Empties the box log, so that Boxes()[0] is this case's prompt and the count below covers
    // this call alone.
    hl::Reset();
    hl::QueueTextAnswer(c.answer);
    EXPECT_EQ(OpenBroadcastValueSelectionPanel("direct", "broadcastDirectPort", "9000").value, c.result)
        << c.answer;
    ASSERT_GE(hl::Boxes().size(), 1u);
    // The prompt names the default port 8000, while the field is filled with the current value,
    // 9000.
    EXPECT_EQ(hl::Boxes()[0].text, lang::Text("LangEnterNewValueFor") + " broadcastDirectPort, " +
                                       lang::Text("LangDefaultValueIs") + " 8000");
    EXPECT_EQ(hl::Boxes()[0].preset, "9000");
    // A refused number is said, and the value stays.
    EXPECT_EQ(hl::Boxes().size(), c.result ? 1u : 2u) << c.answer;
    EXPECT_FALSE(ui::IsWindow(kPickerWindow));
  }
  hl::Reset();
  // The client limit has its own range: 999999 is the highest value taken, and one more is
  // refused.
  hl::QueueTextAnswer("999999");
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("direct", "broadcastDirectMaxClients", "64").value, "999999");
  hl::QueueTextAnswer("1000000");
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("direct", "broadcastDirectMaxClients", "64").value,
            std::nullopt);
  hl::QueueTextAnswer("65536");
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("server", "port", "8000").value, std::nullopt);
  // The refusal names the upper limit, so the user learns what would be accepted.
  EXPECT_NE(hl::Boxes().back().text.find("65535"), std::string::npos);
  // A dismissed box is no answer and says nothing more.
  hl::Reset();
  // No answer is queued, which the headless box treats as dismissed. One logged box means the
  // prompt alone, without a refusal after it.
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("direct", "broadcastDirectPort", "9000").value, std::nullopt);
  EXPECT_EQ(hl::Boxes().size(), 1u);
}

TEST_F(PickerTest, TypedTextComesBackAsTypedAndSecretsAreMasked) {
  struct Case {
    const char* mode;
    const char* key;
    std::string prompt;
    bool masked;
  };
  const std::string enter = lang::Text("LangEnterNewValueFor") + " ";
  // Podcast and direct prompts name the raw key; server and video prompts name the translated
  // label and end with a full stop. The password and the video key are the two masked fields.
  const Case cases[] = {
      {"podcast", "podcastName", enter + "podcastName", false},
      {"direct", "broadcastDirectName", enter + "broadcastDirectName", false},
      {"server", "url", enter + lang::Text("LangBroadcastRadioServerURL") + ".", false},
      {"server", "login", enter + lang::Text("LangBroadcastRadioServerLogin") + ".", false},
      {"server", "password", enter + lang::Text("LangBroadcastRadioServerPassword") + ".", true},
      {"server", "extra", enter + lang::Text("LangBroadcastRadioServerExtra") + ".", false},
      {"video", "videourl", enter + lang::Text("LangVideoURL") + ".", false},
      {"video", "videoapi", enter + lang::Text("LangVideoAPI") + ".", true},
  };
  for (const Case& c : cases) {
    hl::Reset();
    // Outer blanks, quotes and the ampersand must come back untouched: the picker neither trims
    // nor escapes.
    hl::QueueTextAnswer(" Tom \"DJ\" & Co ");
    EXPECT_EQ(OpenBroadcastValueSelectionPanel(c.mode, c.key, "old").value, " Tom \"DJ\" & Co ") << c.key;
    ASSERT_EQ(hl::Boxes().size(), 1u);
    EXPECT_EQ(hl::Boxes()[0].text, c.prompt);
    EXPECT_EQ(hl::Boxes()[0].title, "");
    EXPECT_EQ(hl::Boxes()[0].preset, "old");
    EXPECT_EQ(hl::Boxes()[0].masked, c.masked) << c.key;
    // An empty text is an answer, by which a field can be cleared. Callers must keep it apart from
    // nullopt, which leaves the old value alone.
    hl::QueueTextAnswer("");
    EXPECT_EQ(OpenBroadcastValueSelectionPanel(c.mode, c.key, "old").value, "") << c.key;
    EXPECT_EQ(OpenBroadcastValueSelectionPanel(c.mode, c.key, "old").value, std::nullopt)
        << c.key;  // dismissed
  }
}

TEST_F(PickerTest, BitratesReach320WhenTheWindowSaysSo) {
  const std::vector<std::string> five = {"64", "96", "128", "160", "192"};
  std::vector<std::string> six = five;
  six.push_back("320");
  for (bool with320 : {true, false}) {
    RecordRows();
    hl::QueueSet(kPickerList, with320 ? "320" : "192");
    hl::QueueKey(13);
    // The picker does not work out for itself whether 320 is allowed; the caller says so in the
    // choices it passes.
    EXPECT_EQ(OpenBroadcastValueSelectionPanel("server", "bitrate", "", {.offers_320 = with320}).value,
              with320 ? "320" : "192");
    EXPECT_EQ(shown_rows, with320 ? six : five) << with320;
  }
}

// The picker deletes from its own copy of the names and hands the deletions back; the window's
// configurations are not its to change.
TEST_F(PickerTest, ConfigurationListDeletesAfterAskingAndKeepsDefaultAndTheLast) {
  auto names = [](std::initializer_list<const char*> list) {
    return ServerChoices{.names = std::vector<std::string>(list.begin(), list.end())};
  };
  const std::string create = lang::Text("LangNewServerConfig");
  RecordRows();
  // The queue is one script for a single picker run. "Club" is kept at the first question and
  // deleted at the second, "default" is refused with a box, and the row for a new configuration
  // ignores Delete without one. That makes three boxes in all.
  hl::QueueSet(kPickerList, "Club");
  hl::QueueKey(127);  // asks: no
  hl::QueueAnswer(ui::Answer::No);
  hl::QueueKey(127);  // asks: yes
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueSet(kPickerList, "default");
  hl::QueueKey(127);  // refused
  hl::QueueAnswer(ui::Answer::Ok);
  hl::QueueSet(kPickerList, create);
  hl::QueueKey(127);   // nothing
  // The menu event carries the same number, 127, as the picker's Delete key, so the picker has to
  // look at where the event came from as well as at its number.
  hl::QueueMenu(127);  // the main window's menu item: not the picker's
  hl::QueueKey(27);
  BroadcastPick pick =
      OpenBroadcastValueSelectionPanel("server", "ServerConfig", "", names({"default", "Club", "Home"}));
  EXPECT_EQ(pick.value, std::nullopt);
  EXPECT_EQ(pick.deleted, std::vector<std::string>{"Club"});  // kept although Escape ended the picker
  EXPECT_EQ(shown_rows, (std::vector<std::string>{"default", "Club", "Home", create}));
  EXPECT_EQ(title, lang::Text("LangSelectNewSettingValueFor") + " ServerConfig. " +
                       lang::Text("LangServerExtraCommands"));
  ASSERT_EQ(hl::Boxes().size(), 3u);
  EXPECT_EQ(hl::Boxes()[0].text,
            vdj::text::ReplaceAll(lang::Text("LangBroadcastDeleteServerConfig"), "@@", "Club"));
  EXPECT_EQ(hl::Boxes()[2].text, lang::Text("LangBroadcastCannotDeleteDefault"));

  // "Default" is not protected; the last configuration is; the new-configuration row is chosen.
  std::size_t boxes = hl::Boxes().size();
  // The protected name is matched exactly, so "Default" may go. That leaves "x" as the last
  // configuration, and deleting it is refused.
  hl::QueueSet(kPickerList, "Default");
  hl::QueueKey(127);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueSet(kPickerList, "x");
  hl::QueueKey(127);
  hl::QueueAnswer(ui::Answer::Ok);
  hl::QueueSet(kPickerList, create);
  hl::QueueKey(13);
  pick = OpenBroadcastValueSelectionPanel("server", "ServerConfig", "", names({"Default", "x"}));
  EXPECT_EQ(pick.value, create);
  EXPECT_EQ(pick.deleted, std::vector<std::string>{"Default"});
  ASSERT_EQ(hl::Boxes().size(), boxes + 2);
  EXPECT_EQ(hl::Boxes().back().text, lang::Text("LangBroadcastCannotDeleteLast"));

  // Two of one name: the first goes, and the rows below move up (row 1 is now "128"). Delete in
  // another list does nothing.
  hl::QueueSet(kPickerList, "dup");
  hl::QueueKey(127);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueSet(kPickerList, "1");
  hl::QueueKey(13);
  // Deleting one "dup" leaves "dup", "128" and the row for a new configuration, so row 1 is the
  // old row 2. The result names "dup" once, for one deletion.
  pick = OpenBroadcastValueSelectionPanel("server", "ServerConfig", "", names({"dup", "dup", "128"}));
  EXPECT_EQ(pick.value, "128");
  EXPECT_EQ(pick.deleted, std::vector<std::string>{"dup"});
  hl::QueueSet(kPickerList, "128");
  hl::QueueKey(127);
  hl::QueueKey(13);
  // The names are passed here too, but the bitrate list takes no deletions: Delete asks nothing,
  // the selection stays, and Return still gives "128".
  pick = OpenBroadcastValueSelectionPanel("server", "bitrate", "", names({"dup", "128"}));
  EXPECT_EQ(pick.value, "128");
  EXPECT_TRUE(pick.deleted.empty());
}

}  // namespace
}  // namespace vc::broadcast
