/*
 * Checks that broadcast settings survive the way from settings text into the lists and back. The
 * usual course is to read a text, change the lists, write them onto a text, and compare the whole
 * result, so that a single byte lost or moved anywhere shows up. The write relies on what the last
 * read found, so a test reads again before it starts on a new edit. Servers are kept as XML
 * elements and edited in place, while video addresses and keys are comma lists with one field per
 * provider. The last tests cover the table of providers that both sides use.
 */
#include "broadcast/storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "support.h"
#include "vdj/settings.h"

namespace vc::broadcast {
namespace {

using testing::BroadcastTest;
using testing::DefaultSettings;

// A settings text whose broadcast group holds these lines (each given without its indentation).
std::string SettingsText(const std::vector<std::string>& lines) {
  // Tabs and CRLF are part of the expectation, because the results are compared byte for byte.
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<broadcast>\r\n";
  for (const std::string& l : lines) s += "\t\t" + l + "\r\n";
  return s + "\t</broadcast>\r\n</settings>\r\n";
}
// Leaves out the indentation before the opening tag and the line end after the closing one, since
// SettingsText adds both. Elements stand one tab deeper than the block.
std::string Block(const std::vector<std::string>& elements) {
  std::string s = "<broadcastServers>\r\n";
  for (const std::string& e : elements) s += "\t\t\t" + e + "\r\n";
  return s + "\t\t</broadcastServers>";
}
// With no elements this still gives an opening and a closing tag, which the reader treats
// differently from the self-closed form.
std::string ServerLines(const std::vector<std::string>& elements) {
  return SettingsText({Block(elements), "<broadcastServer>default</broadcastServer>"});
}
class StorageTest : public BroadcastTest {
 protected:
  // A reference to the live list, so after another read or an edit it shows the new state.
  const std::vector<BroadcastServer>& Servers() const { return lists.BroadcastServerList; }
  // Searches by id, not by position. An unknown id fails the test and returns the first provider,
  // so the list must not be empty by then.
  const VideoProvider& Provider(std::string_view id) const {
    for (const VideoProvider& p : lists.VideoProviderList)
      if (p.id == id) return p;
    ADD_FAILURE() << "no provider " << id;
    return lists.VideoProviderList.front();
  }
};

TEST_F(StorageTest, EmptyBlockReadsAsOneShoutcastDefaultAndIsWrittenInTheWritersLayout) {
  const std::string text = DefaultSettings();
  // The return value is the broadcast mode found in the text.
  EXPECT_EQ(ReadBroadcastSettings(text, lists), "direct");
  // The self-closed block stands for one ready-made configuration, which is not in the text at
  // all.
  ASSERT_EQ(Servers().size(), 1u);
  const BroadcastServer& s = Servers()[0];
  EXPECT_EQ(s.name, "Default");
  EXPECT_EQ(s.protocol, "1");
  EXPECT_EQ(s.bitrate, "128");
  EXPECT_EQ(s.port, "8000");
  for (ServerField f : {kFormat, kUrl, kLogin, kPassword, kSession, kGenre, kExtra, kMount})
    EXPECT_EQ(s.Field(f), "");
  // The reader's copy only: the text is the caller's.
  EXPECT_NE(text.find("<broadcastServers />"), std::string::npos);
  // Writing turns the self-closed tag into a full block. Port 8000 is left out because a missing
  // port reads as 8000, while url and password are written even when empty.
  const std::string written = WriteBroadcastSettings(text, "server", lists);
  EXPECT_NE(
      written.find("\t\t<broadcastServers>\r\n\t\t\t<server name=\"Default\" protocol=\"1\" bitrate=\"128\" "
                   "url=\"\" password=\"\" />\r\n\t\t</broadcastServers>\r\n"),
      std::string::npos)
      << written;
  EXPECT_EQ(written.find("<broadcastServers />"), std::string::npos);
}

TEST_F(StorageTest, ReadingTakesEachAttributeByItsRule) {
  struct Case {
    const char* element;
    ServerField field;
    const char* value;
  };
  // A missing or empty port becomes "8000". Outer blanks are cut from url and password, but tabs
  // are not, and name and bitrate keep their blanks. Entities are decoded. An attribute name must
  // match as a whole, so xurl is not taken for url, and of two equal attributes the first one
  // counts. The order of attributes and the blanks between them do not matter.
  const Case cases[] = {
      {R"(<server name="a" bitrate="128" />)", kPort, "8000"},
      {R"(<server name="a" port="" />)", kPort, "8000"},
      {R"(<server name="a" port="9000" />)", kPort, "9000"},
      {R"(<server name="a" protocol="0" />)", kProtocol, "0"},
      {R"(<server name="a" url="  http://x  " />)", kUrl, "http://x"},
      {R"(<server name="a" password=" p w " />)", kPassword, "p w"},
      {"<server name=\"a\" mount=\"\t/live\t\" />", kMount, "\t/live\t"},  // tabs stay
      {R"(<server name=" a " />)", kName, " a "},
      {R"(<server name="a" bitrate=" 128" />)", kBitrate, " 128"},
      {R"(<server name="a" password="x&quot;y&amp;z&lt;" />)", kPassword, "x\"y&z<"},
      {R"(<server name="a" login="me" mount="/m" session="s" genre="g" extra="e" />)", kExtra, "e"},
      {R"(<server name="a" xurl="wrong" url="right" />)", kUrl, "right"},
      {R"(<server name="a" url="first" url="second" />)", kUrl, "first"},
      {R"(<server   port="1234"   name="late"/>)", kName, "late"},
  };
  for (const Case& c : cases) {
    ReadBroadcastSettings(ServerLines({c.element}), lists);
    ASSERT_EQ(Servers().size(), 1u) << c.element;
    EXPECT_EQ(Servers()[0].Field(c.field), c.value) << c.element;
  }
}

TEST_F(StorageTest, ReadingKeepsEveryElementInOrderAndNeitherBlockFormReadsNothing) {
  ReadBroadcastSettings(
      ServerLines({R"(<server name="a" />)", R"(<server name="a" />)", R"(<server name="b" />)"}), lists);
  ASSERT_EQ(Servers().size(), 3u);  // an identical copy is a configuration of its own
  EXPECT_EQ(Servers()[2].name, "b");

  // Neither block form, or an opening tag without its closing tag: nothing to read or replace.
  for (const std::string& text : {SettingsText({"<broadcastServer>default</broadcastServer>"}),
                                  SettingsText({"<broadcastServers>", R"(<server name="a" />)"})}) {
    ReadBroadcastSettings(text, lists);
    EXPECT_TRUE(Servers().empty());
    EXPECT_FALSE(HasServerBlock(text));
    // A record is added so that there is something to write. Without a complete block there is no
    // place for it, and the text must come back unchanged rather than gain a new block.
    lists.BroadcastServerList.push_back(BroadcastServer{});
    EXPECT_EQ(WriteBroadcastSettings(text, "server", lists), text);
  }
}

// Blocks as users' files hold them: the configuration "edit" is read whatever stands around it,
// and an edit of it, or its deletion, changes that element alone; every other byte of the block
// (elements the reader does not take among them) stays where it was.
TEST_F(StorageTest, OddAndHostileBlocksLoseNothingTheUserDidNotEdit) {
  // The two forms differ by the port alone, which is added as the last attribute.
  const std::string edit = R"(<server name="edit" protocol="1" bitrate="128" />)";
  const std::string edited = R"(<server name="edit" protocol="1" bitrate="128" port="9000" />)";
  struct Case {
    const char* what;
    std::vector<std::string> elements;  // "edit" among them
    std::vector<std::string> names;     // the configurations read, in order
  };
  // The names column lists what the reader accepts; anything else in the block must still survive
  // a write. An element left open is skipped without taking the next one with it, so "edit" is
  // still found. Servers inside a comment or a CDATA section are not configurations, and neither
  // is an element whose name merely begins with "server".
  const Case cases[] = {
      {"single quotes",
       {R"(<server name='solo' protocol='1' bitrate='64' />)", edit, "<server name='z' />"},
       {"solo", "edit", "z"}},
      {"both quotes in one element",
       {R"(<server name='say "hi"' bitrate="64" url='it&apos;s' />)", edit},
       {"say \"hi\"", "edit"}},
      {"blanks around the equals sign",
       {R"(<server name = "spaced" bitrate= '64' />)", edit},
       {"spaced", "edit"}},
      {"an element over two lines",
       {"<server\tname=\"two\"\r\n\t\t\t\tbitrate=\"64\"/>", edit},
       {"two", "edit"}},
      {"an element left open",
       {R"(<server name="open" url="x)", edit, R"(<server name="after" />)"},
       {"edit", "after"}},
      {"an element with content", {R"(<server name="full">text</server>)", edit}, {"edit"}},
      {"an unquoted value", {R"(<server name=bare />)", edit}, {"edit"}},
      {"attributes without a blank between", {R"(<server name="a"b="c" />)", edit}, {"edit"}},
      {"a raw < in a value", {R"(<server name="lt" url="a<b" />)", edit}, {"edit"}},
      {"a comment", {R"(<!-- <server name="old" protocol="1" /> -->)", edit}, {"edit"}},
      {"a CDATA section", {R"(<![CDATA[<server name="cdata" />]]>)", edit}, {"edit"}},
      {"an element of another name", {R"(<relay host="x" />)", edit, R"(<serverx name="y" />)"}, {"edit"}},
      {"two on one line", {R"(<server name="p" /><server name="q" />)", edit}, {"p", "q", "edit"}},
  };
  for (const Case& c : cases) {
    const std::string text = ServerLines(c.elements);
    ReadBroadcastSettings(text, lists);
    std::vector<std::string> names;
    for (const BroadcastServer& s : Servers()) names.push_back(s.name);
    EXPECT_EQ(names, c.names) << c.what;
    const int at = FindShownServer("edit", lists);
    // The name is checked as well as the index, because an index that is in range could still
    // point to another configuration.
    ASSERT_GE(at, 0) << c.what;
    ASSERT_EQ(Servers()[static_cast<std::size_t>(at)].name, "edit") << c.what;
    // Writing straight after a read must change nothing, not even quotes or spacing that the
    // writer itself would not use.
    EXPECT_EQ(WriteBroadcastSettings(text, "server", lists), text) << c.what << ": unedited";

    lists.BroadcastServerList[static_cast<std::size_t>(at)].Set(kPort, "9000");
    std::vector<std::string> want = c.elements;
    std::replace(want.begin(), want.end(), edit, edited);
    EXPECT_EQ(WriteBroadcastSettings(text, "server", lists), ServerLines(want)) << c.what << ": edited";

    // Reading again drops the port edit made above. The text is the same, so the order is too, and
    // the index still points to "edit".
    ReadBroadcastSettings(text, lists);
    lists.BroadcastServerList.erase(lists.BroadcastServerList.begin() + at);
    want = c.elements;
    // The expected text has no line left for the element, so its indentation and line end must go
    // along with it.
    want.erase(std::find(want.begin(), want.end(), edit));
    EXPECT_EQ(WriteBroadcastSettings(text, "server", lists), ServerLines(want)) << c.what << ": deleted";
  }
}

TEST_F(StorageTest, SingleQuotedElementsAreEditedInTheirOwnQuotes) {
  const std::string text = ServerLines({R"(<server name='solo' url='old' bitrate='64' />)"});
  ReadBroadcastSettings(text, lists);
  ASSERT_EQ(Servers().size(), 1u);
  EXPECT_EQ(Servers()[0].url, "old");
  // The value holds both kinds of quote. Both are escaped, so the text stays valid inside the
  // single quotes that the element already uses.
  lists.BroadcastServerList[0].Set(kUrl, "it's \"here\"");
  // The element has no port yet. A new attribute gets double quotes, even beside single-quoted
  // ones.
  lists.BroadcastServerList[0].Set(kPort, "9000");
  const std::string written = WriteBroadcastSettings(text, "server", lists);
  EXPECT_EQ(
      written,
      ServerLines({R"(<server name='solo' url='it&apos;s &quot;here&quot;' bitrate='64' port="9000" />)"}));
  // A second read shows that the escapes decode to the value that was set.
  ReadBroadcastSettings(written, lists);
  ASSERT_EQ(Servers().size(), 1u);
  EXPECT_EQ(Servers()[0].url, "it's \"here\"");
  EXPECT_EQ(Servers()[0].port, "9000");
}

// What was read is found again in the text the write is given (settings.xml read afresh): a
// configuration that appeared there since is kept, and so is its place; new ones follow the last
// element in its indentation and line ends.
TEST_F(StorageTest, TheWriteGoesOntoAFreshTextByTheElementsItRead) {
  const std::string a = R"(<server name="a" />)", b = R"(<server name="b" />)";
  const std::string meanwhile = R"(<server name="meanwhile" />)";
  ReadBroadcastSettings(ServerLines({a, b}), lists);
  // Deleting a record from the list is how a deletion is asked for: the write sees that an element
  // it read has no record any more.
  lists.BroadcastServerList.erase(lists.BroadcastServerList.begin());  // a deleted
  BroadcastServer fresh;
  fresh.name = "new";
  fresh.protocol = "1";
  fresh.bitrate = "128";
  fresh.port = "8000";
  lists.BroadcastServerList.push_back(fresh);
  // Port 8000 is the default and is left out, so the made element has no port attribute.
  const std::string made = R"(<server name="new" protocol="1" bitrate="128" url="" password="" />)";
  // "meanwhile" was not there at the read, so its lack of a record does not count as a deletion.
  // "a" was read and is gone from the list, so it goes, and "new" follows "b".
  EXPECT_EQ(WriteBroadcastSettings(ServerLines({meanwhile, a, b}), "server", lists),
            ServerLines({meanwhile, b, made}));
  // Of identical elements, the one deleted goes.
  ReadBroadcastSettings(ServerLines({a, b, a}), lists);
  // The first and third elements are identical text. The result must be b, a and not a, b, which
  // would mean that the wrong copy was taken.
  lists.BroadcastServerList.erase(lists.BroadcastServerList.begin());
  EXPECT_EQ(WriteBroadcastSettings(ServerLines({a, b, a}), "server", lists), ServerLines({b, a}));
  // LF line ends and another indentation are followed.
  const std::string lf =
      "<settings>\n  <broadcastServers>\n    " + a + "\n  </broadcastServers>\n</settings>\n";
  ReadBroadcastSettings(lf, lists);
  // The new element must take its four blanks and LF from the element above it, not the tabs and
  // CRLF seen elsewhere.
  lists.BroadcastServerList.push_back(fresh);
  EXPECT_EQ(WriteBroadcastSettings(lf, "server", lists), "<settings>\n  <broadcastServers>\n    " + a +
                                                             "\n    " + made +
                                                             "\n  </broadcastServers>\n</settings>\n");
}

TEST_F(StorageTest, NewConfigurationsAreWrittenByTheWritersRules) {
  // Login and mount are filled in for every case, so it shows when the rules for a protocol leave
  // them out.
  auto make = [](std::string protocol, std::string format, std::string port) {
    BroadcastServer s;
    s.name = "n";
    s.protocol = std::move(protocol);
    s.format = std::move(format);
    s.bitrate = "128";
    s.port = std::move(port);
    s.login = "me";
    s.mount = "/m";
    return s;
  };
  struct Case {
    BroadcastServer server;
    const char* element;
  };
  BroadcastServer full = make("", "", "9000");
  full.session = "S";
  full.genre = "G";
  full.extra = "E";
  full.password = "p\"w&<>";
  // Protocol "1" writes the protocol but drops format, mount and login, even though they hold
  // values. Otherwise the protocol is left out, "0" included, and format is written when it is not
  // empty. A port of 8000 is omitted, but an empty one is written as port="". Session, genre and
  // extra appear only when filled.
  const Case cases[] = {
      {make("1", "1", "8000"), R"(<server name="n" protocol="1" bitrate="128" url="" password="" />)"},
      {make("", "1", "8000"),
       R"(<server name="n" format="1" bitrate="128" url="" mount="/m" login="me" password="" />)"},
      {make("0", "", ""),
       R"(<server name="n" bitrate="128" url="" port="" mount="/m" login="me" password="" />)"},
      {full,
       R"(<server name="n" bitrate="128" url="" port="9000" mount="/m" login="me" password="p&quot;w&amp;&lt;&gt;" session="S" genre="G" extra="E" />)"},
  };
  const std::string text = ServerLines({});
  for (const Case& c : cases) {
    // The records are built by hand and not read from the text, so each one is written as a new
    // element.
    lists.BroadcastServerList = {c.server};
    const std::string written = WriteBroadcastSettings(text, "server", lists);
    EXPECT_EQ(written, ServerLines({c.element})) << c.element;
    // And back: what the rules drop reads as empty, an empty port as 8000.
    ReadBroadcastSettings(written, lists);
    ASSERT_EQ(Servers().size(), 1u);
    EXPECT_EQ(Servers()[0].password, c.server.password);
    // The case with an empty port does not come back as it was: the reader turns port="" into
    // "8000".
    EXPECT_EQ(Servers()[0].port, c.server.port.empty() ? "8000" : c.server.port);
    EXPECT_EQ(Servers()[0].login, c.server.protocol == "1" ? "" : "me");
    // The "0" case comes back as an empty protocol, because the attribute was not written.
    EXPECT_EQ(Servers()[0].protocol, c.server.protocol == "1" ? "1" : "");
  }
  lists.BroadcastServerList.clear();
  EXPECT_EQ(WriteBroadcastSettings(text, "server", lists), ServerLines({}));
  // An open and closed block with nothing in it means no configurations. The self-closed form, by
  // contrast, reads as one "Default", so the two must not be exchanged.
  ReadBroadcastSettings(ServerLines({}), lists);
  EXPECT_TRUE(Servers().empty());
}

TEST_F(StorageTest, ReadElementsGoBackAsTheyStoodWithOnlyTheirEditedAttributesChanged) {
  // Uneven blanks, an attribute the reader has no field for, an entity and a missing blank before
  // the end: writing this element out afresh would lose some of it.
  const std::string odd =
      R"(<server  name="odd" display="Radio &amp; Co" protocol="1"   bitrate="64" url="x"/>)";
  const std::string real = R"(<server name="default" protocol="1" format="1" bitrate="128" />)";
  const std::string text = ServerLines({odd, real});
  struct Case {
    ServerField field;
    const char* value;
    const char* element;  // the real element after the edit
  };
  // A changed attribute is rewritten where it stands, and a new one is added at the end. Setting
  // the port to "8000" or the session to "" equals what was read for the missing attribute, so
  // nothing is added. Emptying the protocol removes its attribute, but the format stays, although
  // a new shoutcast element would not have had one.
  const Case cases[] = {
      {kPort, "9000", R"(<server name="default" protocol="1" format="1" bitrate="128" port="9000" />)"},
      {kPort, "8000", R"(<server name="default" protocol="1" format="1" bitrate="128" />)"},
      {kUrl, "http://a?b&c",
       R"(<server name="default" protocol="1" format="1" bitrate="128" url="http://a?b&amp;c" />)"},
      {kBitrate, "320", R"(<server name="default" protocol="1" format="1" bitrate="320" />)"},
      // icecast: protocol goes, the format that was there stays
      {kProtocol, "", R"(<server name="default" format="1" bitrate="128" />)"},
      {kSession, "Friday \"live\"",
       R"(<server name="default" protocol="1" format="1" bitrate="128" session="Friday &quot;live&quot;" />)"},
      {kSession, "", R"(<server name="default" protocol="1" format="1" bitrate="128" />)"},
  };
  for (const Case& c : cases) {
    ReadBroadcastSettings(text, lists);
    // The edit is made to the second element, so each comparison also shows that the odd one
    // before it was left alone.
    lists.BroadcastServerList[1].Set(c.field, c.value);
    EXPECT_EQ(WriteBroadcastSettings(text, "server", lists), ServerLines({odd, c.element})) << c.element;
  }
  // A configuration added at the end leaves the others as they stood.
  ReadBroadcastSettings(text, lists);
  BroadcastServer studio;
  studio.name = "Studio";
  studio.bitrate = "128";
  studio.port = "8000";
  // This record has no protocol, so it is written by the icecast rules, with mount and login
  // present though empty.
  lists.BroadcastServerList.push_back(studio);
  EXPECT_EQ(WriteBroadcastSettings(text, "server", lists),
            ServerLines({odd, real,
                         R"(<server name="Studio" bitrate="128" url="" mount="" login="" password="" />)"}));
  // A port put into an element that has a later attribute goes before it.
  ReadBroadcastSettings(text, lists);
  // The port lands after url, with one blank before it, and the end of the element keeps its lack
  // of a blank.
  lists.BroadcastServerList[0].Set(kPort, "1234");
  EXPECT_EQ(
      WriteBroadcastSettings(text, "server", lists),
      ServerLines(
          {R"(<server  name="odd" display="Radio &amp; Co" protocol="1"   bitrate="64" url="x" port="1234"/>)",
           real}));
  EXPECT_EQ(Servers()[0].url, "x");
}

std::string VideoText(const std::string& provider, const std::string& urls, const std::string& keys) {
  // An empty value gives a self-closed element, so the element is there for the write to fill. The
  // write does not add one that is missing.
  auto element = [](const std::string& key, const std::string& value) {
    return value.empty() ? "<" + key + " />" : "<" + key + ">" + value + "</" + key + ">";
  };
  return SettingsText({"<broadcastMode>video</broadcastMode>", element("broadcastVideoProvider", provider),
                       element("broadcastVideoURL", urls), element("broadcastVideoKey", keys)});
}
TEST_F(StorageTest, VideoListsReadOneFieldPerProviderInTableOrder) {
  const std::string vimeo(VideoPresetTable()[4].default_url);
  // The address list splits into nine fields: " a ", " ", "c", "", the vimeo address, "x&amp;y",
  // "", "h" and "ninth". Fields are trimmed and decoded, and the ninth has no provider and is
  // dropped. The key list has two fields, so the remaining keys are empty.
  EXPECT_EQ(ReadBroadcastSettings(VideoText("0", " a , ,c,," + vimeo + ",x&amp;y,,h,ninth", "k1,k2"), lists),
            "video");
  const auto& list = lists.VideoProviderList;
  ASSERT_EQ(list.size(), 8u);
  const char* urls[] = {"a", "", "c", "", "", "x&y", "", "h"};  // vimeo's own address reads as empty
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(list[i].url, urls[i]) << i;
  EXPECT_EQ(list[0].key, "k1");
  EXPECT_EQ(list[1].key, "k2");
  EXPECT_EQ(list[2].key, "");
  // The position in the list equals the provider's code, and the comma lists depend on that order.
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(list[i].id, VideoPresetTable()[i].id);

  // Empty elements and missing ones both give empty strings, not the "Not Set" or "Not Available"
  // wording that a lookup by tag can return.
  for (const std::string& text :
       {VideoText("0", "", ""), SettingsText({"<broadcastMode>video</broadcastMode>"})}) {
    ReadBroadcastSettings(text, lists);
    for (const VideoProvider& p : lists.VideoProviderList) {
      EXPECT_EQ(p.url, "");
      EXPECT_EQ(p.key, "");
    }
  }
}

TEST_F(StorageTest, VideoWriteDropsTrailingEmptyFieldsAndWritesVimeoWhenItIsChosen) {
  const std::string vimeo(VideoPresetTable()[4].default_url);
  struct Case {
    const char* provider;
    std::vector<std::pair<std::string, std::string>> urls;  // id, url
    std::vector<std::pair<std::string, std::string>> keys;
    std::string url_list, key_list;
  };
  // Empty fields before the last filled one are kept to hold the places: twitch is number 3, so
  // three separators come before its address. With provider 4 chosen and no address of its own,
  // the vimeo default is written in field 4; with provider 3 it is not. An address the user gave
  // for vimeo is written instead of the default.
  const Case cases[] = {
      {"0", {}, {}, "", ""},
      {"0", {{"twitch", "rtmp://t"}}, {}, ", , , rtmp://t", ""},
      {"4", {}, {}, ", , , , " + vimeo, ""},
      {"3", {}, {}, "", ""},
      {"0", {{"facebook", "f"}, {"mixcloud", "m"}}, {{"youtube", "y"}}, "f, , , , , , , m", ", y"},
      {"4", {{"vimeo", "rtmp://mine"}}, {{"facebook", "abc"}}, ", , , , rtmp://mine", "abc"},
  };
  for (const Case& c : cases) {
    const std::string text = VideoText(c.provider, "", "");
    ReadBroadcastSettings(text, lists);
    // Values are set by id, so a case does not have to know a provider's position.
    for (auto& p : lists.VideoProviderList) {
      for (const auto& [id, url] : c.urls)
        if (p.id == id) p.url = url;
      for (const auto& [id, key] : c.keys)
        if (p.id == id) p.key = key;
    }
    const std::string written = WriteBroadcastSettings(text, "video", lists);
    // The lookup says "Not Set" for an element that is there but empty, which is how an empty list
    // is recognised here.
    EXPECT_EQ(vdj::GetValueFromTags(written, "broadcastVideoURL"),
              c.url_list.empty() ? "Not Set" : c.url_list);
    EXPECT_EQ(vdj::GetValueFromTags(written, "broadcastVideoKey"),
              c.key_list.empty() ? "Not Set" : c.key_list);
    // Read back, every provider has what it was given; vimeo's written address reads as empty.
    const std::vector<VideoProvider> before = lists.VideoProviderList;
    ReadBroadcastSettings(written, lists);
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(lists.VideoProviderList[i].url, before[i].url) << c.url_list << " " << i;
      EXPECT_EQ(lists.VideoProviderList[i].key, before[i].key) << c.key_list << " " << i;
    }
  }
  // A comma inside a field shifts every later provider: the window refuses such a value.
  const std::string text = VideoText("0", "", "");
  ReadBroadcastSettings(text, lists);
  lists.VideoProviderList[0].key = "a,b";
  lists.VideoProviderList[1].key = "yt";
  // The write finishes before the read begins, so the same lists can serve both. The keys become
  // "a", "b" and "yt" when split again: youtube gets "b", and its own "yt" moves on to periscope.
  ReadBroadcastSettings(WriteBroadcastSettings(text, "video", lists), lists);
  EXPECT_EQ(Provider("youtube").key, "b");
  EXPECT_EQ(Provider("periscope").key, "yt");
  // Elements the text lacks are not added; other modes change nothing.
  const std::string bare = SettingsText({"<broadcastVideoProvider>4</broadcastVideoProvider>"});
  // Vimeo is chosen and would get its default address, but the text has no address element to put
  // it in.
  EXPECT_EQ(WriteBroadcastSettings(bare, "video", lists), bare);
  // The mode must match exactly: "Video" with a capital writes nothing, so the text comes back as
  // it was.
  EXPECT_EQ(WriteBroadcastSettings(text, "Video", lists), text);
}

TEST_F(StorageTest, AnEmptyTextReadsNoFile) {
  // The settings file on disk is filled, so a reader that turned to it for an empty text would be
  // found out by the checks below.
  WriteSettings(VideoText("3", "a,b,c,d", "k,k,k,k"));
  EXPECT_EQ(ReadBroadcastSettings("", lists), "Not Available");
  EXPECT_TRUE(Servers().empty());
  // The provider list is still built, with one empty entry per preset, so code that looks a
  // provider up by its code finds an entry.
  ASSERT_EQ(lists.VideoProviderList.size(), VideoPresetTable().size());
  for (const VideoProvider& p : lists.VideoProviderList) EXPECT_EQ(p.url + p.key, "");
  EXPECT_EQ(WriteBroadcastSettings("", "video", lists), "");
  EXPECT_EQ(WriteBroadcastSettings("", "server", lists), "");
}

TEST(VideoProviderCodeTest, CodesAndNamesGoBothWaysExactly) {
  const char* ids[] = {"facebook", "youtube", "periscope",   "twitch",
                       "vimeo",    "other",   "restream.io", "mixcloud"};
  // The place in ids is the stored code, so this pins the numbering that settings texts use.
  // Changing the order would make stored codes mean other providers.
  for (int i = 0; i < 8; ++i) {
    const std::string code = std::to_string(i);
    EXPECT_EQ(VideoProviderCode("name", code), ids[i]);
    EXPECT_EQ(VideoProviderCode("number", ids[i]), code);
  }
  // Codes are compared as text and not read as numbers: "00" and " 1" match nothing. The wording
  // for missing values gives an empty result as well.
  for (const char* v : {"8", "9", "00", " 1", "-1", "", "Not Set", "Not Available"})
    EXPECT_EQ(VideoProviderCode("name", v), "") << v;
  for (const char* v : {"Facebook", "Youtube", " twitch", ""})
    EXPECT_EQ(VideoProviderCode("number", v), "") << v;
  // An unknown mode word gives an empty result for a code and for an id alike, with no fallback to
  // the other direction.
  for (const char* mode : {"Name", "NUMBER", "names", "numbe", ""}) {
    EXPECT_EQ(VideoProviderCode(mode, "3"), "") << mode;
    EXPECT_EQ(VideoProviderCode(mode, "twitch"), "") << mode;
  }
}

TEST(VideoProviderCodeTest, PresetTableFeedsThePickerAndTheVimeoRule) {
  std::vector<std::string> picker(8);
  for (const VideoProviderInfo& p : VideoPresetTable()) {
    std::string lower(p.label);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and char may be signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(lower, p.id);
    // "other" is the one provider without a default address, so there the user has to supply one.
    EXPECT_EQ(p.default_url.empty(), p.id == "other") << p.id;
    // Addresses are stored in a comma list, so a comma inside a default would shift the fields of
    // the providers after it.
    EXPECT_EQ(p.default_url.find(','), std::string_view::npos);
    // Places count from 1. The check comes before the index is used, as a place of 0 or 9 would
    // reach outside the vector.
    ASSERT_TRUE(p.picker_place >= 1 && p.picker_place <= 8);
    picker[static_cast<std::size_t>(p.picker_place - 1)] = std::string(p.label);
  }
  // Two providers with the same place would overwrite one slot and leave another empty, so this
  // comparison also shows that the places are distinct.
  EXPECT_EQ(picker, (std::vector<std::string>{"Facebook", "Youtube", "Periscope", "Twitch", "Vimeo",
                                              "Restream.io", "Mixcloud", "Other"}));
}

}  // namespace
}  // namespace vc::broadcast
