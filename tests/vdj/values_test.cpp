/*
 * Runs the functions that read and edit a settings text against tables of small elements. For the
 * edits, the whole returned text is compared with the wrapped expectation, so a change beside the
 * element fails as well. The first tests pass the text in as an argument; the SettingsFromFile
 * tests pass an empty text, which makes the same functions load the settings file instead. An edit
 * gives back new text and leaves the file as it was, so a caller has to write the result itself.
 */
#include "platform/clock.h"
#include "platform/fs.h"
#include "support.h"
#include "vdj/settings.h"

namespace vc::vdj {
namespace {
using testing::WriteAll;

// Wraps elements into a settings text long enough to be a real one.
std::string Doc(const std::string& body) {
  // Input and expectation go through the same wrapper, so a row lists just the elements it is
  // about. The wrapper brings elements of its own, so a row must not use settings, options or
  // padding as its key.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<options>\r\n" + body +
         "\t\t<padding>" + std::string(120, 'p') + "</padding>\r\n\t</options>\r\n</settings>\r\n";
}

// "Not Set" stands for an element that is there but has no value or no closing tag, "Not
// Available" for one that is not found. The opening tag is matched exactly: the empty recordFile
// form needs the space before its slash, and modified="no" is not recognised. A plain element wins
// over a modified="yes" one even when it comes later; between two plain ones the first counts.
TEST(SettingValues, Get) {
  struct Case {
    const char* body;
    const char* key;
    // The value with its entities decoded: &#233; gives the UTF-8 bytes C3 A9 and &#x20AC; gives
    // E2 82 AC. An unknown entity and a lone ampersand stay as written.
    const char* want;
  } cases[] = {
      {"<skin>Default:Pro</skin>", "skin", "Default:Pro"},
      {"<coverFlow modified=\"yes\">no</coverFlow>", "coverFlow", "no"},
      {"<recordFile />", "recordFile", "Not Set"},
      {"<recordFile></recordFile>", "recordFile", "Not Set"},
      {"<recordFile>open only", "recordFile", "Not Set"},
      {"<skin>a</skin>", "missing", "Not Available"},
      {"<recordFile/>", "recordFile", "Not Available"},
      {"<Skin>a</Skin>", "skin", "Not Available"},
      {"<skin>a</SKIN>", "skin", "a"},
      {"<skin modified=\"yes\">m</skin><skin>p</skin>", "skin", "p"},
      {"<skin>first</skin><skin>second</skin>", "skin", "first"},
      {"<skin modified=\"no\">x</skin>", "skin", "Not Available"},
      {"<name>  spaced  </name>", "name", "  spaced  "},
      {"<name>Rock &amp; Roll &lt;live&gt; &quot;A&quot; &#233;&#x20AC;</name>", "name",
       "Rock & Roll <live> \"A\" \xC3\xA9\xE2\x82\xAC"},
      {"<name>a &unknown; b & c</name>", "name", "a &unknown; b & c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetValueFromTags(Doc(c.body), c.key), c.want) << c.body;
    // The one-pass look-up of several keys gives each the same, wherever it stands in the list.
    EXPECT_EQ(GetValuesFromTags(Doc(c.body), {"missing", c.key, c.key}),
              (std::vector<std::string>{"Not Available", c.want, c.want}))
        << c.body;
  }
}

// A new value marks the element modified="yes", even if it equals the old one, except for the two
// broadcastVideo keys, which are written without the mark. An empty value turns a filled element
// into the short form with no mark. Elements that repeat the key all change, and a key that is not
// found adds nothing.
TEST(SettingValues, Set) {
  struct Case {
    const char* body;
    const char* key;
    const char* value;
    const char* want;
  } cases[] = {
      {"<coverFlow modified=\"yes\">no</coverFlow>", "coverFlow", "yes",
       "<coverFlow modified=\"yes\">yes</coverFlow>"},
      {"<skin>Default:Pro</skin>", "skin", "Default:Pro", "<skin modified=\"yes\">Default:Pro</skin>"},
      {"<padsPagesHidden />", "padsPagesHidden", "a, b",
       "<padsPagesHidden modified=\"yes\">a, b</padsPagesHidden>"},
      {"<skin>x</skin>", "skin", "", "<skin />"},
      {"<skin modified=\"yes\">x</skin>", "skin", "", "<skin />"},
      {"<recordFile />", "recordFile", "", "<recordFile />"},
      {"<broadcastVideoURL />", "broadcastVideoURL", "rtmp://a/b",
       "<broadcastVideoURL>rtmp://a/b</broadcastVideoURL>"},
      {"<broadcastVideoKey modified=\"yes\">k</broadcastVideoKey>", "broadcastVideoKey", "z",
       "<broadcastVideoKey>z</broadcastVideoKey>"},
      {"<broadcastVideoURL>rtmp://a</broadcastVideoURL>", "broadcastVideoURL", "", "<broadcastVideoURL />"},
      {"<a>1</a><b>2</b><a>3</a>", "a", "9", "<a modified=\"yes\">9</a><b>2</b><a modified=\"yes\">9</a>"},
      {"<a>1</a><a>1</a>", "a", "2", "<a modified=\"yes\">2</a><a modified=\"yes\">2</a>"},
      {"<Skin>x</Skin>", "skin", "y", "<Skin>x</Skin>"},
      {"<a>open only", "a", "2", "<a>open only"},
      // An element without a value takes a value like the empty form, and stays with an empty one.
      {"<a></a><b>1</b><a>1</a>", "a", "2", "<a modified=\"yes\">2</a><b>1</b><a modified=\"yes\">2</a>"},
      {"<a modified=\"yes\"></a>", "a", "2", "<a modified=\"yes\">2</a>"},
      {"<a></a>", "a", "", "<a></a>"},
      {"<other>1</other>", "skin", "y", "<other>1</other>"},
      {"<name>old</name>", "name", "Rock & Roll <live>",
       "<name modified=\"yes\">Rock &amp; Roll &lt;live&gt;</name>"},
      {"<name>old</name>", "name", "say \"hi\"", "<name modified=\"yes\">say \"hi\"</name>"},
      // A key that is a prefix of another does not touch the other.
      {"<recordFile>a</recordFile><recordFileFormat>b</recordFileFormat>", "recordFile", "",
       "<recordFile /><recordFileFormat>b</recordFileFormat>"},
  };
  for (const auto& c : cases) {
    std::string out = SetValueInTags(Doc(c.body), c.key, c.value);
    EXPECT_EQ(out, Doc(c.want)) << c.body << " " << c.key << "=" << c.value;
    // Reading back works only where something was written. An empty value would read as "Not Set",
    // and a row expected to stay the same may lack the element: skin in the "other" row would read
    // as "Not Available", not "y".
    if (*c.value && std::string(c.want) != c.body) {
      EXPECT_EQ(GetValueFromTags(out, c.key), c.value) << c.body;
    }
  }
}

// A value pasted with characters XML cannot hold must not leave a file no XML reader takes.
TEST(SettingValues, SetLeavesOutWhatXmlCannotHold) {
  // The bytes 01 and 1F and the character U+FFFE (EF BF BE) are dropped; the tab and U+FFFD (EF BF
  // BD) are allowed and stay. The literal is split because a hex escape takes in every hex digit
  // after it: \x01 followed directly by b would be read as \x1b.
  EXPECT_EQ(SetValueInTags(Doc("<name>old</name>"), "name",
                           "a\x01"
                           "b\x1F\xEF\xBF\xBE"
                           "c\td\xEF\xBF\xBD"),
            Doc("<name modified=\"yes\">abc\td\xEF\xBF\xBD</name>"));
}

// An item counts as present only if it equals a whole entry, with case, so page10 does not stand
// for page1. Entries are compared decoded and the new one is written escaped. When the item is
// empty or already there, the text comes back without even the modified mark.
TEST(SettingLists, Add) {
  struct Case {
    const char* body;
    const char* item;
    const char* want;  // the element afterwards
  } cases[] = {
      {"<l />", "b", "<l modified=\"yes\">b</l>"},
      {"<l>a, b</l>", "c", "<l modified=\"yes\">a, b, c</l>"},
      {"<l>a, b</l>", "b", "<l>a, b</l>"},
      {"<l>b, a</l>", "b", "<l>b, a</l>"},
      {"<l>b</l>", "b", "<l>b</l>"},
      {"<l>a,b</l>", "b", "<l>a,b</l>"},
      {"<l>page10</l>", "page1", "<l modified=\"yes\">page10, page1</l>"},
      {"<l>videoskin</l>", "Videoskin", "<l modified=\"yes\">videoskin, Videoskin</l>"},
      {"<l>a</l>", "", "<l>a</l>"},
      {"<l>Rock &amp; Roll</l>", "Rock & Roll", "<l>Rock &amp; Roll</l>"},
      {"<l>a</l>", "R&B <x>", "<l modified=\"yes\">a, R&amp;B &lt;x&gt;</l>"},
      {"<other>a</other>", "b", "<other>a</other>"},
  };
  for (const auto& c : cases) EXPECT_EQ(AddToVDJSettingList(Doc(c.body), "l", c.item), Doc(c.want)) << c.body;
}

// Blanks around the entries in the text are ignored, but the item asked for is taken as given: "b"
// is found in "a,  b ,c" while "b " is not. An empty list does not contain the empty item.
TEST(SettingLists, Has) {
  struct Case {
    const char* body;
    const char* item;
    bool want;
  } cases[] = {
      {"<l>a,  b ,c</l>", "b", true},
      {"<l>a,  b ,c</l>", "c", true},
      {"<l>a,  b ,c</l>", "b ", false},
      {"<l />", "", false},
      {"<l />", "a", false},
      {"<l>page10</l>", "page1", false},
      {"<l>x, Videoskin</l>", "videoskin", false},
      {"<l>R&amp;B</l>", "R&B", true},
      {"<other>a</other>", "a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VDJSettingListHas(Doc(c.body), "l", c.item), c.want) << c.body << " " << c.item;
}

// All copies of the item go, and what remains is joined with a comma and a space: "a, b, b, c"
// without b becomes "a, c". Removing the last entry leaves the short empty form, as setting an
// empty value does.
TEST(SettingLists, Remove) {
  struct Case {
    const char* body;
    const char* item;
    const char* want;
  } cases[] = {
      {"<l>a, b, c</l>", "b", "<l modified=\"yes\">a, c</l>"},
      {"<l>a, b, c</l>", "a", "<l modified=\"yes\">b, c</l>"},
      {"<l>a, b, c</l>", "c", "<l modified=\"yes\">a, b</l>"},
      {"<l>b</l>", "b", "<l />"},
      {"<l>a, b, b, c</l>", "b", "<l modified=\"yes\">a, c</l>"},
      {"<l>a,b</l>", "a", "<l modified=\"yes\">b</l>"},
      {"<l>a, b, c</l>", "x", "<l>a, b, c</l>"},
      {"<l>page10</l>", "page1", "<l>page10</l>"},
      {"<l>R&amp;B, Soul</l>", "R&B", "<l modified=\"yes\">Soul</l>"},
      {"<l />", "a", "<l />"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RemoveItemFromSettingList(Doc(c.body), "l", c.item), Doc(c.want)) << c.body;
}

class SettingsFromFile : public testing::VdjTest {};

TEST_F(SettingsFromFile, EmptyTextReadsTheFileButNeverWritesIt) {
  const std::string file = Doc("<l>a, b</l><skin>x</skin>");
  WriteAll(settings_path(), file);
  EXPECT_EQ(GetValueFromTags("", "skin"), "x");
  // Every call starts again from the file, so results do not build up: the list edit after this
  // one still shows skin as x, not y.
  EXPECT_EQ(SetValueInTags("", "skin", "y"), Doc("<l>a, b</l><skin modified=\"yes\">y</skin>"));
  EXPECT_EQ(AddToVDJSettingList("", "l", "c"), Doc("<l modified=\"yes\">a, b, c</l><skin>x</skin>"));
  EXPECT_EQ(AddToVDJSettingList("", "l", "a"), file);
  EXPECT_TRUE(VDJSettingListHas("", "l", "b"));
  EXPECT_EQ(RemoveItemFromSettingList("", "l", "a"), Doc("<l modified=\"yes\">b</l><skin>x</skin>"));
  EXPECT_EQ(settings(), file);
}

TEST_F(SettingsFromFile, UnreadableFileGivesMarkersAfterOneRead) {
  // One read is 20 attempts 100 ms apart; the empty text it gives is not read again.
  auto one_read = [](auto call) {
    // The test writes no settings file, so the read uses up its attempts. 20 * 100 is 2000 ms, and
    // a second read would make it 4000. The comparison is exact, so it needs a clock that counts
    // the waits and nothing else.
    const int64_t start = platform::clock::NowMs();
    call();
    EXPECT_EQ(platform::clock::NowMs() - start, 20 * 100);
  };
  one_read([] { EXPECT_EQ(GetValueFromTags("", "skin"), "Not Available"); });
  one_read([] { EXPECT_EQ(SetValueInTags("", "skin", "y"), ""); });
  one_read([] { EXPECT_EQ(AddToVDJSettingList("", "l", "c"), ""); });
  one_read([] { EXPECT_FALSE(VDJSettingListHas("", "l", "c")); });
  one_read([] { EXPECT_EQ(RemoveItemFromSettingList("", "l", "c"), ""); });
}

TEST_F(SettingsFromFile, KeyboardMapName) {
  struct Case {
    const char* body;
    const char* want;
  } cases[] = {
      {"<controller name=\"KEYBOARD\" mapper=\"KEYBOARD - AccessKeys\" />", "AccessKeys"},
      {"<controller name=\"KEYBOARD\" mapper=\"KEYBOARD - CustomAccessKeys\" />", "Custom Access Keys"},
      {"<x>KEYBOARD - CustomAccessKeys</x><x>KEYBOARD - AccessKeys</x>", "AccessKeys"},
      {"<x>keyboard - accesskeys</x>", "Not Set"},
      {"<controllersCustomization />", "Not Set"},
  };
  for (const auto& c : cases) {
    // GetKeyboardMapName takes no text, so each row has to go through the file. The map names are
    // found in any element and with exact case, and AccessKeys wins over CustomAccessKeys even
    // when it stands second.
    WriteAll(settings_path(), Doc(c.body));
    EXPECT_EQ(GetKeyboardMapName(), c.want) << c.body;
  }
  // The custom map's title comes from its <info>, also across lines.
  ASSERT_TRUE(platform::fs::CreateFolder(vdj + "/Mappers"));
  // Row 1 names the custom map, whose title can now be looked up in the Mappers folder.
  WriteAll(settings_path(), Doc(cases[1].body));
  WriteAll(vdj + "/Mappers/KEYBOARD - CustomAccessKeys.xml",
           "<mapper>\r\n<info>Rock &amp;\nRoll</info>\n</mapper>");
  // The line break inside the title is removed and no blank takes its place, hence "&Roll" in one
  // piece.
  EXPECT_EQ(GetKeyboardMapName(), "Rock &Roll");
  WriteAll(vdj + "/Mappers/KEYBOARD - CustomAccessKeys.xml", "<mapper><info></info></mapper>");
  // An empty title falls back to the same fixed name as a missing map file.
  EXPECT_EQ(GetKeyboardMapName(), "Custom Access Keys");
  // An unreadable settings file names no map.
  platform::fs::DeleteFile(settings_path());
  EXPECT_EQ(GetKeyboardMapName(), "Not Set");
}

}  // namespace
}  // namespace vc::vdj
