// Regenerating VirtualDJ's files: golden output, the fatal failures, and their removal.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "core/globals.h"
#include "language/language.h"
#include "link/commands.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "vdj/install.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {
namespace {

using namespace testing;
namespace fs = platform::fs;
using Xtract = VdjFilesTest;

// The files that a run writes even when there is no Pads folder. One test below indexes this list
// from 0 to 3, so its loop has to follow any change in length.
const char* const kGenerated[] = {"Devices/Kestrovan.xml", "Mappers/Kestrovan.xml",
                                  "Mappers/KEYBOARD - AccessKeys.xml",
                                  "Mappers/KEYBOARD - CustomAccessKeys.xml"};

// Compares with tests/vdjfiles/golden/<name>; VC_UPDATE_GOLDEN=1 rewrites the golden file instead.
void ExpectGolden(const std::string& got, const std::string& name) {
  // The path leads into the source tree and not the build folder, so a rewritten golden file shows
  // up as a change to the sources.
  const std::string path = std::string(VC_SOURCE_DIR) + "/tests/vdjfiles/golden/" + name;
  // Any value counts, even "0", as only the presence of the variable is tested. The comparison
  // below still runs, but against the text just written, so such a run proves nothing about the
  // output.
  if (std::getenv("VC_UPDATE_GOLDEN")) {
    ASSERT_TRUE(fs::WriteFileAtomic(path, got));
  }
  auto golden = fs::ReadFile(path);
  ASSERT_TRUE(golden) << path;
  // Compares inside EXPECT_TRUE so that a difference prints the file's name and not two whole
  // files.
  EXPECT_TRUE(got == *golden) << name << " differs from its golden file";
}

// The golden folder is flat, so slashes and blanks become underscores: "Mappers/KEYBOARD -
// AccessKeys.xml" is kept as "Mappers_KEYBOARD_-_AccessKeys.xml".
std::string GoldenName(const std::string& generated, const std::string& suffix) {
  std::string name = generated;
  for (char& c : name)
    if (c == '/' || c == ' ') c = '_';
  return name + suffix;
}

TEST_F(Xtract, EnglishFilesMatchTheirGoldenCopies) {
  XtractVDJFiles(0, 0);
  EXPECT_TRUE(recorder().exits.empty());
  for (const char* file : kGenerated) ExpectGolden(ReadAll(vdj + "/" + file), GoldenName(file, ""));
}

// Uses a made-up language with awkward characters. "<", ">" and "&" must arrive as entities, while
// backticks and apostrophes are dropped: "l'unique" becomes "lunique".
TEST_F(Xtract, TranslatedMapperWordsAreEscapedIntoTheMapper) {
  const std::string program = root + "/program/";
  ASSERT_TRUE(fs::CreateFolders(program + "Languages"));
  WriteAll(program + "Languages/xx.lang",
           "\xEF\xBB\xBF; Language ID: \"xx\"\r\n[LangDeviceMapper]\r\n"
           "DevDeckOneLoadedWith = \"Platine 1 chargée <prête> & `prise`\"\r\n"
           "LoopingDeckOne = \"Boucle l'unique\"\r\nDevLength = \"Durée\"\r\n");
  // Must come before ApplyLanguage, which finds xx.lang through the program folder given here.
  lang::SetFrameLinks({root + "/errors.log", program, docs});
  ASSERT_TRUE(lang::ApplyLanguage("xx"));
  XtractVDJFiles(1, 0);
  // The language is shared by the whole test program, so it is set back before the checks. The
  // mapper is already on disk and does not change with it.
  lang::SetFrameLinks({});
  lang::ApplyLanguage("en");
  const std::string mapper = ReadAll(Mappers("Kestrovan.xml"));
  ExpectGolden(mapper, "Mappers_Kestrovan.xml.xx");
  EXPECT_NE(mapper.find("Platine 1 chargée &lt;prête&gt; &amp; prise"), std::string::npos);
  EXPECT_NE(mapper.find("Boucle lunique"), std::string::npos);
  // xx.lang translates only three words, so this also shows that words without a translation do
  // not stay behind as placeholders.
  EXPECT_EQ(mapper.find("%%"), std::string::npos);
}

// The first run starts from an empty folder and the later ones renew what is there, once forced
// and once not. All must give the same bytes, or a restart would change the user's files.
TEST_F(Xtract, EveryCallWritesTheSameBytes) {
  XtractVDJFiles(0, 0);
  std::vector<std::string> first;
  for (const char* file : kGenerated) first.push_back(ReadAll(vdj + "/" + file));
  // The second number has no effect on the run; it only tells the two passes apart in a failure
  // message.
  for (auto [force, again] : {std::tuple{1, 1}, std::tuple{0, 2}}) {
    XtractVDJFiles(force, 0);
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(ReadAll(vdj + "/" + kGenerated[i]) == first[i]) << kGenerated[i] << force << again;
  }
}

TEST_F(Xtract, OneRegenerationReadsSettingsOnce) {
  XtractVDJFiles(0, 0);  // installs the custom map, which is renewed from now on
  ASSERT_GT(fs::FileSize(Custom()), 0);
  // Every read of settings.xml takes its 100 ms pause; both keyboard maps are filled from one read.
  const int64_t start = platform::clock::NowMs();
  XtractVDJFiles(0, 0);
  // An exact 100 works only with a clock that moves by the requested pauses and not by real time.
  // A second read of the settings would make it 200.
  EXPECT_EQ(platform::clock::NowMs() - start, 100);
  // Shows that the custom map did get its values from that single read and was not simply skipped.
  EXPECT_NE(ReadAll(Custom()).find("set $decks42 1"), std::string::npos);
}

TEST_F(Xtract, DeviceIsOneLineWithoutSysexIdAndMapperKeepsTemplateLines) {
  XtractVDJFiles(0, 0);
  const std::string device = ReadAll(vdj + "/Devices/Kestrovan.xml");
  // The first LF is also the last byte, so the whole device file is one line.
  EXPECT_EQ(device.find('\n'), device.size() - 1);
  // 11 is the length of "</device>" plus CR and LF.
  EXPECT_EQ(device.substr(device.size() - 11), "</device>\r\n");
  EXPECT_EQ(device.find("sysexid"), std::string::npos);
  EXPECT_NE(device.find("name=\"SPEECHValue0\""), std::string::npos);

  const std::string mapper = ReadAll(Mappers("Kestrovan.xml"));
  // Unlike the device file, the mapper has no CR and no tabs, so its lines end in a bare LF.
  EXPECT_EQ(mapper.find('\t'), std::string::npos);
  EXPECT_EQ(mapper.find('\r'), std::string::npos);
  // The generated entries run together where the comment stood, before the closing lines.
  const auto commands = mapper.find("<map value=\"SPEECHValue0\"");
  ASSERT_NE(commands, std::string::npos);
  // The first LF after the first command entry is followed by nothing but the closing lines, which
  // proves that all command entries stand on one line.
  EXPECT_EQ(mapper.substr(mapper.find('\n', commands)), "\n\n</mapper>\n\n");
  EXPECT_EQ(mapper.find("Preset Commands"), std::string::npos);
}

TEST_F(Xtract, BrowserTagsExpandInTheMapper) {
  // A repeated tag is expanded each time; no tags leave nothing in the placeholder's place.
  for (auto [tags, expected] : {std::pair{"<TY><TI><TY>",
                                          "&lt;TY:`get_browsed_song 'type'`:>&lt;TI:`get_browsed_song "
                                          "'title'`:>&lt;TY:`get_browsed_song 'type'`:>&quot;"},
                                std::pair{"", "&lt;CT:`file_count`:>&quot;"}}) {
    // The tags come from the shared settings, so they must be set before the run. The expected
    // texts are written with entities because the raw file is searched, not its parsed form.
    core::G().BrowserTags.Set(tags);
    XtractVDJFiles(1, 0);
    const std::string mapper = ReadAll(Mappers("Kestrovan.xml"));
    EXPECT_NE(mapper.find(expected), std::string::npos) << tags;
    EXPECT_EQ(mapper.find("SONGBROWSERTAGS"), std::string::npos) << tags;
  }
}

TEST(BrowserTags, DefaultOrderAndUnknownTags) {
  EXPECT_EQ(BrowserTagsToScript("<TY><TI><AR><BP><LE><YR>"),
            "<TY:`get_browsed_song 'type'`:><TI:`get_browsed_song 'title'`:><AR:`get_browsed_song 'artist'`:>"
            "<BP:`get_browsed_song 'bpm'`:><LE:`get_browsed_song 'length'`:><YR:`get_browsed_song 'year'`:>");
  // A tag that is not in the table and any text between tags pass through unchanged; only the
  // known tag is expanded.
  EXPECT_EQ(BrowserTagsToScript("<ZZ>x<GN>"), "<ZZ>x<GN:`get_browsed_song 'genre'`:>");
  EXPECT_EQ(BrowserTagTable().size(), 13u);
}

// A text that is too short is a warning and not a failure: the box is shown and the file is still
// written. The second half loads the full command table and expects no box, which ties the
// warnings to the small table.
TEST_F(Xtract, ShortTextsAreWrittenAfterAWarning) {
  // The small command table leaves both texts under the length a full table gives.
  XtractVDJFiles(0, 0);
  std::vector<std::string> warnings;
  for (const auto& box : ui::headless::Boxes())
    if (box.title == "Error") warnings.push_back(box.text.substr(0, 36));
  // The first 36 characters are enough to tell the two messages apart, and the order shows that
  // the device file is handled before the mapper.
  EXPECT_EQ(warnings, (std::vector<std::string>{"Problem creating Device File. Use th",
                                                "Problem creating Device Mapper File."}));
  EXPECT_TRUE(fs::Exists(vdj + "/Devices/Kestrovan.xml"));
  EXPECT_TRUE(fs::Exists(Mappers("Kestrovan.xml")));

  // Forgets the two boxes from the first run; otherwise the last check would find them again.
  ui::headless::Reset();
  ASSERT_TRUE(link::SetupCommandData());
  XtractVDJFiles(0, 0);
  EXPECT_TRUE(ui::headless::Boxes().empty());
}

// One way to make the generation fail, with what the user sees, what the log gets and which file
// shows how far the run came.
struct FatalCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
  // VirtualDJ folder as their argument.
  void (*arrange)(const std::string& vdj);
  const char* box;  // "" for none
  const char* log;
  const char* left_in_place;  // a file that must have been written before the failure, or ""
};

// Each obstacle is a file where a folder is needed or a folder where a file is needed, which makes
// the write fail without touching access rights. The last column shows the order of the stages:
// the device file is there when the mappers fail, and the mapper when the keyboard map fails.
const FatalCase kFatal[] = {
    {"no documents path", [](const std::string&) { vdj::state().VDJDocsPath = ""; }, "",
     "Error No VDJ Docs Path.", ""},
    {"documents folder is a file",
     [](const std::string& v) {
       fs::DeleteTree(v);
       WriteAll(v, "x");
     },
     "Virtual DJ settings File not found.", "VDJ Settings FIle Not Found.", ""},
    {"Devices is a file", [](const std::string& v) { WriteAll(v + "/Devices", "x"); },
     "Virtual DJ device folder not found.", "VirtualDJ Device Folder Not Found", ""},
    {"Mappers is a file", [](const std::string& v) { WriteAll(v + "/Mappers", "x"); },
     "Virtual DJ mappers folder not found.", "VirtualDJ Mapper Folder Not Found", "Devices/Kestrovan.xml"},
    {"device file is a folder", [](const std::string& v) { fs::CreateFolders(v + "/Devices/Kestrovan.xml"); },
     "Cannot create device file", "Error Creating VDJ Device FIle.", ""},
    {"mapper file is a folder", [](const std::string& v) { fs::CreateFolders(v + "/Mappers/Kestrovan.xml"); },
     "Cannot create device mapper file", "Caannot Create Kestrovan Mapper FIle", "Devices/Kestrovan.xml"},
    {"keyboard map is a folder",
     [](const std::string& v) { fs::CreateFolders(v + "/Mappers/KEYBOARD - AccessKeys.xml"); },
     "Cannot create AccessKeys map file", "Cannot Create AccessKeys Map File", "Mappers/Kestrovan.xml"},
};

// At start-up a failure ends the program; later the same failure is a failed save: told in the
// box and spoken, the program goes on, and the files not reached keep what they held.
TEST_F(Xtract, FailuresEndTheProgramAtStartUpAndAreReportedLater) {
  ASSERT_TRUE(link::SetupCommandData());  // no length warnings among the boxes
  for (OnFailure mode : {OnFailure::kEndProgram, OnFailure::kReport}) {
    const bool at_start = mode == OnFailure::kEndProgram;
    for (const auto& c : kFatal) {
      SCOPED_TRACE(std::string(c.name) + (at_start ? " at start-up" : " after start-up"));
      // The state is rebuilt for each case, because an earlier one may have turned the folder into
      // a file or cleared the docs path. The case's own change has to come last, after the
      // settings, boxes, speech and log have been reset.
      fs::DeleteTree(vdj);
      ASSERT_TRUE(fs::CreateFolders(vdj));
      WriteAll(settings_path(), SettingsWithSkin("Default:Default"));
      vdj::state().VDJDocsPath = vdj;
      ui::headless::Reset();
      platform::synth::ClearRecording();
      recorder() = {};
      c.arrange(vdj);
      EXPECT_FALSE(XtractVDJFiles(0, 0, mode));
      if (at_start) {
        EXPECT_EQ(recorder().exits, std::vector<int>{1});
        // At start-up the log line is followed by "Finish|" and the program exits with 1.
        // Afterwards only the line itself is added and the log stays open.
        EXPECT_EQ(recorder().log, (std::vector<std::string>{std::string("Add|") + c.log, "Finish|"}));
      } else {
        EXPECT_TRUE(recorder().exits.empty());
        EXPECT_EQ(recorder().log, std::vector<std::string>{std::string("Add|") + c.log});
      }
      const auto& boxes = ui::headless::Boxes();
      // Tests the first character, so "" means that no box is expected.
      if (*c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "Error");
        // After start-up the message gets a second line, joined by a CR, from the language's
        // texts. The speech check needs this same joined text: spoken exactly once then, and not
        // at all at start-up.
        const std::string told =
            at_start ? std::string(c.box) : std::string(c.box) + "\r" + lang::Text("LangVDJFilesNotRenewed");
        EXPECT_EQ(boxes[0].text, told);
        const auto spoken = platform::synth::SpokenTexts();
        EXPECT_EQ(std::count(spoken.begin(), spoken.end(), told), at_start ? 0 : 1);
      } else {
        EXPECT_TRUE(boxes.empty());
      }
      if (*c.left_in_place) {
        EXPECT_TRUE(fs::FileSize(vdj + "/" + c.left_in_place) > 0);
      }
      // Nothing after the failed stage ran.
      EXPECT_FALSE(fs::Exists(Custom()));
    }
  }
}

TEST_F(Xtract, RemoveDeviceFilesKeepsTheKeyboardMapsAndPages) {
  // The pad page checked below is only expected when this folder stands before the run.
  ASSERT_TRUE(fs::CreateFolder(vdj + "/Pads"));
  XtractVDJFiles(0, 0);
  RemoveDeviceFiles();
  EXPECT_FALSE(fs::Exists(vdj + "/Devices/Kestrovan.xml"));
  EXPECT_FALSE(fs::Exists(Mappers("Kestrovan.xml")));
  EXPECT_TRUE(fs::Exists(Mappers("KEYBOARD - AccessKeys.xml")));
  EXPECT_TRUE(fs::Exists(Custom()));
  EXPECT_TRUE(fs::Exists(vdj + "/Pads/hotcues.xml"));
  RemoveDeviceFiles();  // nothing left to delete: no failure
  // Checked before the docs path is cleared, so it covers the two ordinary calls. After the call
  // without a path, only the absence of an exit is required.
  EXPECT_TRUE(recorder().log.empty());
  vdj::state().VDJDocsPath = "";
  RemoveDeviceFiles();
  EXPECT_TRUE(recorder().exits.empty());
}

}  // namespace
}  // namespace vc::vdjfiles
