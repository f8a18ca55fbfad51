/*
 * Drives the audio setup editor and its pickers through a headless UI and checks the boxes,
 * windows and list rows shown as well as the settings file left behind. An editor test writes a
 * settings file, queues the whole dialogue of keys, row choices and box answers, and only then
 * calls EditAudioConfigs, which uses up that queue in order. The expected file is mostly built
 * from the starting text by a few replacements, so an unwanted change elsewhere in it shows up
 * too. Picker tests call the panel and chooser functions directly, and the parameterised suites
 * run one dialogue over tables of cases.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "ui/headless/headless.h"
#include "ui/text_window.h"
#include "ui/ui.h"
#include "ui_log.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::audio {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using lang::ReplaceAll;
using lang::Text;
using testing::AudioTest;
using testing::UiLog;
using vdj::testing::ReadAll;
using vdj::testing::WriteAll;

// Codes for hl::QueueKey. Plain n (kN) and the key for a new setup (kNewSetup) are different
// codes, and the tests rely on that difference.
constexpr int kEscape = 27, kReturn = 13, kF1 = 378, kAdd = 97, kN = 110, kDel = 127, kNewSetup = 43,
              kDeleteSetup = 45, kChange = 99;

// The detection log holds two outputs, one input, one ASIO device that serves both directions and
// a last line in the "name:" form. The picker tests show what becomes of it: the input line gives
// two entries, the second marked (Alt), and the last line counts as an input.
const char* const kReport =
    "Audio device found: name=\"Speakers (Realtek)\" hardwareID:\"{s1}\"\n"
    "Audio device found: name=\"Booth & Monitor <2>\" hardwareID:\"{s2}\"\n"
    "Audio device found: input name=\"Microphone (USB Audio)\" hardwareID:\"{m1}\"\n"
    "Audio device found: asio=\"ASIO4ALL v2\" hardwareID:\"{a1}\"\n"
    "Audio device found: name:\"Headset microphone\" hardwareID:\"c1\"\n";

// Shared ground for the editor tests: a device log on disk, a log of what the UI showed, and the
// starting settings kept for comparison. A test that skips UseSettings runs with no settings file
// at all.
class EditorTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    hl::SetLogFile(root + "/ui.log");
    ui_log = UiLog(root + "/ui.log");
    // The report is read when the editor runs, not here, so a test may still delete or overwrite
    // it before calling EditAudioConfigs.
    WriteAll(Report(), kReport);
  }
  // Keeps the same text in original that goes to disk, so a test can demand an unchanged file or
  // derive the expected one from it.
  void UseSettings(const std::string& text) {
    WriteAll(settings_path(), text);
    original = text;
  }
  // Counts the times the "cannot edit this setup" text was spoken. The comparison is for the whole
  // text, and each match adds 1 to the sum.
  int Refusals() const {
    int n = 0;
    for (const auto& t : platform::synth::SpokenTexts()) n += t == Text("LangNoProcessThisConfig");
    return n;
  }
  // Texts of the boxes in the order they were shown. Questions, input boxes and messages all
  // count, which is why tests can use the size to prove that no extra box appeared.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : hl::Boxes()) out.push_back(b.text);
    return out;
  }
  // Chooses row text in the open picker or chooser with Return.
  static void Pick(int list, const std::string& row) {
    // Both steps are only queued here. The row has to be set before Return, because Return takes
    // whatever row is selected when it arrives.
    hl::QueueSet(list, row);
    hl::QueueKey(kReturn);
  }
  UiLog ui_log{""};
  std::string original;
};

// Adds a single space, while the literal title in the default settings test has two before the
// setup name; the other one belongs to the language text itself.
std::string Title(const std::string& setup) { return Text("LangAudioConfigureWindowTitle") + " " + setup; }

// The "config 1" of the default template is read-only: edits are refused by speech alone, with no
// box, no picker and no write.
TEST_F(EditorTest, DefaultSettingsShowConfig1AndRefuseEveryEdit) {
  UseSettings(std::string(vdj::DefaultVDJSettingsTemplate()));
  for (int k : {kAdd, kDel, kReturn, kN}) hl::QueueKey(k);
  hl::QueueKey(kEscape);
  EXPECT_EQ(EditAudioConfigs(), original);
  EXPECT_EQ(ui_log.Titles(id::kEditorWindow),
            std::vector<std::string>{"VDJ Audio Configuration: Current Configuration  config 1"});
  const auto lists = ui_log.Lists(id::kEditorList);
  ASSERT_EQ(lists.size(), 1u);
  // A list row is one string of three lines: source, device and channels. Other tests match or cut
  // rows by these line breaks.
  EXPECT_EQ(lists[0].rows, std::vector<std::string>{"master\ndefault\nchan 1 & 2"});
  // Four keys were sent before Escape but three refusals are expected, so one of them has to pass
  // without the spoken text.
  EXPECT_EQ(Refusals(), 3);
  EXPECT_TRUE(hl::Boxes().empty());
  EXPECT_TRUE(ui_log.Titles(id::kPickerWindow).empty()) << "no picker opened";
  EXPECT_EQ(ReadAll(settings_path()), original);
  EXPECT_FALSE(ui::IsWindow(id::kEditorWindow));
}

TEST_F(EditorTest, WithoutDetectedDevicesNoWindowOpens) {
  // SetUp has already written the report, so it must be removed here to reach the case with no
  // devices. The settings text is still returned, unlike with a missing settings file.
  fs::DeleteFile(Report());
  UseSettings(std::string(vdj::DefaultVDJSettingsTemplate()));
  EXPECT_EQ(EditAudioConfigs(), original);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{vdj::text::LineBreaks(Text("LangNoVDJAudioDevicesFound"))});
  EXPECT_TRUE(ui_log.Titles(id::kEditorWindow).empty());
  EXPECT_EQ(ReadAll(settings_path()), original);
}

// UseSettings is left out on purpose, so there is no file to read. The result is an empty text,
// one error box, no file created as a side effect and no recorded program exit.
TEST_F(EditorTest, UnreadableSettingsShowTheErrorAndOpenNothing) {
  EXPECT_EQ(EditAudioConfigs(), "");
  ASSERT_EQ(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].title, Text("LangError"));
  EXPECT_EQ(hl::Boxes()[0].text, vdj::text::LineBreaks(Text("LangErrorNoSettingsXMLFile")));
  EXPECT_TRUE(ui_log.Titles(id::kEditorWindow).empty());
  EXPECT_FALSE(fs::Exists(settings_path()));
  EXPECT_TRUE(vdj::testing::recorder().exits.empty());
}

// A real user's file and a small one of ours: a copy of "config 1" made with Shift+N gets a
// master row; nothing else in the file changes, line ends included.
struct CopyCase {
  const char* name;
  // A function rather than a text, so the fixture is read while the test runs and not when the
  // table is initialised. An empty result makes the test skip.
  std::string (*settings)();
  std::string new_setup;  // the setup that is added, LF line ends
};

std::string SharedManyOutputs() {
  return ReadAll(std::string(VC_SHARED_FIXTURES) + "/settings/settings-many-outputs.xml");
}
std::string OwnOutputs() { return ReadAll(std::string(AUDIO_TEST_FIXTURES) + "/settings-outputs.xml"); }

// The row the dialogue adds: the first output offered with "chan 3 & 4", which becomes left 3 and
// right 4. It must be defined above kCopyCases, since objects in one source file are initialised
// in order and the table copies this string.
const std::string kMasterLine =
    "\t\t\t<audio soundcard=\"wasapi://{s1} (Speakers (Realtek))\" leftChannel=\"3\" rightChannel=\"4\" "
    "source=\"master\" />\n";

// In both cases the added master row stands first, ahead of the rows copied from "config 1". Mono
// rows keep their monoChannel form and "defaultin" stays a word instead of turning into a detected
// device.
const CopyCase kCopyCases[] = {
    {"SharedManyOutputs", SharedManyOutputs,
     "\t\t<setup name=\"Kestrovan 1\">\n" + kMasterLine +
         "\t\t\t<audio soundcard=\"defaultin\" leftChannel=\"1\" rightChannel=\"2\" source=\"mic\" />\n"
         "\t\t\t<audio soundcard=\"internal\" monoChannel=\"1\" source=\"deck 1\" />\n"
         "\t\t\t<audio soundcard=\"internal\" monoChannel=\"2\" source=\"deck 2\" />\n"
         "\t\t\t<audio soundcard=\"defaultin\" leftChannel=\"1\" rightChannel=\"2\" source=\"timecode 1\" "
         "/>\n"
         "\t\t\t<audio soundcard=\"defaultin\" leftChannel=\"3\" rightChannel=\"4\" source=\"timecode 2\" "
         "/>\n"
         "\t\t\t<audio soundcard=\"defaultin\" leftChannel=\"1\" rightChannel=\"2\" source=\"line in 1\" />\n"
         "\t\t\t<audio soundcard=\"defaultin\" leftChannel=\"3\" rightChannel=\"4\" source=\"line in 2\" />\n"
         "\t\t</setup>\n"},
    {"OwnOutputs", OwnOutputs,
     "\t\t<setup name=\"Kestrovan 1\">\n" + kMasterLine +
         "\t\t\t<audio soundcard=\"defaultin\" leftChannel=\"1\" rightChannel=\"2\" source=\"mic\" />\n"
         "\t\t\t<audio soundcard=\"internal\" monoChannel=\"1\" source=\"deck 1\" />\n"
         "\t\t\t<audio soundcard=\"internal\" monoChannel=\"2\" source=\"deck 2\" />\n"
         "\t\t\t<audio soundcard=\"defaultin\" leftChannel=\"1\" rightChannel=\"2\" source=\"line in 1\" />\n"
         "\t\t</setup>\n"},
};

// Takes the device log and settings helpers from EditorTest and one CopyCase per run as its
// parameter.
class CopyTest : public EditorTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyTest, ShiftNCopiesConfig1AndAAddsMaster) {
  const std::string text = GetParam().settings();
  if (text.empty()) GTEST_SKIP() << "the shared VirtualDJ fixtures are not here";
  // The expected setups are written with LF. With CR LF in the fixture the final comparison would
  // fail for a reason that has nothing to do with copying.
  ASSERT_EQ(text.find('\r'), std::string::npos) << "the fixture has LF line ends";
  UseSettings(text);
  // The queue follows the dialogue exactly: a question, the name box, then Add with its three
  // pickers for source, device and channel pair, then Escape and the save question. A missing or
  // extra entry would shift all later input to the wrong window.
  hl::QueueKey(kNewSetup);
  hl::QueueAnswer(ui::Answer::Yes);  // create from the rows shown
  hl::QueueAnswer(ui::Answer::Ok);   // the proposed name
  hl::QueueKey(kAdd);
  Pick(id::kPickerList, "master");
  hl::QueueKey(kReturn);  // the first device offered
  Pick(id::kPickerList, "chan 3 & 4");
  hl::QueueKey(kEscape);
  hl::QueueAnswer(ui::Answer::Yes);  // save
  EditAudioConfigs();

  std::string want =
      ReplaceAll(text, "<audioConfig current=\"config 1\">", "<audioConfig current=\"Kestrovan 1\">");
  // The new setup goes directly before the closing tag, so it becomes the last one in the block.
  // The leading tab is part of the search text and is put back after the insertion.
  want = ReplaceAll(want, "\t</audioConfig>", GetParam().new_setup + "\t</audioConfig>");
  EXPECT_EQ(ReadAll(settings_path()), want);

  // Box 0 is the question about creating a setup, box 1 the name input and box 2 the save
  // question. The assertion guards the index 1 used below.
  ASSERT_GE(hl::Boxes().size(), 2u);
  EXPECT_EQ(hl::Boxes()[1].kind, "input");
  EXPECT_EQ(hl::Boxes()[1].text, Text("LangEnterNameForConfig"));
  EXPECT_EQ(hl::Boxes()[1].preset, "Kestrovan 1");
  EXPECT_EQ(BoxTexts().size(), 3u) << "no box confirms the first Kestrovan setup";
  // Two titles but one editor window: it is retitled when the current setup changes.
  EXPECT_EQ(ui_log.Titles(id::kEditorWindow),
            (std::vector<std::string>{Title("config 1"), Title("Kestrovan 1")}));
  // The device picker for master offered the output devices and those serving both.
  const auto pickers = ui_log.Lists(id::kPickerList);
  // One Add gives three lists in a fixed order: 0 is the source, 1 the device, 2 the channel pair.
  ASSERT_EQ(pickers.size(), 3u);
  EXPECT_EQ(pickers[0].rows.size(), 15u);
  EXPECT_EQ(pickers[1].rows,
            (std::vector<std::string>{"Speakers (Realtek)", "Booth & Monitor <2>", "ASIO4ALL v2"}));
  EXPECT_EQ(pickers[1].preselected, 0);
  EXPECT_EQ(ui_log.Titles(id::kPickerWindow),
            (std::vector<std::string>{Text("LangAddEditAudioDevice1"), Text("LangAddEditAudioDevice2"),
                                      Text("LangAddEditAudioDevice3")}));
}

// The last argument turns the case name into the test's suffix. GoogleTest wants these suffixes
// unique and made of letters and digits, so name new cases accordingly.
INSTANTIATE_TEST_SUITE_P(Files, CopyTest, ::testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Return on a row opens the device picker and then the channel picker. Escape in the second keeps
// the old channels but does not undo the device already chosen in the first.
TEST_F(EditorTest, ReturnChangesTheDeviceOfARowInAnotherSetup) {
  UseSettings(OwnOutputs());
  hl::QueueKey(kChange);
  Pick(id::kChooserList, "Club");
  hl::QueueSet(id::kEditorList, "headphones");
  hl::QueueKey(kReturn);
  Pick(id::kPickerList, "Booth & Monitor <2>");
  hl::QueueKey(kEscape);  // the channels stay
  hl::QueueKey(kEscape);
  hl::QueueAnswer(ui::Answer::Yes);
  EditAudioConfigs();

  std::string want =
      ReplaceAll(original, "<audioConfig current=\"config 1\">", "<audioConfig current=\"Club\">");
  // The chosen device name holds & and < and >, so it must reach the file escaped, while lists and
  // pickers show it plain.
  want = ReplaceAll(want, "\"coreaudio://BuiltIn Output:1 (Built-in Output)\"",
                    "\"wasapi://{s2} (Booth &amp; Monitor &lt;2&gt;)\"");
  EXPECT_EQ(ReadAll(settings_path()), want) << "the master line keeps its latency attribute";

  const auto chooser = ui_log.Lists(id::kChooserList);
  ASSERT_EQ(chooser.size(), 1u);
  EXPECT_EQ(chooser[0].rows, (std::vector<std::string>{"config 1", "Club"}));
  EXPECT_EQ(ui_log.Titles(id::kChooserWindow), std::vector<std::string>{Text("LangSelectAudioConfig")});
  // The UI log keeps one entry per opened list with its rows as they ended. Switching the setup
  // and editing a row therefore still leave a single editor list, now showing the new device.
  const auto lists = ui_log.Lists(id::kEditorList);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].rows, (std::vector<std::string>{"master\nASIO4ALL v2\nchan 1 & 2",
                                                     "headphones\nBooth & Monitor <2>\nchan 3 & 4"}));
  const auto pickers = ui_log.Lists(id::kPickerList);
  ASSERT_EQ(pickers.size(), 2u);
  // The row's device is not detected: it is offered first, as it stands, and opened on.
  EXPECT_EQ(pickers[0].rows, (std::vector<std::string>{"Built-in Output", "Speakers (Realtek)",
                                                       "Booth & Monitor <2>", "ASIO4ALL v2"}));
  EXPECT_EQ(pickers[0].preselected, 0);
  EXPECT_EQ(pickers[1].preselected, 1) << "the row's own channels are preselected";
  EXPECT_EQ(ui_log.Titles(id::kEditorWindow), (std::vector<std::string>{Title("config 1"), Title("Club")}));
}

TEST_F(EditorTest, ReturnAppliesAChosenPairToARowWithoutOne) {
  // Moves the headphones row to channels 9 and 10, for which the picker preselects "chan 1 & 2".
  // Taking that preselected pair must count as a change, even though the same pair was seen just
  // before on the master row.
  UseSettings(ReplaceAll(OwnOutputs(), "leftChannel=\"3\" rightChannel=\"4\" source=\"headphones\"",
                         "leftChannel=\"9\" rightChannel=\"10\" source=\"headphones\""));
  hl::QueueKey(kChange);
  Pick(id::kChooserList, "Club");
  hl::QueueSet(id::kEditorList, "master");
  hl::QueueKey(kReturn);  // channel pair chan 1 & 2 is remembered
  hl::QueueKey(kReturn);  // the same device
  hl::QueueKey(kEscape);
  hl::QueueSet(id::kEditorList, "headphones");
  hl::QueueKey(kReturn);
  Pick(id::kPickerList, "Speakers (Realtek)");
  hl::QueueKey(kReturn);  // the preselected chan 1 & 2, which this row does not have
  hl::QueueKey(kEscape);
  hl::QueueAnswer(ui::Answer::Yes);
  EditAudioConfigs();
  const std::string written = ReadAll(settings_path());
  EXPECT_NE(written.find("<audio soundcard=\"wasapi://{s1} (Speakers (Realtek))\" leftChannel=\"1\" "
                         "rightChannel=\"2\" source=\"headphones\" />"),
            std::string::npos)
      << written;
  // Return on the same device followed by Escape in the channel picker must leave the master line
  // as it was. A rewritten line would lose its extra latency attribute.
  EXPECT_NE(written.find("latency=\"256\""), std::string::npos) << "the master row was not changed";
}

TEST_F(EditorTest, CancelledPickersLeaveTheRowsAsTheyAre) {
  UseSettings(OwnOutputs());
  hl::QueueKey(kChange);
  Pick(id::kChooserList, "Club");
  // Each round of Add gets one picker further before Escape: stage 0 stops at the source, stage 1
  // at the device after choosing master, stage 2 at the channels after also taking a device.
  for (int stage = 0; stage < 3; ++stage) {
    hl::QueueKey(kAdd);
    if (stage > 0) Pick(id::kPickerList, "master");
    if (stage > 1) hl::QueueKey(kReturn);
    hl::QueueKey(kEscape);
  }
  hl::QueueSet(id::kEditorList, "headphones");
  hl::QueueKey(kReturn);
  hl::QueueClose(id::kPickerWindow);  // the device picker's close box
  hl::QueueKey(kEscape);
  EditAudioConfigs();
  // The three rounds open 1 + 2 + 3 = 6 pickers, and Return on the headphones row opens the
  // seventh.
  EXPECT_EQ(ui_log.Lists(id::kPickerList).size(), 7u);
  EXPECT_TRUE(hl::Boxes().empty()) << "nothing changed, so no save question";
  // Choosing another setup is not an unsaved edit: the current name is written without a question,
  // even when no row has changed.
  EXPECT_EQ(ReadAll(settings_path()),
            ReplaceAll(original, "<audioConfig current=\"config 1\">", "<audioConfig current=\"Club\">"));
}

// A new row goes behind the existing row of the same source, here between master and headphones,
// not at the end. Del asks each time, and No leaves the row in place.
TEST_F(EditorTest, AddedRowFollowsItsSourceAndDelAsksFirst) {
  UseSettings(OwnOutputs());
  hl::QueueKey(kChange);
  Pick(id::kChooserList, "Club");
  hl::QueueKey(kAdd);
  Pick(id::kPickerList, "master");
  Pick(id::kPickerList, "ASIO4ALL v2");
  Pick(id::kPickerList, "chan 5 & 6");
  hl::QueueSet(id::kEditorList, "headphones");
  hl::QueueKey(kDel);
  hl::QueueAnswer(ui::Answer::No);
  hl::QueueKey(kDel);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueKey(kEscape);
  hl::QueueAnswer(ui::Answer::Yes);
  EditAudioConfigs();
  const auto lists = ui_log.Lists(id::kEditorList);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].rows,
            (std::vector<std::string>{"master\nASIO4ALL v2\nchan 1 & 2", "master\nASIO4ALL v2\nchan 5 & 6"}));
  // The "@@" in the language text is filled with the source of the row, not with its device.
  const std::string question = ReplaceAll(Text("LangAudioDeviceRemove"), "@@", "headphones");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{question, question, Text("LangSaveAudioConfiguration")}));
  // One replacement is enough for an added and a deleted row, because the new master line lands
  // exactly where the headphones line stood.
  EXPECT_EQ(ReadAll(settings_path()),
            ReplaceAll(
                ReplaceAll(original, "<audioConfig current=\"config 1\">", "<audioConfig current=\"Club\">"),
                "\t\t\t<audio soundcard=\"coreaudio://BuiltIn Output:1 (Built-in Output)\" leftChannel=\"3\" "
                "rightChannel=\"4\" source=\"headphones\" />\n",
                "\t\t\t<audio soundcard=\"asio://{a1} (ASIO4ALL v2)\" leftChannel=\"5\" rightChannel=\"6\" "
                "source=\"master\" />\n"));
}

// Rows and the setup in use are stored separately: refusing to save drops the deleted row, yet the
// switch to Club still reaches the file.
TEST_F(EditorTest, DeclinedSaveWritesOnlyTheSetupInUse) {
  UseSettings(OwnOutputs());
  hl::QueueKey(kChange);
  Pick(id::kChooserList, "Club");
  hl::QueueKey(kDel);
  hl::QueueAnswer(ui::Answer::Yes);
  // C answered No, then cancelled: the unsaved change stays and is asked about again.
  hl::QueueKey(kChange);
  hl::QueueAnswer(ui::Answer::No);
  hl::QueueKey(kEscape);
  hl::QueueKey(kEscape);
  hl::QueueAnswer(ui::Answer::No);
  EditAudioConfigs();
  const std::string save = Text("LangSaveAudioConfiguration");
  EXPECT_EQ(BoxTexts().back(), save);
  // The three boxes are the delete question, the save question on the change key and the same save
  // question again on Escape.
  EXPECT_EQ(BoxTexts().size(), 3u);
  EXPECT_EQ(ReadAll(settings_path()),
            ReplaceAll(original, "<audioConfig current=\"config 1\">", "<audioConfig current=\"Club\">"));
}

TEST_F(EditorTest, ShiftDelOffersOnlyOtherOrdinarySetups) {
  // Adds "Config 2" and "config" next to "config 1". Both may be deleted, so the protected form is
  // tested with its exact case and needs more than the bare word.
  UseSettings(ReplaceAll(
      OwnOutputs(), "\t\t<setup name=\"Club\">",
      "\t\t<setup name=\"Config 2\">\n\t\t\t<audio soundcard=\"default\" leftChannel=\"1\" "
      "rightChannel=\"2\" source=\"master\" />\n\t\t</setup>\n\t\t<setup name=\"config\">\n\t\t\t<audio "
      "soundcard=\"default\" leftChannel=\"1\" rightChannel=\"2\" source=\"master\" />\n\t\t</setup>\n"
      "\t\t<setup name=\"Club\">"));
  // The first chooser is left with Escape and must delete nothing and show no box. The second run
  // removes Club.
  hl::QueueKey(kDeleteSetup);
  hl::QueueKey(kEscape);
  hl::QueueKey(kDeleteSetup);
  Pick(id::kChooserList, "Club");
  hl::QueueKey(kEscape);
  EditAudioConfigs();
  const auto chooser = ui_log.Lists(id::kChooserList);
  ASSERT_EQ(chooser.size(), 2u);
  EXPECT_EQ(chooser[0].rows, (std::vector<std::string>{"Config 2", "config", "Club"}));
  EXPECT_EQ(ui_log.Titles(id::kChooserWindow)[0], Text("LangSelectAudioConfigToDelete"));
  // The only box is the report after the removal: no question comes first and the editor does not
  // ask to save.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Club " + Text("LangAudioConfigRemoved")});
  const std::string written = ReadAll(settings_path());
  EXPECT_EQ(written.find("Club"), std::string::npos);
  EXPECT_NE(written.find("<setup name=\"Config 2\">"), std::string::npos);
  EXPECT_EQ(ui_log.Titles(id::kEditorWindow), std::vector<std::string>{Title("config 1")});
}

TEST_F(EditorTest, RefusedNamesCreateNothing) {
  UseSettings(OwnOutputs());
  // Names that must be refused: one of the form kept for "config" plus a number, those with quote,
  // < or &, one with a tab, and an empty one. The Ok at the end of each round closes the abort
  // message, since the text answer already ends the input box.
  for (const char* name : {"config 9", "a\"b<c", "x&y", "tab\there", ""}) {
    hl::QueueKey(kNewSetup);
    hl::QueueAnswer(ui::Answer::Yes);
    hl::QueueTextAnswer(name);
    hl::QueueAnswer(ui::Answer::Ok);
  }
  hl::QueueKey(kNewSetup);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueAnswer(ui::Answer::Cancel);  // the input box cancelled
  hl::QueueAnswer(ui::Answer::Ok);
  hl::QueueKey(kNewSetup);
  hl::QueueAnswer(ui::Answer::Yes);
  // An existing name gets its own message rather than the abort one, so this round does not count
  // among the aborts.
  hl::QueueTextAnswer("Club");
  hl::QueueAnswer(ui::Answer::Ok);
  hl::QueueKey(kNewSetup);
  hl::QueueAnswer(ui::Answer::No);
  hl::QueueKey(kEscape);
  EditAudioConfigs();
  std::vector<std::string> aborts;
  for (const auto& b : hl::Boxes())
    if (b.title == Text("LangAbort")) aborts.push_back(b.text);
  // Five refused names and one cancelled input make six aborts. The last round is answered No at
  // the first question, so that question is the final box and the "already exists" message stands
  // just before it.
  EXPECT_EQ(aborts, std::vector<std::string>(6, Text("LangNoAudioConfigCreated")));
  EXPECT_EQ(BoxTexts().back(), Text("LangNewAudioConfiguration"));
  EXPECT_EQ(BoxTexts()[BoxTexts().size() - 2], Text("LangAudioconfigAlreadyExists"));
  EXPECT_EQ(ReadAll(settings_path()), original);
  EXPECT_EQ(ui_log.Titles(id::kEditorWindow).size(), 1u);
}

// The first created setup gets no message, the second does. With no rows edited, leaving the
// editor raises no save question, so the confirmation is the last box.
TEST_F(EditorTest, SecondNewSetupIsNumberedAndConfirmed) {
  UseSettings(std::string(vdj::DefaultVDJSettingsTemplate()));
  for (int i = 0; i < 2; ++i) {
    hl::QueueKey(kNewSetup);
    hl::QueueAnswer(ui::Answer::Yes);
    hl::QueueAnswer(ui::Answer::Ok);
  }
  hl::QueueKey(kAdd);  // a copy may be edited
  // The first Escape closes the source picker that Add opened, the second the editor.
  hl::QueueKey(kEscape);
  hl::QueueKey(kEscape);
  EditAudioConfigs();
  // Each creation shows a question and an input box, so the boxes run question 0, input 1,
  // question 2, input 3.
  EXPECT_EQ(hl::Boxes()[3].preset, "Kestrovan 2");
  EXPECT_EQ(BoxTexts().back(), ReplaceAll(Text("LangNewAudioConfigCreated"), "@@", "Kestrovan 2"));
  EXPECT_EQ(ui_log.Titles(id::kEditorWindow),
            (std::vector<std::string>{Title("config 1"), Title("Kestrovan 1"), Title("Kestrovan 2")}));
  EXPECT_EQ(Refusals(), 0);
  const std::string written = ReadAll(settings_path());
  EXPECT_EQ(GetCurrentAudioConfig(written), "Kestrovan 2");
  for (const char* name : {"config 1", "Kestrovan 1", "Kestrovan 2"})
    EXPECT_EQ(AudioConfigSetupExists(written, name), 1);
  // The template has CR LF line ends, and the inserted setup has to follow them.
  EXPECT_NE(written.find("\t\t</setup>\r\n\t</audioConfig>\r\n"), std::string::npos) << "CR LF kept";
}

TEST_F(EditorTest, NewSetupWithoutAPlaceInTheBlockIsAborted) {
  // Puts two spaces in place of the tab before the closing tag. The insertion point is then not
  // found, and the editor must give up without writing instead of placing the setup somewhere
  // else.
  UseSettings(ReplaceAll(OwnOutputs(), "\t</audioConfig>", "  </audioConfig>"));
  hl::QueueKey(kNewSetup);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueAnswer(ui::Answer::Ok);
  hl::QueueKey(kEscape);
  EditAudioConfigs();
  EXPECT_EQ(hl::Boxes().back().title, Text("LangAbort"));
  EXPECT_EQ(ReadAll(settings_path()), original);
  EXPECT_EQ(ui_log.Titles(id::kEditorWindow).size(), 1u);
}

TEST_F(EditorTest, HelpWindowsAndKeysThatDoNothing) {
  UseSettings(OwnOutputs());
  hl::QueueKey(kF1);
  hl::QueueKey(kEscape);  // closes the help window
  hl::QueueKey(kChange);
  hl::QueueKey(kF1);  // the chooser has no help
  hl::QueueKey(kEscape);
  hl::QueueKey(kNewSetup);
  hl::QueueAnswer(ui::Answer::Yes);
  // A text answer both fills in the name and accepts the box, so no separate Ok is queued.
  hl::QueueTextAnswer("Mine");
  hl::QueueKey(kAdd);
  hl::QueueKey(kF1);
  hl::QueueKey(kDel);  // nothing in a picker
  hl::QueueKey(kEscape);
  hl::QueueKey(kEscape);
  EditAudioConfigs();
  EXPECT_EQ(ui_log.Titles(ui::kTextWindow), std::vector<std::string>{"Help"});
  // The boxes are the question, the name input and the help for the picker. A fourth would mean
  // that F1 in the chooser or Del in a picker had done something; the editor's own help is a text
  // window and not a box.
  ASSERT_EQ(hl::Boxes().size(), 3u);
  EXPECT_EQ(hl::Boxes()[2].title, "Help");
  EXPECT_EQ(hl::Boxes()[2].text, vdj::text::LineBreaks(Text("LangVDJAudioDeviceSelectionHelp1")));
  EXPECT_EQ(ui_log.Lists(id::kPickerList).at(0).preselected, -1) << "no source is preselected";
  EXPECT_EQ(GetCurrentAudioConfig(ReadAll(settings_path())), "Mine");
}

TEST_F(EditorTest, CloseBoxActsAsEscape) {
  UseSettings(OwnOutputs());
  hl::QueueKey(kChange);
  Pick(id::kChooserList, "Club");
  hl::QueueKey(kDel);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueClose(id::kEditorWindow);
  hl::QueueAnswer(ui::Answer::Yes);
  EditAudioConfigs();
  EXPECT_EQ(BoxTexts().back(), Text("LangSaveAudioConfiguration"));
  const std::string written = ReadAll(settings_path());
  EXPECT_EQ(GetCurrentAudioConfig(written), "Club");
  // Del was sent without choosing a row first and took the master row, so its line with the
  // latency attribute must be gone.
  EXPECT_EQ(written.find("source=\"master\" latency"), std::string::npos);
}

// A close request for a window the picker does not own has to unwind both picker and editor, still
// asking to save, and must not be swallowed on the way.
TEST_F(EditorTest, AForeignCloseInAPickerSavesAsEscapeAndIsHandedBack) {
  ui::WindowSpec main;
  main.id = 100;
  ASSERT_TRUE(ui::OpenWindow(main));
  UseSettings(OwnOutputs());
  hl::QueueKey(kChange);
  Pick(id::kChooserList, "Club");
  hl::QueueKey(kDel);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueKey(kAdd);
  hl::QueueClose(100);  // SIGTERM while the source picker is open
  hl::QueueAnswer(ui::Answer::Yes);
  EditAudioConfigs();
  EXPECT_EQ(BoxTexts().back(), Text("LangSaveAudioConfiguration"));
  EXPECT_EQ(GetCurrentAudioConfig(ReadAll(settings_path())), "Club");
  EXPECT_FALSE(ui::IsWindow(id::kPickerWindow));
  EXPECT_FALSE(ui::IsWindow(id::kEditorWindow));
  // The event is waiting in the queue again after the editor has returned, so the loop of the
  // owning window can act on it.
  const ui::Event ev = ui::WaitEvent(0);
  EXPECT_EQ(ev.type, ui::EventType::Close);
  EXPECT_EQ(ev.window, 100);
}

TEST_F(EditorTest, ChangesMadeToTheFileMeanwhileAreKept) {
  UseSettings(OwnOutputs());
  // Something else rewrites settings.xml while the editor is open.
  ui::post([this] {
    WriteAll(settings_path(), ReplaceAll(original, "<skin>Default</skin>", "<skin>Dark</skin>"));
  });
  hl::QueueKey(kChange);
  Pick(id::kChooserList, "Club");
  hl::QueueKey(kEscape);
  EditAudioConfigs();
  EXPECT_EQ(ReadAll(settings_path()),
            ReplaceAll(ReplaceAll(original, "<skin>Default</skin>", "<skin>Dark</skin>"),
                       "<audioConfig current=\"config 1\">", "<audioConfig current=\"Club\">"));
}

TEST_F(EditorTest, AFailedWriteIsShown) {
  UseSettings(OwnOutputs());
  // Here vdj is the fixture's folder member, while vdj:: elsewhere names the namespace. The folder
  // disappears after loading, so only the final write can fail.
  ui::post([this] { fs::DeleteTree(vdj); });  // the VirtualDJ folder goes away
  hl::QueueKey(kChange);
  Pick(id::kChooserList, "Club");
  hl::QueueKey(kEscape);
  EditAudioConfigs();
  ASSERT_FALSE(hl::Boxes().empty());
  EXPECT_EQ(hl::Boxes().back().title, Text("LangError"));
  EXPECT_EQ(hl::Boxes().back().text, Text("LangAudioConfigNotSaved"));
}

// A controller's two outputs of one name and a row whose id the log does not hold: a row keeps
// its device exactly unless another one is chosen for it, whatever was changed before. The picker
// opens on the row's own device; Return there keeps it.
struct KeepCase {
  const char* name;
  // Entries come in twos per edited row. The first holds the row and the device, the second leaves
  // its first half empty and holds the channel pair. An empty choice means plain Return on
  // whatever is preselected.
  std::vector<std::pair<std::string, std::string>> steps;  // row, then device ("" Return), pair ("" Return)
  std::vector<std::pair<std::string, std::string>> lines;  // old line part, new one
};

// The two cards share their name and differ only at the end of the id, aa01 against bb02. Both
// strings must stay above kKeepCases, which copies them during initialisation.
const std::string kMasterCard = "wasapi://{0.0.0.00000000}.{9d1c4e52-77a0-4b1e-8f3a-1f00aa01} (DDJ-SB2)";
const std::string kPhonesCard = "wasapi://{0.0.0.00000000}.{9d1c4e52-77a0-4b1e-8f3a-1f00bb02} (DDJ-SB2)";

// Each case names only the line parts that may change. In the first one the headphones go from
// channels 3 and 4 to 1 and 2 while the id keeps ending in bb02; falling back to the first device
// of that name would be caught for a master row, whose id ends in aa01.
const KeepCase kKeepCases[] = {
    {"HeadphonesChannelsOnly",
     {{"headphones", ""}, {"", "chan 1 & 2"}},
     {{kPhonesCard + "\" leftChannel=\"3\" rightChannel=\"4\"",
       kPhonesCard + "\" leftChannel=\"1\" rightChannel=\"2\""}}},
    {"ReturnOnHeadphonesAfterAnotherChange",
     {{"master", ""}, {"", "chan 5 & 6"}, {"headphones", ""}, {"", ""}},
     {{kMasterCard + "\" leftChannel=\"1\" rightChannel=\"2\"",
       kMasterCard + "\" leftChannel=\"5\" rightChannel=\"6\""}}},
    {"CoreAudioRowChannelsOnly",
     {{"booth", ""}, {"", "chan 3 & 4"}},
     {{"(Built-in speakers)\" leftChannel=\"1\" rightChannel=\"2\"",
       "(Built-in speakers)\" leftChannel=\"3\" rightChannel=\"4\""}}},
    {"TheOtherOutputChosen",
     {{"headphones", "DDJ-SB2 (id ending aa01)"}, {"", ""}},
     {{kPhonesCard + "\" leftChannel=\"3\"", kMasterCard + "\" leftChannel=\"3\""}}},
    {"TheFirstOutputChosenForMaster",
     {{"master", "DDJ-SB2 (id ending bb02)"}, {"", ""}},
     {{kMasterCard + "\" leftChannel=\"1\"", kPhonesCard + "\" leftChannel=\"1\""}}},
};

class KeepDeviceTest : public EditorTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepDeviceTest, ARowKeepsItsDeviceUnlessAnotherIsChosen) {
  // Replaces the log written by SetUp; the editor reads it later, so this is early enough.
  WriteAll(Report(), ReadAll(std::string(AUDIO_TEST_FIXTURES) + "/log-same-names.txt"));
  UseSettings(ReadAll(std::string(AUDIO_TEST_FIXTURES) + "/settings-same-names.xml"));
  const auto& steps = GetParam().steps;
  // Takes two entries per round and sends three Returns: open the row, accept the device, accept
  // the pair. The bound i + 1 < size keeps steps[i + 1] valid even for an odd number of entries.
  for (std::size_t i = 0; i + 1 < steps.size(); i += 2) {
    hl::QueueSet(id::kEditorList, steps[i].first);
    hl::QueueKey(kReturn);
    if (!steps[i].second.empty()) hl::QueueSet(id::kPickerList, steps[i].second);
    hl::QueueKey(kReturn);
    if (!steps[i + 1].second.empty()) hl::QueueSet(id::kPickerList, steps[i + 1].second);
    hl::QueueKey(kReturn);
  }
  hl::QueueKey(kEscape);
  hl::QueueAnswer(ui::Answer::Yes);
  EditAudioConfigs();
  std::string want = original;
  for (const auto& [from, to] : GetParam().lines) {
    // Without this check a mistyped old part would make ReplaceAll do nothing, and the failure
    // would point at the editor instead of the table.
    ASSERT_NE(want.find(from), std::string::npos) << from;
    want = ReplaceAll(want, from, to);
  }
  EXPECT_EQ(ReadAll(settings_path()), want);
  // The editor's list (as it ended) tells them apart as the picker does.
  const auto lists = ui_log.Lists(id::kEditorList);
  ASSERT_EQ(lists.size(), 1u);
  std::vector<std::string> devices;
  // Cuts the channel line off at the last line break, so "master\ndevice\nchan 1 & 2" becomes
  // "master\ndevice".
  for (const std::string& r : lists[0].rows) devices.push_back(r.substr(0, r.rfind('\n')));
  // The two cases that choose another device are recognised by name, so renaming them in the table
  // means changing these lines as well.
  const bool moved = std::string(GetParam().name) == "TheOtherOutputChosen";
  const bool master_moved = std::string(GetParam().name) == "TheFirstOutputChosenForMaster";
  EXPECT_EQ(devices,
            (std::vector<std::string>{
                master_moved ? "master\nDDJ-SB2 (id ending bb02)" : "master\nDDJ-SB2 (id ending aa01)",
                moved ? "headphones\nDDJ-SB2 (id ending aa01)" : "headphones\nDDJ-SB2 (id ending bb02)",
                "booth\nBuilt-in speakers (id ending ut:1)"}));
  // The device picker told the two outputs apart, and the booth row's own id from the detected one.
  const auto pickers = ui_log.Lists(id::kPickerList);
  ASSERT_FALSE(pickers.empty());
  // The output ending in bb02 comes before the one ending in aa01. The master row's device is thus
  // at index 1, which shows that the picker does not simply open on the first entry of that name.
  const std::vector<std::string> outputs = {"DDJ-SB2 (id ending bb02)", "DDJ-SB2 (id ending aa01)",
                                            "Built-in speakers"};
  // The booth row's id is not among the detected ones, so its own device is put in front as an
  // extra entry. Two entries then share the name, and the detected one gets an id suffix too,
  // which it lacks in the other cases.
  if (steps[0].first == "booth") {
    EXPECT_EQ(pickers[0].rows, (std::vector<std::string>{"Built-in speakers (id ending ut:1)", outputs[0],
                                                         outputs[1], "Built-in speakers (id ending vice)"}));
    EXPECT_EQ(pickers[0].preselected, 0);
  } else {
    EXPECT_EQ(pickers[0].rows, outputs);
    EXPECT_EQ(pickers[0].preselected, steps[0].first == "master" ? 1 : 0) << "opens on the row's own device";
  }
}

INSTANTIATE_TEST_SUITE_P(SameNames, KeepDeviceTest, ::testing::ValuesIn(kKeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A real user's file: in a copy of "config 1", the headphones row on "default" gets other channels
// and keeps "default" (the picker opened on the first detected device, and Return took it).
TEST_F(EditorTest, ASpecialWordRowKeepsItsDeviceInARealFile) {
  for (const std::string& text :
       {ReadAll(std::string(VC_SHARED_FIXTURES) + "/settings/settings-mixed-layout.xml"),
        std::string(vdj::DefaultVDJSettingsTemplate())}) {
    if (text.empty()) continue;  // the shared VirtualDJ fixtures are not here
    // The second pass needs a fresh headless state, and the log path is set again after the reset.
    hl::Reset();
    hl::SetLogFile(root + "/ui.log");
    UseSettings(text);
    hl::QueueKey(kNewSetup);
    hl::QueueAnswer(ui::Answer::Yes);
    hl::QueueAnswer(ui::Answer::Ok);
    hl::QueueSet(id::kEditorList, "master");
    hl::QueueKey(kReturn);
    // The row's device is the word "default" and not a detected device. The picker must still open
    // on it, so that Return keeps the word.
    hl::QueueKey(kReturn);  // the device the picker opens on: the row's own
    Pick(id::kPickerList, "chan 5 & 6");
    hl::QueueKey(kEscape);
    hl::QueueAnswer(ui::Answer::Yes);
    EditAudioConfigs();
    const std::string written = ReadAll(settings_path());
    // Looks only at the new setup, since the same kind of line may stand in others. The later
    // check for "wasapi" would catch a detected device that had replaced the word.
    const std::string setup = core::GetTextBetween(written, "<setup name=\"Kestrovan 1\">", "</setup>");
    EXPECT_NE(
        setup.find("<audio soundcard=\"default\" leftChannel=\"5\" rightChannel=\"6\" source=\"master\" />"),
        std::string::npos)
        << setup;
    EXPECT_EQ(setup.find("wasapi"), std::string::npos) << setup;
  }
}

// ---- the pickers on their own ----

class PickerTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // These tests bypass EditAudioConfigs, so the devices are loaded here, after the base SetUp
    // has written the report.
    LoadDetectedAudioDevices();
  }
};

TEST_F(PickerTest, DevicesFitTheSourceDirection) {
  // A device with an empty direction. It is offered only for "deck 5", a source that gets neither
  // the plain outputs nor the plain inputs.
  state().DetectedAudioDeviceList.push_back({"{e}", "No direction", "", ""});
  struct Case {
    const char* source;
    const char* preset;
    std::vector<std::string> rows;
    // Index of the row that must be preselected, which is also the row a bare Return has to give
    // back.
    int selected;
  };
  // A preset that fits is preselected, as the ASIO device at index 2 for mic. The speakers are an
  // output, so as a preset for mic they are not in the list and the selection falls to index 0.
  const Case cases[] = {
      {"master", "", {"Speakers (Realtek)", "Booth & Monitor <2>", "ASIO4ALL v2"}, 0},
      {"mic",
       "ASIO4ALL v2",
       {"Microphone (USB Audio)", "Microphone (USB Audio) (Alt)", "ASIO4ALL v2", "Headset microphone"},
       2},
      {"mic",
       "Speakers (Realtek)",
       {"Microphone (USB Audio)", "Microphone (USB Audio) (Alt)", "ASIO4ALL v2", "Headset microphone"},
       0},
      {"deck 5", "", {"ASIO4ALL v2", "No direction"}, 0},
  };
  for (const Case& c : cases) {
    hl::QueueKey(kReturn);
    EXPECT_EQ(OpenAudioConfigSelectionPanel(2, c.preset, c.source), c.rows[c.selected]) << c.source;
  }
  const auto lists = ui_log.Lists(id::kPickerList);
  ASSERT_EQ(lists.size(), std::size(cases));
  for (size_t i = 0; i < lists.size(); ++i) {
    EXPECT_EQ(lists[i].rows, cases[i].rows) << i;
    EXPECT_EQ(lists[i].preselected, cases[i].selected) << i;
    EXPECT_EQ(lists[i].name, Text("LangAddEditAudioDevice2"));
  }
  // No fitting device: an empty list, and Return gives nothing.
  state().DetectedAudioDeviceList.resize(1);
  hl::QueueKey(kReturn);
  EXPECT_EQ(OpenAudioConfigSelectionPanel(2, "", "mic"), "");
}

TEST_F(PickerTest, SourcesAndChannels) {
  hl::QueueKey(kReturn);
  // The preset is ignored in the source picker: nothing is selected until the user moves, so a
  // bare Return yields an empty text. The channel picker differs and falls back to its first pair.
  EXPECT_EQ(OpenAudioConfigSelectionPanel(1, "mic", ""), "") << "no source is selected at first";
  hl::QueueKey(kReturn);
  EXPECT_EQ(OpenAudioConfigSelectionPanel(3, "chan 3 & 4", ""), "chan 3 & 4");
  hl::QueueKey(kReturn);
  EXPECT_EQ(OpenAudioConfigSelectionPanel(3, "", ""), "chan 1 & 2");
  hl::QueueSet(id::kPickerList, "chan 2 & nothing");
  // Closing the window discards the row that was just set.
  hl::QueueClose(id::kPickerWindow);
  EXPECT_EQ(OpenAudioConfigSelectionPanel(3, "", ""), "");
  // A double-click on a row is the real list's activation, as Return is.
  hl::QueueSet(id::kPickerList, "mic");
  hl::QueueGadget(id::kPickerList, ui::GadgetEvent::DoubleClick);
  EXPECT_EQ(OpenAudioConfigSelectionPanel(1, "", ""), "mic");
  const auto lists = ui_log.Lists(id::kPickerList);
  ASSERT_EQ(lists.size(), 5u);
  EXPECT_EQ(lists[0].rows.front(), "master");
  EXPECT_EQ(lists[0].rows.back(), "line in 2");
  EXPECT_EQ(lists[1].rows.size(), 17u);
  // A panel number outside 1 to 3 returns an empty text at once; no input is queued for it.
  EXPECT_EQ(OpenAudioConfigSelectionPanel(4, "", ""), "");
}

TEST_F(PickerTest, SameNamedDevicesAreToldApartAndEachCanBeChosen) {
  auto& list = state().DetectedAudioDeviceList;
  list.push_back({"{0.0.0.00000000}.{77aa-0002}", "Speakers (Realtek)", "wasapi", "out"});
  list.push_back({"{0.0.0.00000000}.{88bb-0002}", "Speakers (Realtek)", "wasapi", "out"});
  // The id suffix is as long as needed to tell the devices apart. The last four characters of the
  // two added ids are both 0002, so the suffix grows to a-0002 and b-0002; "{s1}" is shown as s1
  // without its braces. Names that occur once get no suffix.
  const std::vector<std::string> rows = {"Speakers (Realtek) (id ending s1)", "Booth & Monitor <2>",
                                         "ASIO4ALL v2", "Speakers (Realtek) (id ending a-0002)",
                                         "Speakers (Realtek) (id ending b-0002)"};
  std::vector<std::string> labels;
  for (const DeviceChoice& c : AudioDeviceChoices("booth", nullptr)) labels.push_back(c.label);
  EXPECT_EQ(labels, rows);
  // The picker shows those rows; the first of the name is chosen and filled in.
  hl::QueueSet(id::kPickerList, rows[0]);
  hl::QueueKey(kReturn);
  const std::string chosen = OpenAudioConfigSelectionPanel(2, "", "booth");
  EXPECT_EQ(chosen, rows[0]);
  EXPECT_EQ(ui_log.Lists(id::kPickerList).back().rows, rows);
  AudioSetupRow row;
  // The label with its suffix has to lead back to one exact device. The row then stores the plain
  // name and the full id, never the label.
  SetAudioEntryDevice(row, chosen, "booth");
  EXPECT_EQ(row.source, "booth");
  EXPECT_EQ(row.deviceName, "Speakers (Realtek)");
  EXPECT_EQ(row.hardwareId, "{s1}");
  EXPECT_EQ(row.driver, "wasapi");
  EXPECT_EQ(row.sourceIndex, 7);
  SetAudioEntryDevice(row, rows[4], "booth");
  EXPECT_EQ(row.hardwareId, "{0.0.0.00000000}.{88bb-0002}");
  // A bare name of two devices names neither; a device that does not fit the source changes
  // nothing but the position.
  SetAudioEntryDevice(row, "Speakers (Realtek)", "booth");
  EXPECT_EQ(row.hardwareId, "{0.0.0.00000000}.{88bb-0002}");
  // The headset is an input and is not offered for "deck 9", so name and device stay. The position
  // still moves, to 14, which is the last index of a list of fifteen sources.
  SetAudioEntryDevice(row, "Headset microphone", "deck 9");
  EXPECT_EQ(row.deviceName, "Speakers (Realtek)");
  EXPECT_EQ(row.sourceIndex, 14);
}

TEST_F(PickerTest, ChooserListsTheBlocksSetups) {
  // Covers a repeated name, a setup tag with a second attribute, an empty name and a setup after
  // the empty one.
  const std::string text =
      "<audioConfig current=\"b\">\r\n\t\t<setup name=\"a\">\r\n\t\t</setup>\r\n\t\t<setup name=\"config "
      "1\">\r\n"
      "\t\t</setup>\r\n\t\t<setup name=\"a\">\r\n\t\t</setup>\r\n\t\t<setup name=\"b\" "
      "x=\"1\">\r\n\t\t</setup>\r\n"
      "\t\t<setup name=\"b\">\r\n\t\t</setup>\r\n\t\t<setup name=\"\">\r\n\t\t</setup>\r\n\t\t<setup "
      "name=\"late\">\r\n"
      "\t\t</setup>\r\n\t</audioConfig>\r\n";
  hl::QueueKey(kReturn);
  EXPECT_EQ(SelectAudioConfigWindow(text, "b", "select"), "");
  hl::QueueSet(id::kChooserList, "a");
  hl::QueueKey(kReturn);
  EXPECT_EQ(SelectAudioConfigWindow(text, "b", "delete"), "a");
  hl::QueueKey(kEscape);
  EXPECT_EQ(
      SelectAudioConfigWindow("<audioConfig>\r\n\t\t<setup name=\"a\">\r\n</audioConfig>", "", "select"), "");
  const auto lists = ui_log.Lists(id::kChooserList);
  ASSERT_EQ(lists.size(), 3u);
  // A name runs up to the closing quote and bracket together, so the extra attribute becomes part
  // of it. The second "a" is dropped, and the list ends at the empty name, so "late" does not
  // appear.
  EXPECT_EQ(lists[0].rows, (std::vector<std::string>{"a", "config 1", "b\" x=\"1", "b"}));
  // The list for deleting leaves out the current setup "b" and also "config 1", though that one is
  // not current.
  EXPECT_EQ(lists[1].rows, (std::vector<std::string>{"a", "b\" x=\"1"}));
  EXPECT_TRUE(lists[2].rows.empty());
}

}  // namespace
}  // namespace vc::audio
