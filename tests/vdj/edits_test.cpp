/*
 * Applies named edits to settings.xml and compares the result with golden files. Run puts a
 * fixture in place, applies one edit through ChangeVDJSettings and tells by the file's inode
 * whether it was replaced, so a test can tell an untouched file from one rewritten with equal
 * content. The keyboard map edits also go through the headless message box: an answer has to be
 * queued before the edit runs, and the boxes recorded afterwards show whether a question was
 * asked. The remaining tests cover edits that find nothing to do and a settings file that is
 * broken or absent.
 */
#include "vdj/edits.h"

#include <sys/stat.h>

#include "language/language.h"
#include "platform/fs.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "vdj/settings.h"

namespace vc::vdj {
namespace {
using testing::ReadAll;
using testing::recorder;
using testing::WriteAll;

std::string Fixture(const std::string& name) {
  std::string data = ReadAll(std::string(VDJ_TEST_FIXTURES) + "/edits/" + name);
  // A fixture that reads as empty is reported by name here, since two empty strings would compare
  // equal in the golden check.
  EXPECT_FALSE(data.empty()) << name;
  return data;
}

class NamedEdits : public testing::VdjTest {
 protected:
  // Runs the edit on the fixture and tells whether settings.xml was written.
  bool Run(const std::string& before, const std::string& name) {
    WriteAll(settings_path(), Fixture(before));
    // A written file is a new file: its inode changes with the atomic rename.
    struct stat st {};
    stat(settings_path().c_str(), &st);
    // Taken after the fixture was written, so only a replacement made by the edit itself can alter
    // the number.
    const ino_t inode = st.st_ino;
    EXPECT_EQ(ChangeVDJSettings(name), "");
    stat(settings_path().c_str(), &st);
    return st.st_ino != inode;
  }
};

TEST_F(NamedEdits, EachEditGivesItsGoldenFile) {
  for (const char* name :
       {"LoadSecurity", "createMidiLogON", "createMidiLogOFF", "midiLogLevelALL", "CheckUpdatesOff",
        "BrowseFirstLetterOff", "CheckUpdatesOn", "exclusiveAudioAccess", "FixSkin", "showTipOfTheDay",
        "showTutorials", "SideView", "HideSongInfo", "CoverFlowOff", "controllersNotification",
        "DontShowAgain", "ClearRecordSettings", "dontLoginYes"}) {
    EXPECT_TRUE(Run("base.xml", name)) << name;
    EXPECT_EQ(settings(), Fixture(std::string(name) + ".xml")) << name;
  }
  EXPECT_TRUE(ui::headless::Boxes().empty());
}

TEST_F(NamedEdits, NothingToChangeWritesNothing) {
  // These names match no edit exactly: a wrong case, an unknown word or an empty string changes
  // nothing and still returns an empty string.
  for (const char* name : {"controller", "createmidilogon", "NoSuchEdit", ""}) {
    EXPECT_FALSE(Run("base.xml", name)) << name;
  }
  // Applied twice: the second run finds nothing to do.
  for (const char* name : {"createMidiLogON", "SideView", "DontShowAgain", "controllersNotification",
                           "ClearRecordSettings", "HideSongInfo"}) {
    Run("base.xml", name);
    const std::string once = settings();
    EXPECT_FALSE(ChangeVDJSettings(name).size()) << name;
    EXPECT_EQ(settings(), once) << name;
  }
  // Without the elements there is nothing to change, and nothing is added.
  for (const char* name : {"DontShowAgain", "SideView", "FixSkin"})
    EXPECT_FALSE(Run("kb-empty.xml", name)) << name;
  // The accessible map is already VirtualDJ's keyboard mapper: no question.
  EXPECT_FALSE(Run("base.xml", "Controller"));
  EXPECT_TRUE(ui::headless::Boxes().empty());
}

TEST_F(NamedEdits, UnreadableFileIsLeftAlone) {
  // The settings and options elements are not closed, so the document cannot be parsed; the edit
  // must leave the text as it is and not repair it.
  WriteAll(settings_path(), "<?xml version=\"1.0\"?>\r\n<settings>\r\n\t<options>\r\n");
  ChangeVDJSettings("createMidiLogON");
  EXPECT_EQ(settings(), "<?xml version=\"1.0\"?>\r\n<settings>\r\n\t<options>\r\n");
  platform::fs::DeleteFile(settings_path());
  ChangeVDJSettings("createMidiLogON");
  // A missing settings.xml must not be created by an edit.
  EXPECT_FALSE(platform::fs::Exists(settings_path()));
  EXPECT_TRUE(ui::headless::Boxes().empty());
  EXPECT_TRUE(recorder().exits.empty());
}

TEST_F(NamedEdits, KeyboardMapEditsAskAndChangeOnYes) {
  const std::string access = lang::Text("LangChangeToDefaultAccessKeysLayout");
  const std::string custom = lang::Text("LangChangeToDefaultCustomAccessKeysLayout");
  const std::string current = lang::Text("LangYourCurrentKeyboardMappingis");
  struct Case {
    const char* before;
    const char* edit;
    const char* after;  // golden file after Yes
    std::string question;
  } cases[] = {
      {"kb-empty.xml", "Controller", "kb-empty.Controller.xml", access},
      {"kb-empty.xml", "CustomController", "kb-empty.CustomController.xml", custom},
      {"kb-none.xml", "Controller", "kb-none.Controller.xml", access},
      {"kb-none.xml", "CustomController", "kb-none.CustomController.xml", custom},
      {"kb-device.xml", "Controller", "kb-device.Controller.xml", access},
      {"kb-custom.xml", "Controller", "kb-custom.Controller.xml",
       current + "'KEYBOARD - CustomAccessKeys'\r\n" + access},
      {"kb-blank.xml", "CustomController", "kb-blank.CustomController.xml", current + "''\r\n" + custom},
      {"kb-missing.xml", "Controller", "kb-missing.Controller.xml", access},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.edit);
    // Clears the boxes of the previous case, so index 0 below is this case's first question.
    ui::headless::Reset();
    ui::headless::QueueAnswer(ui::Answer::No);
    EXPECT_FALSE(Run(c.before, c.edit)) << "No changes nothing";
    ASSERT_EQ(ui::headless::Boxes().size(), 1u);
    EXPECT_EQ(ui::headless::Boxes()[0].title, "");
    EXPECT_EQ(ui::headless::Boxes()[0].text, c.question);
    EXPECT_EQ(ui::headless::Boxes()[0].answer, "no");

    // Run writes the fixture again, so Yes starts from the same content as No did. The box list is
    // not reset in between, hence two boxes afterwards.
    ui::headless::QueueAnswer(ui::Answer::Yes);
    EXPECT_TRUE(Run(c.before, c.edit));
    EXPECT_EQ(settings(), Fixture(c.after));
    EXPECT_EQ(ui::headless::Boxes().size(), 2u);
    EXPECT_NE(GetKeyboardMapName(), "Not Set");
  }
}

TEST_F(NamedEdits, KeyboardMapEditsThatDoNotAsk) {
  struct Case {
    const char* before;
    const char* edit;
  } cases[] = {
      {"base.xml", "Controller"},             // already the accessible map
      {"kb-custom.xml", "CustomController"},  // already the custom map
      {"kb-empty.xml", "controller"},         // names are matched exactly
  };
  for (const auto& c : cases) {
    // A Yes is waiting in case a question does appear: the edit would then change the file and Run
    // would return true.
    ui::headless::QueueAnswer(ui::Answer::Yes);
    EXPECT_FALSE(Run(c.before, c.edit)) << c.before << " " << c.edit;
  }
  // Another spacing between name and mapper is not recognised: no question, no change.
  std::string odd = Fixture("kb-custom.xml");
  // The 17 characters replaced are the quoted KEYBOARD (10), one space and the word mapper (6);
  // the new text has a second space.
  odd = odd.replace(odd.find("\"KEYBOARD\" mapper"), 17, "\"KEYBOARD\"  mapper");
  WriteAll(settings_path(), odd);
  ui::headless::QueueAnswer(ui::Answer::Yes);
  ChangeVDJSettings("Controller");
  EXPECT_EQ(settings(), odd);
  EXPECT_TRUE(ui::headless::Boxes().empty());
}

}  // namespace
}  // namespace vc::vdj
