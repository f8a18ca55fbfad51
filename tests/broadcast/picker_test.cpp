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
    ASSERT_TRUE(ui::OpenWindow(main));
    ASSERT_TRUE(ui::CreateMenuBar(116, 100));
    ui::MenuTitle("Tools");
    ui::MenuItem(127, "Manage Pad Pages");
    ui::WindowSpec w;
    w.id = 532;
    w.parent = 100;
    ASSERT_TRUE(ui::OpenWindow(w));
  }
  static void Servers(std::initializer_list<const char*> names) {
    state().BroadcastServerList.clear();
    for (const char* n : names) {
      BroadcastServer s;
      s.name = n;
      state().BroadcastServerList.push_back(s);
    }
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const BroadcastServer& s : state().BroadcastServerList) out.push_back(s.name);
    return out;
  }
  // The rows the picker showed when its first event wait ran.
  std::vector<std::string> shown_rows;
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
    hl::QueueSet(kPickerList, c.rows.empty() ? "0" : c.rows.back());
    hl::QueueKey(13);
    const auto answer = OpenBroadcastValueSelectionPanel(c.mode, c.key, "ogg");
    EXPECT_EQ(shown_rows, c.rows) << c.key;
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
      hl::QueueSet(kPickerList, "mp3");
      hl::QueueKey(27);
    }
    if (way == 2) hl::QueueClose(kPickerWindow);
    if (way == 3) hl::QueueClose(532);
    EXPECT_EQ(OpenBroadcastValueSelectionPanel("direct", "broadcastDirectFormat", ""), std::nullopt) << way;
  }
  // The close request of 532 went back to 532's loop.
  const ui::Event ev = ui::WaitEvent(0);
  EXPECT_EQ(ev.type, ui::EventType::Close);
  EXPECT_EQ(ev.window, 532);
}

TEST_F(PickerTest, NumbersMustBeWholeAndInRange) {
  struct Case {
    const char* answer;
    std::optional<std::string> result;
  };
  const Case cases[] = {
      {"0042", "42"},          {" 9000 ", "9000"},
      {"65535", "65535"},      {"1", "1"},
      {"65536", std::nullopt}, {"0", std::nullopt},
      {"-5", std::nullopt},    {"12ab", std::nullopt},
      {"$10", std::nullopt},   {"abc", std::nullopt},
      {"", std::nullopt},      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    hl::Reset();
    hl::QueueTextAnswer(c.answer);
    EXPECT_EQ(OpenBroadcastValueSelectionPanel("direct", "broadcastDirectPort", "9000"), c.result)
        << c.answer;
    ASSERT_GE(hl::Boxes().size(), 1u);
    EXPECT_EQ(hl::Boxes()[0].text, lang::Text("LangEnterNewValueFor") + " broadcastDirectPort, " +
                                       lang::Text("LangDefaultValueIs") + " 8000");
    EXPECT_EQ(hl::Boxes()[0].preset, "9000");
    // A refused number is said, and the value stays.
    EXPECT_EQ(hl::Boxes().size(), c.result ? 1u : 2u) << c.answer;
    EXPECT_FALSE(ui::IsWindow(kPickerWindow));
  }
  hl::Reset();
  hl::QueueTextAnswer("999999");
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("direct", "broadcastDirectMaxClients", "64"), "999999");
  hl::QueueTextAnswer("1000000");
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("direct", "broadcastDirectMaxClients", "64"), std::nullopt);
  hl::QueueTextAnswer("65536");
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("server", "port", "8000"), std::nullopt);
  EXPECT_NE(hl::Boxes().back().text.find("65535"), std::string::npos);
  // A dismissed box is no answer and says nothing more.
  hl::Reset();
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("direct", "broadcastDirectPort", "9000"), std::nullopt);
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
    hl::QueueTextAnswer(" Tom \"DJ\" & Co ");
    EXPECT_EQ(OpenBroadcastValueSelectionPanel(c.mode, c.key, "old"), " Tom \"DJ\" & Co ") << c.key;
    ASSERT_EQ(hl::Boxes().size(), 1u);
    EXPECT_EQ(hl::Boxes()[0].text, c.prompt);
    EXPECT_EQ(hl::Boxes()[0].title, "");
    EXPECT_EQ(hl::Boxes()[0].preset, "old");
    EXPECT_EQ(hl::Boxes()[0].masked, c.masked) << c.key;
    hl::QueueTextAnswer("");
    EXPECT_EQ(OpenBroadcastValueSelectionPanel(c.mode, c.key, "old"), "") << c.key;
    EXPECT_EQ(OpenBroadcastValueSelectionPanel(c.mode, c.key, "old"), std::nullopt) << c.key;  // dismissed
  }
}

TEST_F(PickerTest, BitratesReach320ForMp3AndShoutcast) {
  const std::vector<std::string> five = {"64", "96", "128", "160", "192"};
  std::vector<std::string> six = five;
  six.push_back("320");
  struct Case {
    const char* protocol;
    const char* format;
    bool with320;
  };
  for (const Case& c : {Case{"1", "", true}, Case{"1", "1", true}, Case{"", "1", true}, Case{"0", "1", true},
                        Case{"", "", false}, Case{"0", "0", false}}) {
    Servers({"a", "b"});
    state().BroadcastServerList[1].protocol = c.protocol;
    state().BroadcastServerList[1].format = c.format;
    state().current_server = 1;
    RecordRows();
    hl::QueueKey(27);
    OpenBroadcastValueSelectionPanel("server", "bitrate", "");
    EXPECT_EQ(shown_rows, c.with320 ? six : five) << c.protocol << "/" << c.format;
  }
  state().current_server = -1;
  RecordRows();
  hl::QueueKey(27);
  OpenBroadcastValueSelectionPanel("server", "bitrate", "");
  EXPECT_EQ(shown_rows, five);
}

TEST_F(PickerTest, ConfigurationListDeletesAfterAskingAndKeepsDefaultAndTheLast) {
  Servers({"default", "Club", "Home"});
  const std::string create = lang::Text("LangNewServerConfig");
  RecordRows();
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
  hl::QueueMenu(127);  // the main window's menu item: not the picker's
  hl::QueueKey(27);
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("server", "ServerConfig", ""), std::nullopt);
  EXPECT_EQ(shown_rows, (std::vector<std::string>{"default", "Club", "Home", create}));
  EXPECT_EQ(title, lang::Text("LangSelectNewSettingValueFor") + " ServerConfig. " +
                       lang::Text("LangServerExtraCommands"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"default", "Home"}));
  EXPECT_TRUE(state().servers_changed);
  ASSERT_EQ(hl::Boxes().size(), 3u);
  EXPECT_EQ(hl::Boxes()[0].text,
            vdj::text::ReplaceAll(lang::Text("LangBroadcastDeleteServerConfig"), "@@", "Club"));
  EXPECT_EQ(hl::Boxes()[2].text, lang::Text("LangBroadcastCannotDeleteDefault"));

  // "Default" is not protected; the last configuration is; the new-configuration row is chosen.
  Servers({"Default", "x"});
  std::size_t boxes = hl::Boxes().size();
  hl::QueueSet(kPickerList, "Default");
  hl::QueueKey(127);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueSet(kPickerList, "x");
  hl::QueueKey(127);
  hl::QueueAnswer(ui::Answer::Ok);
  hl::QueueSet(kPickerList, create);
  hl::QueueKey(13);
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("server", "ServerConfig", ""), create);
  EXPECT_EQ(Names(), (std::vector<std::string>{"x"}));
  ASSERT_EQ(hl::Boxes().size(), boxes + 2);
  EXPECT_EQ(hl::Boxes().back().text, lang::Text("LangBroadcastCannotDeleteLast"));

  // Two of one name: the first goes. Delete in another list does nothing.
  Servers({"dup", "dup", "128"});
  hl::QueueSet(kPickerList, "dup");
  hl::QueueKey(127);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueSet(kPickerList, "0");
  hl::QueueKey(13);
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("server", "ServerConfig", ""), "dup");
  EXPECT_EQ(Names(), (std::vector<std::string>{"dup", "128"}));
  hl::QueueSet(kPickerList, "128");
  hl::QueueKey(127);
  hl::QueueKey(13);
  EXPECT_EQ(OpenBroadcastValueSelectionPanel("server", "bitrate", ""), "128");
  EXPECT_EQ(Names(), (std::vector<std::string>{"dup", "128"}));
}

TEST(CheckedNumberTest, DecimalDigitsOnly) {
  EXPECT_EQ(CheckedNumber("\t007 ", 10), "7");
  EXPECT_EQ(CheckedNumber("10", 10), "10");
  EXPECT_EQ(CheckedNumber("11", 10), std::nullopt);
  EXPECT_EQ(CheckedNumber("+5", 10), std::nullopt);
  EXPECT_EQ(CheckedNumber("1 0", 10), std::nullopt);
  EXPECT_EQ(CheckedNumber("000000000000000000001", 10), "1");
}

}  // namespace
}  // namespace vc::broadcast
