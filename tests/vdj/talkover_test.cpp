// The talkover action in the mapper files.
#include "vdj/talkover.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/globals.h"
#include "language/text.h"
#include "platform/fs.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "vdj/install.h"
#include "vdj/options.h"
#include "vdj/settings.h"

namespace vc::vdj {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using testing::ReadAll;
using testing::WriteAll;

// Serves as the sign of a rewrite: a file replaced by a new one gets another inode, while an
// unchanged number means that no new file took its place. lstat looks at a link itself and not at
// its target. A missing file gives 0.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The new values are 40 and 500 in all rows. What stands between the action's name and the end
// marker is the old value, here "33% 1000", 8 characters. That exact form is then replaced
// wherever it recurs, which is why an action with 50% 200ms stays. The end marker belongs to the
// match: with "ms " the blank after "ms" has to be there, and it is still there in the result.
TEST(RenewTalkoverAction, ReplacesOnlyTheFirstActionsForm) {
  struct Case {
    const char* text;
    const char* joiner;
    const char* end;
    const char* expected;  // nullptr: unchanged
  } cases[] = {
      {"a=\"set $dmmvt 1 & mic_talkover 33% 1000ms\"", "&", "ms",
       "a=\"set $dmmvt 1 & mic_talkover 40% 500ms\""},
      {"set $dmmvt 1 &amp; mic_talkover 33% 1000ms &amp; x", "&amp;", "ms",
       "set $dmmvt 1 &amp; mic_talkover 40% 500ms &amp; x"},
      // Every action of the first one's values; others stay.
      {"set $dmmvt 1 & mic_talkover 33% 1000ms|set $dmmvt 1 & mic_talkover 33% 1000ms|"
       "set $dmmvt 1 & mic_talkover 50% 200ms",
       "&", "ms",
       "set $dmmvt 1 & mic_talkover 40% 500ms|set $dmmvt 1 & mic_talkover 40% 500ms|"
       "set $dmmvt 1 & mic_talkover 50% 200ms"},
      {"set $dmmvt 1 & mic_talkover 33% 1000ms", "&amp;", "ms", nullptr},       // the other joiner
      {"set $dmmvt 1 & something else", "&", "ms", nullptr},                    // no action
      {"set $dmmvt 1 & mic_talkover 33% 1000", "&", "ms", nullptr},             // no end marker
      {"set $dmmvt 1 & mic_talkover 33%  and far 1000ms", "&", "ms", nullptr},  // over 12 characters
      {"set $dmmvt 1 & mic_talkoverms", "&", "ms", nullptr},                    // nothing between
      {"set $dmmvt 1 & mic_talkover  33% 1000ms", "&", "ms", nullptr},          // two blanks: no match
      {"set $dmmvt 1 &amp; mic_talkover 33% 1000ms \"", "&amp;", "ms ",
       "set $dmmvt 1 &amp; mic_talkover 40% 500ms \""},
      {"set $dmmvt 1 &amp; mic_talkover 33% 1000ms\"", "&amp;", "ms ", nullptr},  // the renewal's marker
  };
  for (const auto& c : cases) {
    const std::string out = RenewTalkoverAction(c.text, c.joiner, c.end, "40", "500");
    EXPECT_EQ(out, c.expected ? c.expected : c.text) << c.text;
  }
}

class MapperTalkover : public testing::VdjTest {
 protected:
  void SetUp() override {
    // The base goes first because it fills vdj, from which the Mappers path is built.
    VdjTest::SetUp();
    mappers = vdj + "/Mappers";
    ASSERT_TRUE(fs::CreateFolders(mappers + "/sub"));
  }
  std::string mappers;
};

// Holds the escaped joiner, CR LF line ends and a second map without a talkover action, so a
// comparison of the whole file shows any byte changed beside the values.
constexpr const char* kMap =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mapper device=\"KEYBOARD\" version=\"800\">\r\n"
    "  <map value=\"ALT+M\" action=\"set $dmmvt 1 &amp; mic_talkover 33% 1000ms\" />\r\n"
    "  <map value=\"M\" action=\"mic_on\" />\r\n</mapper>\r\n";

TEST_F(MapperTalkover, RenewsMatchingFilesOnlyAndOnlyWhenChanged) {
  // The other form a map may have: a plain "&" as joiner, LF line ends and no line end after the
  // last tag. The renewal has to take it too, without adding a byte.
  const std::string bare = "<mapper>\n<map action=\"set $dmmvt 1 & mic_talkover 33% 1000ms\"/>\n</mapper>";
  WriteAll(mappers + "/KEYBOARD - Performance.xml", kMap);
  WriteAll(mappers + "/.hidden.xml", bare);
  WriteAll(mappers + "/Upper.XML", kMap);
  WriteAll(mappers + "/sub/inner.xml", kMap);
  // Starts like the talkover action but lacks mic_talkover, so the file is read and found to need
  // no change.
  WriteAll(mappers + "/plain.xml", "<mapper><map action=\"set $dmmvt 1 \"/></mapper>\n");
  auto& g = core::G();
  g.TalkoverLevel.Set("45");
  g.TalkoverTime.Set("250");
  const ino_t plain = Inode(mappers + "/plain.xml");

  UpdateMapperTalkover();
  EXPECT_EQ(ReadAll(mappers + "/KEYBOARD - Performance.xml"),
            lang::ReplaceAll(kMap, "33% 1000ms", "45% 250ms"));
  EXPECT_EQ(ReadAll(mappers + "/.hidden.xml"), lang::ReplaceAll(bare, "33% 1000ms", "45% 250ms"));
  // The ending is matched by case, so ".XML" is passed over, and folders below Mappers are not
  // entered. A name that begins with a dot is no reason to pass a file over.
  EXPECT_EQ(ReadAll(mappers + "/Upper.XML"), kMap);
  EXPECT_EQ(ReadAll(mappers + "/sub/inner.xml"), kMap);
  EXPECT_EQ(Inode(mappers + "/plain.xml"), plain);

  // Nothing changed since: nothing is written.
  const ino_t performance = Inode(mappers + "/KEYBOARD - Performance.xml");
  // The file now holds 45% 250ms, the very values that are set, so the renewed text equals the old
  // one. Comparing contents could not tell a skipped write from a repeated one; the inode can.
  UpdateMapperTalkover();
  EXPECT_EQ(Inode(mappers + "/KEYBOARD - Performance.xml"), performance);
  EXPECT_EQ(ReadAll(mappers + "/KEYBOARD - Performance.xml"),
            lang::ReplaceAll(kMap, "33% 1000ms", "45% 250ms"));
}

TEST_F(MapperTalkover, OddValuesFoldersAndLinks) {
  WriteAll(mappers + "/map.xml", kMap);
  // A folder with a map's ending: it must be passed over without stopping the work on the files
  // beside it.
  ASSERT_TRUE(fs::CreateFolder(mappers + "/folder.xml"));
  // A linked map keeps its link; its target gets the values.
  WriteAll(root + "/elsewhere.xml", kMap);
  ASSERT_EQ(symlink((root + "/elsewhere.xml").c_str(), (mappers + "/linked.xml").c_str()), 0);
  // A value that is not a number (an edited preferences file) is not carried into scripts.
  core::G().TalkoverLevel.Set("30\"/><x");
  UpdateMapperTalkover();
  // The quote in the value would end the action attribute and the rest would open a new element,
  // so the map keeps its old 33% as well as its old time.
  EXPECT_EQ(ReadAll(mappers + "/map.xml"), kMap);

  core::G().TalkoverLevel.Set("30");
  UpdateMapperTalkover();
  // This test sets no time, so the 400 is what the globals hold after the reset in SetUp.
  EXPECT_EQ(ReadAll(mappers + "/map.xml"), lang::ReplaceAll(kMap, "33% 1000ms", "30% 400ms"));
  // Putting a new file in the place of the link would leave a plain file here and the old values
  // in the target, so both are checked.
  EXPECT_TRUE(fs::IsSymlink(mappers + "/linked.xml"));
  EXPECT_EQ(ReadAll(root + "/elsewhere.xml"), lang::ReplaceAll(kMap, "33% 1000ms", "30% 400ms"));
  EXPECT_TRUE(fs::IsFolder(mappers + "/folder.xml"));

  // No Mappers folder, no VirtualDJ folder: nothing happens.
  ASSERT_TRUE(fs::DeleteTree(mappers));
  UpdateMapperTalkover();
  // The run must not create the folder it looked for.
  EXPECT_FALSE(fs::Exists(mappers));
  state().VDJDocsPath.clear();
  UpdateMapperTalkover();
}

// The editor carries a new talkover time into the maps when it closes, and leaves every other
// byte, and users' own mappers, as they were.
TEST_F(MapperTalkover, EditorClosingCarriesTheTimeIntoTheMaps) {
  WriteAll(settings_path(), std::string(DefaultVDJSettingsTemplate()));
  WriteAll(mappers + "/KEYBOARD - Performance.xml", kMap);
  WriteAll(mappers + "/Upper.XML", kMap);
  WriteAll(mappers + "/sub/inner.xml", kMap);
  std::vector<std::string> real;
  // Without the fixtures folder the list is empty and the test goes on with its own maps. Each
  // copied file is expected back byte for byte, so none may hold an action the renewal would
  // change, or bear the name of a map written above.
  if (auto list = fs::ListFolder(std::string(VC_SHARED_FIXTURES) + "/mappers")) {
    for (const auto& e : *list) {
      if (e.is_folder) continue;
      WriteAll(mappers + "/" + e.name, ReadAll(std::string(VC_SHARED_FIXTURES) + "/mappers/" + e.name));
      real.push_back(e.name);
    }
  }
  const std::string settings_before = settings();
  // The answer and the script are loaded before the panel opens because OpenSettingsPanel works
  // through them before it returns; the checks after it already see the new time.
  hl::QueueTextAnswer("1000");
  std::string error;
  ASSERT_TRUE(hl::LoadScriptText("set 564 talkoverTime\nkey 13\nkey 27", &error)) << error;
  OpenSettingsPanel();
  EXPECT_EQ(core::G().TalkoverTime.Get(), "1000");
  EXPECT_EQ(ReadAll(mappers + "/KEYBOARD - Performance.xml"),
            lang::ReplaceAll(kMap, "33% 1000ms", "30% 1000ms"));
  EXPECT_EQ(ReadAll(mappers + "/Upper.XML"), kMap);
  EXPECT_EQ(ReadAll(mappers + "/sub/inner.xml"), kMap);
  // The talkover time is held in the globals, so a change of it alone must leave settings.xml as
  // it was.
  EXPECT_EQ(settings(), settings_before);
  for (const auto& name : real)
    EXPECT_EQ(ReadAll(mappers + "/" + name), ReadAll(std::string(VC_SHARED_FIXTURES) + "/mappers/" + name))
        << name;

  // A second close changes nothing.
  const ino_t inode = Inode(mappers + "/KEYBOARD - Performance.xml");
  ASSERT_TRUE(hl::LoadScriptText("key 27", &error));
  OpenSettingsPanel();
  EXPECT_EQ(Inode(mappers + "/KEYBOARD - Performance.xml"), inode);
  // Comes last so that the checks on our own maps have run; gtest still reports a failure among
  // them as a failure and not as a skip.
  if (real.empty()) GTEST_SKIP() << "no shared fixtures: only our own maps were checked";
}

}  // namespace
}  // namespace vc::vdj
