// The import of a controller mapper: the copy in Mappers, the entry in settings.xml, the boxes.
#include "language/language.h"
#include "language/text.h"
#include "platform/fs.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "vdj/install.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {
namespace {

using namespace testing;
namespace fs = platform::fs;
namespace hl = ui::headless;

// The notices depend on two things: whether the copy in Mappers replaced an older one (kUpdated)
// and whether the entry was new in settings.xml (kSaved). Both can appear in one run. kAlreadySet
// is shown when the entry was there and no older copy was replaced.
constexpr const char* kUpdated = "Custom Controller Map Updated.";
constexpr const char* kAlreadySet = "This Custom Controller Map is already set.";
constexpr const char* kSaved = "Custom Controller Map is now ready and active.";
constexpr const char* kNotValid = "Sorry, This does Not appear to be a valid controller map file.";
constexpr const char* kReplace = "Custom controller Map already exists, do you want to replace it?";

// A settings.xml of VirtualDJ's own form, long enough to be written back.
std::string Settings(const std::string& customization,
                     const std::string& notification = "<controllersNotification />") {
  // The customization goes in as given and must bring its own tabs and line end, so an empty one
  // leaves no trace of the element. The notification gets its tabs and line end here.
  return "<?xml version=\"1.0\" "
         "encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<skins>\r\n\t\t<skin>Default:Default</skin>\r\n"
         "\t</skins>\r\n\t<controllers>\r\n\t\t<disableBuiltInDefinitions>no</"
         "disableBuiltInDefinitions>\r\n" +
         customization + "\t\t" + notification +
         "\r\n\t\t<mixerOrder>3124</mixerOrder>\r\n\t</controllers>\r\n"
         "\t<browser>\r\n\t\t<browserSortOrder>title</browserSortOrder>\r\n\t</browser>\r\n</settings>\r\n";
}
// This is the element in its empty form, which is a different case from Settings("") where it is
// missing.
const std::string kEmptyCustomization = "\t\t<controllersCustomization />\r\n";

// A small controller mapper with LF line ends, as some controllers ship them.
const std::string kMapper =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mapper device=\"DDJ-400\" version=\"850\">\n"
    "\t<map value=\"PLAY\" action=\"play_pause\" />\n\t<map value=\"CUE\" action=\"cue_button\" "
    "/>\n</mapper>\n";
// The expected copy has each LF turned into CR LF and one more bare LF at the very end.
const std::string kMapperCopy =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mapper device=\"DDJ-400\" version=\"850\">\r\n"
    "\t<map value=\"PLAY\" action=\"play_pause\" />\r\n\t<map value=\"CUE\" action=\"cue_button\" "
    "/>\r\n</mapper>\r\n\n";
// The name is the device attribute of the mapper, and the mapper is the file name without its
// extension: "My Controller.map" gives "My Controller".
const std::string kEntry = "<controller name=\"DDJ-400\" mapper=\"My Controller\" />";

class ControllerImport : public VdjFilesTest {
 protected:
  void SetUp() override {
    VdjFilesTest::SetUp();
    hl::Reset();
    ASSERT_TRUE(fs::CreateFolder(vdj + "/Mappers"));
    ASSERT_TRUE(fs::CreateFolder(root + "/Downloads"));
    WriteAll(settings_path(), Settings(kEmptyCustomization));
  }
  std::string Source(const std::string& name, const std::string& text) {
    const std::string path = root + "/Downloads/" + name;
    WriteAll(path, text);
    return path;
  }
  // Runs the import of path with the given answers to its question; the texts of the boxes shown.
  std::vector<std::string> Import(const std::string& path, std::vector<ui::Answer> answers = {}) {
    // The reset comes first so that the boxes and answers of an earlier import do not mix with
    // this one. The boxes stay readable after the return, as tests also look at titles and at the
    // file chooser.
    hl::Reset();
    // The path answers the file chooser, which comes before any question. That chooser is a box of
    // kind "file" and so is missing from the texts returned.
    hl::QueuePathAnswer(path);
    for (auto a : answers) hl::QueueAnswer(a);
    ImportControllerMap();
    std::vector<std::string> texts;
    for (const auto& box : hl::Boxes())
      if (box.kind == "message") texts.push_back(box.text);
    return texts;
  }
  std::vector<std::string> MapperFiles() {
    std::vector<std::string> names;
    // A folder that cannot be listed counts as empty.
    for (const auto& e : fs::ListFolder(vdj + "/Mappers").value_or(std::vector<fs::Entry>{}))
      names.push_back(e.name);
    return names;
  }
};

// Follows a first import and then a repeat of it. The source has the extension .map, but the copy
// is stored as .xml.
TEST_F(ControllerImport, CopiesTheMapperAndRegistersItsDevice) {
  const std::string path = Source("My Controller.map", kMapper);
  EXPECT_EQ(Import(path), std::vector<std::string>{kSaved});
  ASSERT_EQ(hl::Boxes().front().kind, "file");
  EXPECT_EQ(hl::Boxes().front().title, "Select Custom Controller Map file to Import");
  EXPECT_EQ(hl::Boxes().front().preset, vdj) << "the chooser starts in VirtualDJ's folder";
  EXPECT_EQ(ReadAll(Mappers("My Controller.xml")), kMapperCopy);
  // The empty element VirtualDJ writes becomes a whole one holding the entry; a first import adds
  // no notification item.
  EXPECT_EQ(settings(), Settings("\t\t<controllersCustomization>\r\n\t\t\t" + kEntry +
                                 "\r\n\t\t</controllersCustomization>\r\n"));

  // The same file again: replaced on Yes, nothing more to register.
  const std::string registered = settings();
  // Replacing the copy gives kUpdated alone: the entry is already there, so neither kSaved nor
  // kAlreadySet follows, and settings.xml must stay the same to the byte.
  EXPECT_EQ(Import(path, {ui::Answer::Yes}), (std::vector<std::string>{kReplace, kUpdated}));
  EXPECT_EQ(ReadAll(Mappers("My Controller.xml")), kMapperCopy);
  EXPECT_EQ(settings(), registered);
}

// Goes through the combinations of an existing copy and an existing entry, with both answers where
// the copy exists and the entry is missing. Answering No keeps the old copy but still registers
// the controller.
TEST_F(ControllerImport, FollowsTheOutcomeTable) {
  const std::string path = Source("My Controller.xml", kMapper);
  // Another controller's entry is already in the element here, so the new one has to be put after
  // it without disturbing it.
  const std::string full =
      "\t\t<controllersCustomization>\r\n\t\t\t<controller name=\"KEYBOARD\" mapper=\"KEYBOARD - "
      "AccessKeys\" />\r\n"
      "\t\t</controllersCustomization>\r\n";
  const std::string with_entry =
      "\t\t<controllersCustomization>\r\n\t\t\t<controller name=\"KEYBOARD\" mapper=\"KEYBOARD - "
      "AccessKeys\" />\r\n"
      "\t\t\t" +
      kEntry + "\r\n\t\t</controllersCustomization>\r\n";
  // The text differs from kMapperCopy, so the file shows whether it was replaced.
  const std::string old_copy = "<mapper device=\"DDJ-400\">old</mapper>\r\n";
  // Each case gives the state before, the answer to the replace question and the state expected
  // after. The boxes are listed in the order shown.
  struct Case {
    const char* what;
    bool copy_exists;
    bool entry_present;
    ui::Answer answer;
    std::vector<std::string> boxes;
    bool copy_replaced;
    std::string settings_after;
  };
  // In the first case no copy exists, so the replace question is not asked and its Ok is not
  // needed. Where the entry is added to an element that already has one, the device is also named
  // in controllersNotification with modified="yes". An import into the empty element leaves that
  // item alone.
  const Case cases[] = {
      {"new copy, entry already there",
       false,
       true,
       ui::Answer::Ok,
       {kAlreadySet},
       true,
       Settings(with_entry)},
      {"copy kept, entry missing",
       true,
       false,
       ui::Answer::No,
       {kReplace, kSaved},
       false,
       Settings(with_entry, "<controllersNotification modified=\"yes\">DDJ-400</controllersNotification>")},
      {"copy kept, entry there",
       true,
       true,
       ui::Answer::No,
       {kReplace, kAlreadySet},
       false,
       Settings(with_entry)},
      {"copy replaced, entry missing",
       true,
       false,
       ui::Answer::Yes,
       {kReplace, kUpdated, kSaved},
       true,
       Settings(with_entry, "<controllersNotification modified=\"yes\">DDJ-400</controllersNotification>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy left by the case before would otherwise bring up the replace question in a case
    // that expects none.
    fs::DeleteFile(Mappers("My Controller.xml"));
    if (c.copy_exists) WriteAll(Mappers("My Controller.xml"), old_copy);
    WriteAll(settings_path(), Settings(c.entry_present ? with_entry : full));
    EXPECT_EQ(Import(path, {c.answer}), c.boxes);
    EXPECT_EQ(ReadAll(Mappers("My Controller.xml")), c.copy_replaced ? kMapperCopy : old_copy);
    const std::string after = settings();
    // The comparison stops before mixerOrder. Both elements an import can change, customization
    // and notification, stand ahead of it.
    EXPECT_EQ(after.substr(0, after.find("<mixerOrder>")),
              c.settings_after.substr(0, c.settings_after.find("<mixerOrder>")));
  }
}

// Without the element, a whole one is made as the first child of controllers, ahead of
// disableBuiltInDefinitions. As with the empty element, no notification item is added.
TEST_F(ControllerImport, MakesTheElementWhenSettingsHaveNone) {
  WriteAll(settings_path(), Settings(""));
  EXPECT_EQ(Import(Source("My Controller.map", kMapper)), std::vector<std::string>{kSaved});
  std::string expected = Settings("");
  expected.insert(
      expected.find("\t\t<disableBuiltInDefinitions>"),
      "\t\t<controllersCustomization>\r\n\t\t\t" + kEntry + "\r\n\t\t</controllersCustomization>\r\n");
  EXPECT_EQ(settings(), expected);
}

// The first five files fail by their content: the keyboard's device, an escaped character in the
// device, blanks around the equals sign, no mapper element, and a device value without its closing
// quote. The last two hold a good mapper, so only their names can be the reason: one has an
// ampersand, the other is empty once the extension is off.
TEST_F(ControllerImport, RefusesKeyboardMapsAndUnsafeNames) {
  const std::string before = settings();
  const std::pair<const char*, std::string> cases[] = {
      {"keys.xml", "<mapper device=\"KEYBOARD\" version=\"830\">\n</mapper>\n"},
      {"lt.xml", "<mapper device=\"A&lt;B\">\n</mapper>\n"},
      {"spaced.xml", "<mapper device = \"X\">\n</mapper>\n"},
      {"none.xml", "<device name=\"X\" />\n"},
      {"quote.map", "<mapper device=\"X\r\n"},
      {"A & B.map", kMapper},
      {".map", kMapper},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Import(Source(name, text)), std::vector<std::string>{kNotValid});
    EXPECT_EQ(hl::Boxes().back().title, "Error");
    // A refusal has to come before the first write, so there is neither a copy nor a changed
    // settings.xml.
    EXPECT_TRUE(MapperFiles().empty());
    EXPECT_EQ(settings(), before);
  }
  // Device names VirtualDJ's own mappers use stay accepted.
  EXPECT_EQ(Import(Source("Simple.xml", "<mapper device=\"SIMPLE_MIDI_0_0\">\n</mapper>\n")),
            std::vector<std::string>{kSaved});
}

TEST_F(ControllerImport, RefusesAFileOverTheSizeLimitUnread) {
  const std::string before = settings();
  // The blanks alone reach the limit, so the mapper in front puts the file over it. Blanks after
  // the root element are allowed in XML, which leaves the size as the only reason to refuse.
  const std::string path =
      Source("Huge.xml", kMapper + std::string(static_cast<std::size_t>(vdj::kLargestSharedFile), ' '));
  EXPECT_EQ(Import(path), std::vector<std::string>{lang::Text("LangMapFileTooLarge")});
  EXPECT_TRUE(MapperFiles().empty());
  EXPECT_EQ(settings(), before);
}

// An import named as a file the program writes in Mappers would replace it: the program's own
// mapper (deleted at exit, leaving settings.xml naming a missing mapper), its keyboard map or the
// user's custom keyboard map. Refused whatever the case of the name.
TEST_F(ControllerImport, RefusesTheNamesOfTheProgramsOwnMappers) {
  const std::string before = settings();
  const std::pair<const char*, const char*> cases[] = {
      {"Kestrovan.map", "Kestrovan"},
      {"kestrovan.XML", "kestrovan"},
      {"KEYBOARD - CustomAccessKeys.map", "KEYBOARD - CustomAccessKeys"},
      {"keyboard - customaccesskeys.xml", "keyboard - customaccesskeys"},
      {"KEYBOARD - AccessKeys.map", "KEYBOARD - AccessKeys"},
  };
  // The three files exist beforehand with a text of their own, so an import that overwrote one
  // would show in the comparison below.
  const std::string own = "<mapper device=\"KEYBOARD\">mine</mapper>\r\n";
  for (const char* file : {"Kestrovan.xml", "KEYBOARD - AccessKeys.xml", "KEYBOARD - CustomAccessKeys.xml"})
    WriteAll(Mappers(file), own);
  for (const auto& [file, name] : cases) {
    SCOPED_TRACE(file);
    // A Yes is queued although no question is expected. If the replace question came up, it would
    // be agreed to and the overwritten file would be noticed.
    const std::vector<std::string> boxes = Import(Source(file, kMapper), {ui::Answer::Yes});
    ASSERT_EQ(boxes.size(), 1u);
    // The name in the message keeps the case of the chosen file, without the extension.
    EXPECT_EQ(boxes[0], lang::ReplaceAll(lang::Text("LangControllerImportNameTaken"), "@@", name));
    // The line above compares with the same text resource, so it would pass even if that text had
    // no place for the name. This one proves that the name is really shown.
    EXPECT_NE(boxes[0].find(name), std::string::npos);
    EXPECT_EQ(hl::Boxes().back().title, "Error");
    for (const char* own_file :
         {"Kestrovan.xml", "KEYBOARD - AccessKeys.xml", "KEYBOARD - CustomAccessKeys.xml"})
      EXPECT_EQ(ReadAll(Mappers(own_file)), own) << own_file;
    // Still three files: a name differing only in case has not been stored beside them either.
    EXPECT_EQ(MapperFiles().size(), 3u);
    EXPECT_EQ(settings(), before);
  }
  // A name that only holds one of them is a controller map like any other.
  EXPECT_EQ(Import(Source("Kestrovan DDJ.map", kMapper)), std::vector<std::string>{kSaved});
  EXPECT_EQ(ReadAll(Mappers("Kestrovan DDJ.xml")), kMapperCopy);
}

TEST_F(ControllerImport, ChangesNothingWhenCancelledOrUnwritable) {
  const std::string before = settings();
  // An empty path stands for a cancelled chooser. Neither that nor a file that does not exist
  // brings up a message.
  EXPECT_TRUE(Import("").empty());
  EXPECT_TRUE(Import(root + "/Downloads/missing.xml").empty());
  // Without the folder the copy cannot be written. The entry must then not be written either, or
  // settings.xml would name a mapper that is not there.
  ASSERT_TRUE(fs::DeleteTree(vdj + "/Mappers"));
  EXPECT_EQ(Import(Source("My Controller.map", kMapper)),
            std::vector<std::string>{"The controller map could not be written. Nothing was changed."});
  EXPECT_EQ(settings(), before);
}

TEST_F(ControllerImport, RegistersARealMapperInARealSettingsFile) {
  const std::string mapper = VC_SHARED_FIXTURES "/mappers/Pioneer DDJ-SB2 - 2021.xml";
  const std::string real_settings = VC_SHARED_FIXTURES "/settings/settings-many-outputs.xml";
  // The shared files may be absent where the tests run, and the test is then skipped rather than
  // failed.
  if (!fs::IsFile(mapper) || !fs::IsFile(real_settings)) GTEST_SKIP() << "no shared fixtures";
  const std::string original = ReadAll(real_settings);
  WriteAll(settings_path(), original);
  const std::string source = ReadAll(mapper);
  EXPECT_EQ(Import(Source("My Controller.map", source)), std::vector<std::string>{kSaved});
  EXPECT_EQ(ReadAll(Mappers("My Controller.xml")), source + "\n");  // CR LF already
  const std::string after = settings();
  const std::string entry = "<controller name=\"DDJSB2\" mapper=\"My Controller\" />";
  // The entry is checked on its own first, so a wrong device name is reported before the
  // comparison of the whole file.
  ASSERT_NE(after.find(entry), std::string::npos);
  // Nothing but the element changed: the rest is the user's file, its LF line ends read as CR LF.
  std::string expected = lang::ReplaceAll(lang::ReplaceAll(original, "\r\n", "\n"), "\n", "\r\n");
  // The line end behind the empty element is not part of the text searched for, so the replacement
  // ends without one too.
  expected = lang::ReplaceAll(
      expected, "\t\t<controllersCustomization />",
      "\t\t<controllersCustomization>\r\n\t\t\t" + entry + "\r\n\t\t</controllersCustomization>");
  EXPECT_EQ(after, expected);

  EXPECT_EQ(Import(Source("My Controller.map", source), {ui::Answer::Yes}),
            (std::vector<std::string>{kReplace, kUpdated}));
  // The second import finds its entry in a long real file as well and adds no duplicate.
  EXPECT_EQ(settings(), expected);
}

}  // namespace
}  // namespace vc::vdjfiles
