// The custom keyboard map: its marks, its renewal and its import.
#include <tuple>

#include "language/language.h"
#include "language/text.h"
#include "link/commands.h"
#include "platform/fs.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {
namespace {

using namespace testing;
namespace fs = platform::fs;

// The custom map lives in the Mappers folder, so the folder must stand before a test writes or
// renews the map.
class CustomMap : public VdjFilesTest {
 protected:
  void SetUp() override {
    // The base set-up goes first: it puts English, the quick-select defaults and a settings.xml in
    // force, and the renewal's filled values depend on them.
    VdjFilesTest::SetUp();
    ASSERT_TRUE(fs::CreateFolder(vdj + "/Mappers"));
  }
};

// The filled start-up line and the switch key, as every renewal writes them.
std::string Vars() {
  // The closing $decks42 part belongs to the fixture's skin, Default:Default; under Default:Pro
  // the line ends at $harmonickeymode. The ampersands are escaped because the text stands inside
  // an XML attribute.
  return "set $swdeckselect 0 &amp; set $numrowmode 0 &amp; set $numpadmode 0 &amp; set $micmode 0 &amp; "
         "set $metronome 0 &amp; set $altnavmode 0 &amp; set $harmonickeymode 0 &amp; set $decks42 1";
}
std::string ProgramLines() {
  // The start-up line begins with a tab and a space, the switch key with a tab alone. The tests
  // compare bytes, so that space has to stay.
  return "\t <map value=\"ONINIT\" action=\"" + Vars() +
         "\" />\r\n"
         "\t<map value=\"CMD+CTRL+A\" action=\"show_text &quot;%%AccessKeysMapperSelected%%&quot; 40ms &amp; "
         "controller_mapping &quot;KEYBOARD&quot; &quot;AccessKeys&quot;\" />\r\n";
}

TEST_F(CustomMap, MarksFollowTheirMarkers) {
  struct Case {
    const char* file;  // nullptr: no file
    const char* id;
    float version;
    const char* title;
  };
  // A mark counts only with both its markers, in lower case, and with something between them;
  // otherwise the default applies. The first of two identifiers wins, line breaks inside one are
  // dropped, and a version is the number the text starts with: "5.9 beta" gives 5.9, "V5" gives 0.
  // The title keeps its leading space.
  const Case cases[] = {
      {nullptr, "No ID", 0, "Custom Access Keys"},
      {"", "No ID", 0, "Custom Access Keys"},
      {"<!-- (ckid)zentq(/ckid)  -->\n<!-- (ckversion)5.0(/ckversion) -->\n<info> Grayowl Performance "
       "V5.0</info>",
       "zentq", 5.0f, " Grayowl Performance V5.0"},
      {"(ckid)(/ckid)(ckversion)V5(/ckversion)<info></info>", "No ID", 0, "Custom Access Keys"},
      {"(ckid)first(/ckid)(ckid)second(/ckid)(ckversion) 5.10(/ckversion)<info>A", "first", 5.1f,
       "Custom Access Keys"},
      {"(ckid)split\r\nline(/ckid)(ckversion)5.9 beta(/ckversion)<INFO>Loud</INFO>", "splitline", 5.9f,
       "Custom Access Keys"},
      {"(CKID)x(/CKID)(ckid)y", "No ID", 0, "Custom Access Keys"},
  };
  for (const auto& c : cases) {
    // The delete gives the nullptr case a folder without a map; the case after it, "", writes an
    // empty file instead.
    fs::DeleteFile(Custom());
    if (c.file) WriteAll(Custom(), c.file);
    SCOPED_TRACE(c.file ? c.file : "(none)");
    EXPECT_EQ(GetCustomAccessKeysId(), c.id);
    EXPECT_FLOAT_EQ(GetCustomAccessKeysVersion(), c.version);
    EXPECT_EQ(vdj::GetCustomAccessKeysInfo(), c.title);
  }
  // The shipped default carries no marks of its own, so it reads just like a missing map.
  WriteAll(Custom(), Shipped("keymaps/CustomAccessKeys.xml"));
  EXPECT_EQ(GetCustomAccessKeysId(), "No ID");
  EXPECT_EQ(GetCustomAccessKeysVersion(), 0.0f);
  EXPECT_EQ(vdj::GetCustomAccessKeysInfo(), "Custom Access Keys");
  // Read as numbers, version 5.10 comes before 5.9.
  WriteAll(Custom(), "(ckversion)5.10(/ckversion)");
  // 5.10 is read as 5.1, which is below 5.9.
  const float five_ten = GetCustomAccessKeysVersion();
  WriteAll(Custom(), "(ckversion)5.9(/ckversion)");
  EXPECT_LT(five_ten, GetCustomAccessKeysVersion());
}

TEST_F(CustomMap, MissingMapIsInstalledThenRenewed) {
  // A leftover help page is planted to show that the update also removes it from the Mappers
  // folder.
  WriteAll(Mappers("ckmhelp.html"), "<html></html>");
  UpdateCustomAccessKeys();
  EXPECT_FALSE(fs::Exists(Mappers("ckmhelp.html")));
  const std::string text = ReadAll(Custom());
  // The default's own start-up line gives way to the program's two lines.
  EXPECT_EQ(text.find("\t<map value=\"ONINIT\" action=\"%%VARIBLES%%\" />"), std::string::npos);
  const auto lines = text.find(ProgramLines());
  ASSERT_NE(lines, std::string::npos);
  // The start-up entry sits two characters into the match, after the tab and the space. Searching
  // from ten characters in passes over it and finds only a second one.
  EXPECT_EQ(text.find("<map value=\"ONINIT\"", lines + 10), std::string::npos);
  EXPECT_NE(
      text.find("\t<map value=\"CTRL+ALT+SHIFT+F2\" action=\"show_text '#Custom Access Keys Map.' 40ms\" />"),
      std::string::npos);
  // There was no earlier map to keep, so no backup may appear.
  EXPECT_FALSE(fs::Exists(Custom() + ".bak"));
  // Renewing again changes nothing.
  UpdateCustomAccessKeys();
  // The second run has to replace its own two lines rather than add them again. EXPECT_TRUE keeps
  // a failure from printing two whole maps.
  EXPECT_TRUE(ReadAll(Custom()) == text);
}

TEST_F(CustomMap, RenewalKeepsTheUsersLines) {
  const std::string kHead = "<mapper device=\"KEYBOARD\">\n";
  // Each case holds a name, the map before and the map after. The program's lines go in ahead of
  // the first indented line, and old start-up and switch-key lines make way for them. Without an
  // indented line nothing is inserted, but placeholders are still filled: %%PadPageQS1%% becomes
  // loop. LF, CR and CR LF all end up as CR LF.
  const std::tuple<const char*, std::string, std::string> cases[] = {
      {"first indented line is the switch key",
       kHead + "\t<map value=\"CMD+CTRL+A\" action=\"old\" />\n\t<map value=\"A\" action=\"a\" />\n",
       "<mapper device=\"KEYBOARD\">\r\n" + ProgramLines() + "\t<map value=\"A\" action=\"a\" />\r\n"},
      {"later start-up line is dropped",
       kHead + "\t<map value=\"A\" action=\"a\" />\r\n\t<map value=\"ONINIT\" action=\"set $x 1\" />\r\n",
       "<mapper device=\"KEYBOARD\">\r\n" + ProgramLines() + "\t<map value=\"A\" action=\"a\" />\r\n"},
      {"first-column lines only",
       kHead + "<map value=\"ONINIT\" action=\"%%VARIBLES%%\" />\r<map value=\"B\" action=\"%%PadPageQS1%%\" "
               "/>\r",
       "<mapper device=\"KEYBOARD\">\r\n<map value=\"ONINIT\" action=\"" + Vars() +
           "\" />\r\n<map value=\"B\" action=\"loop\" />\r\n"},
      {"other spellings stay",
       kHead + "\t<Map value=\"ONINIT\" action=\"m\" />\n\t<map value = \"ONINIT\" action=\"s\" />\n\t<map "
               "value=\"CTRL+ALT+A\" action=\"w\" />\n",
       "<mapper device=\"KEYBOARD\">\r\n" + ProgramLines() +
           "\t<Map value=\"ONINIT\" action=\"m\" />\r\n\t<map value = \"ONINIT\" action=\"s\" />\r\n\t<map "
           "value=\"CTRL+ALT+A\" action=\"w\" />\r\n"},
  };
  for (const auto& [name, in, out] : cases) {
    WriteAll(Custom(), in);
    UpdateCustomAccessKeys();
    // The renewed file ends in one more LF after the last line's CR LF.
    EXPECT_EQ(ReadAll(Custom()), out + "\n") << name;
    // The backup holds the bytes from before the renewal, and each case replaces the one left by
    // the case before.
    EXPECT_EQ(ReadAll(Custom() + ".bak"), in) << name;
  }
}

TEST_F(CustomMap, EmptyMapIsLeftAloneAndResetMovesTheMapAside) {
  // An empty map is not a missing one: a missing map gets the default installed, an empty one
  // stays empty and gets no backup.
  WriteAll(Custom(), "");
  UpdateCustomAccessKeys();
  EXPECT_EQ(fs::FileSize(Custom()), 0);
  EXPECT_FALSE(fs::Exists(Custom() + ".bak"));

  // A reset moves the user's map aside and installs the default.
  const std::string mine = "<mapper device=\"KEYBOARD\">\n\t<map value=\"H\" action=\"mine\" />\n</mapper>\n";
  WriteAll(Custom(), mine);
  XtractVDJFiles(1, 1);
  EXPECT_EQ(ReadAll(Custom() + ".bak"), mine);
  // This text comes from the default's CTRL+ALT+SHIFT+F2 line, which the user's map does not have.
  EXPECT_NE(ReadAll(Custom()).find("#Custom Access Keys Map."), std::string::npos);
  // With no custom map at all the reset goes on without a word.
  fs::DeleteFile(Custom());
  // The recorded boxes are cleared so that the check below sees only those of the second reset.
  ui::headless::Reset();
  ASSERT_TRUE(link::SetupCommandData());
  XtractVDJFiles(1, 1);
  EXPECT_TRUE(ui::headless::Boxes().empty());
  EXPECT_TRUE(fs::Exists(Custom()));
}

TEST_F(CustomMap, ImportConvertsInstallsAndOffersTheDefault) {
  const std::string chosen = root + "/mine.xml";
  WriteAll(chosen,
           "<mapper device=\"KEYBOARD\">\n\t<map value=\"CTRL+ALT+X\" action=\"play\" />\n</mapper>\n");
  WriteAll(settings_path(), SettingsWithSkin("Default:Pro"));
  // The answers are used up in the order the import asks, so all of them are queued before the
  // call: go on, the file, make it the default, change the settings.
  ui::headless::QueueAnswer(ui::Answer::Yes);
  ui::headless::QueuePathAnswer(chosen);
  ui::headless::QueueAnswer(ui::Answer::Yes);  // make it the default
  ui::headless::QueueAnswer(ui::Answer::Yes);  // the settings edit's own question
  ImportCustomAccessKeys();
  const std::string text = ReadAll(Custom());
  // The import converts key names for the Mac, so CTRL+ALT+X arrives as CMD+CTRL+X.
  EXPECT_NE(text.find("\t<map value=\"CMD+CTRL+X\" action=\"play\" />"), std::string::npos);
  // The chosen file has no switch key; it comes from the program's own lines.
  EXPECT_NE(text.find("<map value=\"CMD+CTRL+A\""), std::string::npos);
  const auto& boxes = ui::headless::Boxes();
  // The count guards the indexing below. Box 0 is the opening question and box 1 the file chooser.
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].kind, "file");
  EXPECT_EQ(boxes[1].title, "Select file To Import As Custom AccessKeys");
  EXPECT_EQ(boxes[1].preset, vdj) << "the chooser starts in VirtualDJ's folder";
  // The settings name the map by its file name without the extension.
  EXPECT_NE(ReadAll(settings_path()).find("KEYBOARD - CustomAccessKeys"), std::string::npos);
}

TEST_F(CustomMap, ImportRefusesOtherMappersAndStopsOnNo) {
  const std::string chosen = root + "/controller.xml";
  // The device attribute decides: anything but KEYBOARD is another device's mapper.
  WriteAll(chosen, "<mapper device=\"DDJ-SB2\">\n</mapper>\n");
  ui::headless::QueueAnswer(ui::Answer::Yes);
  ui::headless::QueuePathAnswer(chosen);
  ImportCustomAccessKeys();
  EXPECT_FALSE(fs::Exists(Custom()));
  // The three boxes are the question, the chooser and the error.
  ASSERT_EQ(ui::headless::Boxes().size(), 3u);
  EXPECT_EQ(ui::headless::Boxes()[2].title, "Error");
  EXPECT_EQ(ui::headless::Boxes()[2].text, "This does not appear to be a Custom AccessKeys file.");

  ui::headless::Reset();
  ui::headless::QueueAnswer(ui::Answer::No);
  ImportCustomAccessKeys();
  // After No the opening question stays the only box, so the chooser never came up.
  EXPECT_EQ(ui::headless::Boxes().size(), 1u);
  EXPECT_FALSE(fs::Exists(Custom()));
}

TEST_F(CustomMap, ImportRefusesAFileOverTheSizeLimitUnread) {
  const std::string chosen = root + "/huge.xml";
  // The head is that of a valid keyboard map, so only the size can cause the refusal. The padding
  // alone equals the limit, and the head takes the file over it.
  WriteAll(chosen, "<mapper device=\"KEYBOARD\">\n</mapper>\n" +
                       std::string(static_cast<std::size_t>(vdj::kLargestSharedFile), ' '));
  ui::headless::QueueAnswer(ui::Answer::Yes);
  ui::headless::QueuePathAnswer(chosen);
  ImportCustomAccessKeys();
  EXPECT_FALSE(fs::Exists(Custom()));
  ASSERT_EQ(ui::headless::Boxes().size(), 3u);
  EXPECT_EQ(ui::headless::Boxes()[2].text, lang::Text("LangMapFileTooLarge"));
}

// Keyboard maps pass the renewal with only the program's lines added: every other line stays, in
// CR LF. Run over the maps of a folder; false when it cannot be listed.
bool RenewalKeepsEveryLine(const std::string& folder, const std::string& custom) {
  auto list = fs::ListFolder(folder);
  if (!list) return false;
  // An empty folder would let the loop pass without testing a single map.
  EXPECT_FALSE(list->empty()) << folder;
  for (const auto& entry : *list) {
    const std::string original = ReadAll(folder + "/" + entry.name);
    WriteAll(custom, original);
    UpdateCustomAccessKeys();
    std::string renewed = ReadAll(custom);
    const auto lines = renewed.find(ProgramLines());
    // The program's lines are cut out where they were inserted, so that what remains can be
    // compared with the original. A map without indented lines does not get them.
    if (lines != std::string::npos) renewed.erase(lines, ProgramLines().size());
    std::string expected;
    for (std::string_view line : lang::SplitLines(original)) {
      // The renewal drops the map's own start-up line, so it is not expected back.
      if (line.find("<map value=\"ONINIT\"") != std::string_view::npos) continue;
      expected += std::string(line) + "\r\n";
    }
    EXPECT_EQ(renewed, expected + "\n") << entry.name;
  }
  return true;
}

// Our own maps: LF and CR LF lines, a key mapped twice, an empty action, a raw "&".
TEST_F(CustomMap, OwnMappersKeepEveryLine) {
  // These maps belong to the source tree, so a folder that cannot be listed is a failure here,
  // while the users' maps below are merely skipped.
  ASSERT_TRUE(RenewalKeepsEveryLine(VC_SOURCE_DIR "/tests/vdjfiles/fixtures/mappers", Custom()));
}

// Users' own keyboard maps.
TEST_F(CustomMap, RealMappersKeepEveryLine) {
  if (!RenewalKeepsEveryLine(VC_SHARED_FIXTURES "/mappers", Custom()))
    GTEST_SKIP() << "no real users' files at " VC_SHARED_FIXTURES;
}

}  // namespace
}  // namespace vc::vdjfiles
