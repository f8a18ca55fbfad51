/*
 * Checks which rows the broadcast settings list offers for a mode, in which order, with which
 * values, and what is hidden. The tests build a small settings text, read it into the fixture's
 * lists where server or video data is needed, and pass text and lists together to
 * BroadcastSettingsRows. The text decides which server or provider is on show, so several tests
 * change the text and ask again without a new read. The last test goes one step further and fills
 * a real list gadget through ListBroadcastSettings.
 */
#include "broadcast/list.h"

#include <gtest/gtest.h>

#include "broadcast/storage.h"
#include "language/language.h"
#include "support.h"
#include "ui/window.h"
#include "vdj/text.h"

namespace vc::broadcast {
namespace {

using ListTest = testing::BroadcastTest;

// Each entry becomes a line of its own with two tabs and a CRLF, so an element that spans several
// entries, such as a server block, still lies inside the one broadcast group.
std::string SettingsText(const std::vector<std::string>& lines) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<broadcast>\r\n";
  for (const std::string& l : lines) s += "\t\t" + l + "\r\n";
  return s + "\t</broadcast>\r\n</settings>\r\n";
}
std::vector<std::string> Labels(const std::vector<SettingRow>& rows) {
  std::vector<std::string> out;
  for (const SettingRow& r : rows) out.push_back(r.label);
  return out;
}
// Looks the labels up at run time, so the expected rows hold whatever wording the language texts
// have.
std::vector<std::string> Texts(std::initializer_list<const char*> keys) {
  std::vector<std::string> out;
  for (const char* k : keys) out.push_back(lang::Text(k));
  return out;
}

TEST_F(ListTest, DirectAndPodcastRowsAreTheTableKeysWithTheirStoredValues) {
  const std::string text =
      SettingsText({"<broadcastDirectPort>8000</broadcastDirectPort>", "<broadcastDirectName />",
                    R"(<broadcastDirectQuality modified="yes">high</broadcastDirectQuality>)",
                    "<podcastName>Tom \"DJ\" &amp; Co</podcastName>"});
  // No read comes first here: the direct and podcast values are found in the text itself.
  const std::vector<SettingRow> rows = BroadcastSettingsRows(text, "direct", lists);
  // The rows keep an order of their own: Name stands before Quality in the text but comes last in
  // the list.
  EXPECT_EQ(Labels(rows), (std::vector<std::string>{"broadcastDirectFormat", "broadcastDirectPort",
                                                    "broadcastDirectQuality", "broadcastDirectMaxClients",
                                                    "broadcastDirectName"}));
  // An element that is missing shows "Not Available" and a self-closed one "Not Set". The modified
  // attribute on the quality element does not keep its value from being found.
  const char* values[] = {"Not Available", "8000", "high", "Not Available", "Not Set"};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].value, values[i]) << rows[i].label;
  const std::vector<SettingRow> podcast = BroadcastSettingsRows(text, "podcast", lists);
  ASSERT_EQ(podcast.size(), 1u);
  EXPECT_EQ(podcast[0].label, "podcastName");
  // The entity is decoded to a plain ampersand, while the raw quotes pass through unchanged.
  EXPECT_EQ(podcast[0].value, "Tom \"DJ\" & Co");
  // Modes are compared exactly, capitals included, and an unknown one gives an empty list rather
  // than an error.
  for (const char* mode : {"Direct", "", "servers"})
    EXPECT_TRUE(BroadcastSettingsRows(text, mode, lists).empty()) << mode;
}

TEST_F(ListTest, ServerRowsFollowTheProtocolAndHideThePassword) {
  const std::string text =
      SettingsText({"<broadcastServers>",
                    R"(<server name="Default" protocol="1" bitrate="320" password="se&quot;cret" />)",
                    R"(<server name="Home" bitrate="128" url="http://h" login="me" format="1" />)",
                    "</broadcastServers>", "<broadcastServer>default</broadcastServer>"});
  ReadBroadcastSettings(text, lists);
  // "default" names neither ("Default" differs in case): the last is listed.
  std::vector<SettingRow> rows = BroadcastSettingsRows(text, "server", lists);
  // "Home" has no protocol attribute, which counts as icecast, and icecast has the full set of
  // twelve rows.
  EXPECT_EQ(Labels(rows), Texts({"LangBroadcastRadioServerConfigNema", "LangBroadcastRadioServerProtocol",
                                 "LangBroadcastRadioServerURL", "LangBroadcastRadioServerPort",
                                 "LangBroadcastRadioServerLogin", "LangBroadcastRadioServerPassword",
                                 "LangBroadcastRadioServerFormat", "LangBroadcastRadioServerBitrate",
                                 "LangBroadcastRadioServerMount", "LangBroadcastRadioServerSession",
                                 "LangBroadcastRadioServerGenre", "LangBroadcastRadioServerExtra"}));
  EXPECT_EQ(rows[0].value, "Home");
  EXPECT_EQ(rows[1].value, "icecast");
  EXPECT_EQ(rows[6].value, "mp3");
  EXPECT_EQ(rows[5].Shown(), "");  // no password: nothing to hide

  // Only the chosen name changes. The lists are not read again, which shows that the choice is
  // taken from the text passed with the call.
  const std::string shout =
      vdj::text::ReplaceAll(text, "<broadcastServer>default", "<broadcastServer>Default");
  rows = BroadcastSettingsRows(shout, "server", lists);
  // Shoutcast has no login, format or mount row, so the password moves up from index 5 to index 4
  // and the bitrate from 7 to 5.
  EXPECT_EQ(Labels(rows), Texts({"LangBroadcastRadioServerConfigNema", "LangBroadcastRadioServerProtocol",
                                 "LangBroadcastRadioServerURL", "LangBroadcastRadioServerPort",
                                 "LangBroadcastRadioServerPassword", "LangBroadcastRadioServerBitrate",
                                 "LangBroadcastRadioServerSession", "LangBroadcastRadioServerGenre",
                                 "LangBroadcastRadioServerExtra"}));
  EXPECT_EQ(rows[1].value, "shoutcast");
  // The row's value still holds the real password, decoded; Shown() is what puts the placeholder
  // in its place. Code that displays a row must therefore use Shown().
  EXPECT_EQ(rows[4].value, "se\"cret");
  EXPECT_TRUE(rows[4].secret);
  EXPECT_EQ(rows[4].Shown(), lang::Text("LangBroadcastHiddenValue"));
  EXPECT_EQ(rows[5].value, "320");  // shoutcast: no cap
  EXPECT_FALSE(lists.servers_changed);
}

TEST_F(ListTest, OggIcecastBitratesAbove192AreCappedInTheRecord) {
  struct Case {
    const char* attributes;
    const char* shown;
    bool changed;
  };
  // A missing protocol means icecast and a missing format means ogg, so the first four cases fall
  // under the cap. The leading number counts: " 256kbps" is 256, above 192, and becomes "192",
  // while "abc" has no number and stays as it is. With format 1 (mp3) or protocol 1 (shoutcast)
  // 320 is allowed.
  const Case cases[] = {
      {R"(bitrate="320")", "192", true},
      {R"(bitrate=" 256kbps")", "192", true},
      {R"(bitrate="192")", "192", false},
      {R"(bitrate="abc")", "abc", false},
      {R"(bitrate="320" format="1")", "320", false},
      {R"(bitrate="320" protocol="1")", "320", false},
  };
  for (const Case& c : cases) {
    const std::string text =
        SettingsText({"<broadcastServers>", std::string(R"(<server name="s" )") + c.attributes + " />",
                      "</broadcastServers>", "<broadcastServer>s</broadcastServer>"});
    // A fresh read for each case brings back the uncapped bitrate. The false cases that follow
    // true ones also rely on servers_changed not staying set from the case before.
    ReadBroadcastSettings(text, lists);
    std::string shown;
    for (const SettingRow& r : BroadcastSettingsRows(text, "server", lists))
      if (r.label == lang::Text("LangBroadcastRadioServerBitrate")) shown = r.value;
    EXPECT_EQ(shown, c.shown) << c.attributes;
    // Asking for the rows changes the record too, not just the text on show, and servers_changed
    // reports that it did.
    EXPECT_EQ(lists.BroadcastServerList[0].bitrate, c.shown) << c.attributes;
    EXPECT_EQ(lists.servers_changed, c.changed) << c.attributes;
  }
}

TEST_F(ListTest, VideoRowsShowTheChosenProvider) {
  // Addresses and keys are comma lists with one field per provider, counted from 0: the address
  // here belongs to provider 3 and the key to provider 4.
  auto text = [](const std::string& provider_element) {
    return SettingsText({provider_element, "<broadcastVideoQuality>mid</broadcastVideoQuality>",
                         "<broadcastVideoURL>, , , rtmp://mine</broadcastVideoURL>",
                         "<broadcastVideoKey>, , , , vk</broadcastVideoKey>"});
  };
  const std::string vimeo = text("<broadcastVideoProvider>4</broadcastVideoProvider>");
  ReadBroadcastSettings(vimeo, lists);
  std::vector<SettingRow> rows = BroadcastSettingsRows(vimeo, "video", lists);
  EXPECT_EQ(Labels(rows), Texts({"LangVideoProvider", "LangVideoURL", "LangVideoAPI", "LangVideoQuality"}));
  EXPECT_EQ(rows[0].value, "vimeo");
  // Field 4 of the address list is empty, so the row falls back to the preset's default address.
  EXPECT_EQ(rows[1].value, VideoPresetTable()[4].default_url);  // no address of its own
  EXPECT_EQ(rows[2].value, "vk");
  EXPECT_EQ(rows[2].Shown(), lang::Text("LangBroadcastHiddenValue"));
  EXPECT_EQ(rows[3].value, "mid");

  const std::string twitch = text("<broadcastVideoProvider>3</broadcastVideoProvider>");
  // The same lists now serve provider 3, which has an address but no key, so the key row has
  // nothing to hide and shows empty.
  rows = BroadcastSettingsRows(twitch, "video", lists);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].value, "rtmp://mine");
  EXPECT_EQ(rows[2].Shown(), "");

  // A code past the last provider (7), an empty element and a missing element all mean that no
  // provider is chosen, and then not even the quality row is listed.
  for (const std::string& none : {text("<broadcastVideoProvider>8</broadcastVideoProvider>"),
                                  text("<broadcastVideoProvider />"), text("<broadcastVideoQuality2 />")})
    EXPECT_TRUE(BroadcastSettingsRows(none, "video", lists).empty());
}

TEST_F(ListTest, TheListGadgetShowsPlaceholdersNeverSecrets) {
  const std::string text =
      SettingsText({"<broadcastVideoProvider>0</broadcastVideoProvider>",
                    "<broadcastVideoKey>abc</broadcastVideoKey>", "<broadcastVideoURL />"});
  ReadBroadcastSettings(text, lists);
  ui::WindowSpec w;
  w.id = 532;
  // The window and its two-column gadget have to exist before ListBroadcastSettings, which puts
  // its rows straight into the gadget.
  ASSERT_TRUE(ui::OpenWindow(w));
  ui::GadgetSpec g;
  g.id = kSettingsList;
  g.window = 532;
  g.kind = ui::GadgetKind::ListIcon;
  g.columns = {{"a", 400}, {"b", 380}};
  ASSERT_TRUE(ui::CreateGadget(g));
  ListBroadcastSettings(text, "video", lists);
  ASSERT_EQ(ui::CountGadgetItems(kSettingsList), 4);
  // Row 2 is the key and column 1 the value. The stored "abc" must have been replaced before it
  // reached the gadget, where a screen reader could speak it.
  EXPECT_EQ(ui::GetGadgetItemText(kSettingsList, 2, 1), lang::Text("LangBroadcastHiddenValue"));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(ui::GetGadgetItemText(kSettingsList, i).find("abc"), std::string::npos);
  ui::CloseWindow(532);
}

}  // namespace
}  // namespace vc::broadcast
