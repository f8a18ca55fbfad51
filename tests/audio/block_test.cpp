/*
 * Exercises the functions that read, compose, insert, look up and delete audio setups inside the
 * text of a settings file. They take the text as a string and return a new string, so a test
 * builds a text, calls one of them and compares the result, often byte for byte. ReadAudioSetup
 * fills the shared state().AudioSetupRowList and WriteAudioConfigSetup composes from that same
 * list, so the order is read, change rows and raise their flags, then write. The fixture resets
 * that state around each test; inside a test the rows stay until the next read or clear.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "language/text.h"
#include "vdj/settings.h"

namespace vc::audio {
namespace {
using lang::ReplaceAll;
using testing::AudioTest;

// Tests rely on this text naming "config 1" as current and ending its audio block with that setup,
// which holds one default master line.
std::string Default() { return std::string(vdj::DefaultVDJSettingsTemplate()); }

// A settings text whose block holds these setups (name, lines), current naming current.
std::string Settings(const std::string& current,
                     const std::vector<std::pair<std::string, std::vector<std::string>>>& setups) {
  // Names go in unescaped, so callers must pass names without markup characters. TABs and CRLF
  // follow the layout the writer is expected to produce, because results are compared as whole
  // texts.
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<audioConfig current=\"" +
                  current + "\">\r\n";
  for (const auto& [name, lines] : setups) {
    s += "\t\t<setup name=\"" + name + "\">\r\n";
    // Lines are pasted as given, which lets a test plant malformed ones.
    for (const auto& l : lines) s += "\t\t\t" + l + "\r\n";
    s += "\t\t</setup>\r\n";
  }
  // The options section after the block makes a whole-text comparison also notice damage behind
  // the audio block.
  s += "\t</audioConfig>\r\n\t<options>\r\n\t\t<language>English</language>\r\n\t</options>\r\n</"
       "settings>\r\n";
  return s;
}

// One audio line with the row it must be read into. Channel attributes that are absent, or that
// lose to a mono channel, are expected as empty strings.
struct LineCase {
  const char* line;
  const char* source;
  // Position in the source table, for example 4 for "deck 2". A 0 can mean "master" or an unknown
  // source, so only the source text tells them apart.
  int32_t sourceIndex;
  const char* deviceName;
  // The id keeps its braces. A plain card such as "default" has no id and is expected as a lone
  // "{".
  const char* hardwareId;
  const char* driver;
  const char* mono;
  const char* left;
  const char* right;
  const char* written;  // the line composed from the row when it is written anew
};

// In the "sles" case the name gains " (Alt)" on reading, and composing must drop that suffix and
// put both schemes back, since its written field is nullptr.
const LineCase kLines[] = {
    {R"~(<audio soundcard="default" leftChannel="1" rightChannel="2" source="master" />)~", "master", 0,
     "default", "{", "", "", "1", "2", nullptr},
    {R"~(<audio soundcard="wasapi://{id-1} (Speakers (USB Audio))" leftChannel="3" rightChannel="4" source="headphones" />)~",
     "headphones", 1, "Speakers (USB Audio)", "{id-1}", "wasapi", "", "3", "4", nullptr},
    {R"~(<audio soundcard="wasapiin://sles://{id-2} (Microphone)" monoChannel="1" source="mic" />)~", "mic",
     2, "Microphone (Alt)", "{id-2}", "sles", "1", "", "", nullptr},
    // A mono channel wins over left and right.
    {R"~(<audio soundcard="internal" leftChannel="1" monoChannel="3" source="deck 2" />)~", "deck 2", 4,
     "internal", "{", "", "3", "", "", R"~(<audio soundcard="internal" monoChannel="3" source="deck 2" />)~"},
    // A source the table does not know keeps its text and sorts as the first.
    {R"~(<audio soundcard="asio://{A} (ASIO4ALL v2)" leftChannel="5" rightChannel="6" source="deck 5" />)~",
     "deck 5", 0, "ASIO4ALL v2", "{A}", "asio", "", "5", "6", nullptr},
    // Character references are decoded for the user and the detected names, and written again.
    {R"~(<audio soundcard="wasapi://{id-3} (Booth &amp; Monitor &lt;2&gt;)" leftChannel="1" rightChannel="2" source="booth" />)~",
     "booth", 7, "Booth & Monitor <2>", "{id-3}", "wasapi", "", "1", "2", nullptr},
};

TEST_F(AudioTest, ReadsEachLineFormAndWritesItBack) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.line);
    // The setup needs an ordinary name here: a safety name such as "config 1" would come back
    // unwritten and the composing check would prove nothing.
    const std::string text = Settings("Kestrovan 1", {{"Kestrovan 1", {c.line}}});
    ReadAudioSetup(text, "");
    ASSERT_EQ(state().AudioSetupRowList.size(), 1u);
    // Refers to the stored row itself, so the flags raised below are what the writer sees.
    AudioSetupRow& row = state().AudioSetupRowList[0];
    EXPECT_EQ(row.line, c.line);
    EXPECT_EQ(row.source, c.source);
    EXPECT_EQ(row.sourceIndex, c.sourceIndex);
    EXPECT_EQ(row.deviceName, c.deviceName);
    EXPECT_EQ(row.hardwareId, c.hardwareId);
    EXPECT_EQ(row.driver, c.driver);
    EXPECT_EQ(row.monoChannel, c.mono);
    EXPECT_EQ(row.leftChannel, c.left);
    EXPECT_EQ(row.rightChannel, c.right);
    EXPECT_EQ(WriteAudioConfigSetup(text, "Kestrovan 1"), text) << "an untouched row is written as read";
    // Raising the flags without changing a value forces the line to be composed, which shows that
    // the row's fields hold enough to rebuild it.
    row.device_changed = row.channels_changed = true;
    // nullptr means that composing must give the original line again. Only the case with both
    // leftChannel and monoChannel differs, because the left channel is lost on reading.
    const std::string written = c.written ? c.written : c.line;
    EXPECT_EQ(WriteAudioConfigSetup(text, "Kestrovan 1"), ReplaceAll(text, c.line, written));
  }
}

TEST_F(AudioTest, ReadingEdgeCases) {
  const std::string same =
      R"~(<audio soundcard="default" leftChannel="1" rightChannel="2" source="master" />)~";
  const std::string other =
      R"~(<audio soundcard="default" leftChannel="3" rightChannel="4" source="headphones" />)~";
  // Two identical lines give one row; "" reads the current setup.
  ReadAudioSetup(Settings("b", {{"a", {other}}, {"b", {same, other, same}}}), "");
  // The lines same, other, same of setup "b" shrink to two rows in order of first appearance.
  // Reading "a" by mistake would give one.
  ASSERT_EQ(state().AudioSetupRowList.size(), 2u);
  EXPECT_EQ(state().AudioSetupRowList[0].source, "master");
  EXPECT_EQ(state().AudioSetupRowList[1].source, "headphones");
  // A line without the quoted marker is passed over while proper lines follow, and ends the read
  // when none does.
  ReadAudioSetup(Settings("a", {{"a", {same, "<audio soundcard=default source=\"mic\" />", other}}}), "a");
  // The unquoted mic line adds no row, yet the headphones line behind it is still reached.
  ASSERT_EQ(state().AudioSetupRowList.size(), 2u);
  EXPECT_EQ(state().AudioSetupRowList[1].source, "headphones");
  ReadAudioSetup(Settings("a", {{"a", {same, "<audio soundcard=\"/>"}}}), "a");
  // The row read before the broken line is kept.
  EXPECT_EQ(state().AudioSetupRowList.size(), 1u);
  // Unknown name, a short text: no rows.
  ReadAudioSetup(Settings("a", {{"a", {same}}}), "A");
  // Names are compared with case, so "A" does not find "a". The row left by the previous read is
  // gone too: a read that finds nothing still empties the list.
  EXPECT_TRUE(state().AudioSetupRowList.empty());
  ReadAudioSetup("<setup name=\"a\"></setup>", "a");
  EXPECT_TRUE(state().AudioSetupRowList.empty());
}

TEST_F(AudioTest, ChangedRowsAreComposedEscapedAndOnlyWhatChanged) {
  // Unknown attributes and odd spacing stay on untouched lines; an id without braces keeps its
  // sound card when only the channels change.
  const std::string kept =
      R"~(<audio soundcard="default"  leftChannel="1" rightChannel="2" source="master" gain="3" />)~";
  const std::string mac =
      R"~(<audio soundcard="coreaudio://BuiltIn Output:1 (Built-in Output)" leftChannel="1" rightChannel="2" source="headphones" />)~";
  // Both setups hold the same kept line, so a writer that replaced text outside "x" would be
  // noticed.
  const std::string text = Settings("x", {{"x", {kept, mac}}, {"y", {kept}}});
  ReadAudioSetup(text, "x");
  // Refers to the list, not to a row, so it still shows the current rows after the second read at
  // the end of the test.
  auto& rows = state().AudioSetupRowList;
  ASSERT_EQ(rows.size(), 2u);
  rows[1].leftChannel = "3";
  rows[1].rightChannel = "4";
  // Only the channel flag is raised: the sound card text must then come from the old line, not
  // from the row's device fields.
  rows[1].channels_changed = true;
  std::string out = WriteAudioConfigSetup(text, "x");
  // Replacing just the mac line in the input gives the expected text, so the double blank and the
  // gain attribute of the first row must survive.
  EXPECT_EQ(
      out,
      ReplaceAll(
          text, mac,
          R"~(<audio soundcard="coreaudio://BuiltIn Output:1 (Built-in Output)" leftChannel="3" rightChannel="4" source="headphones" />)~"));

  // The name holds a quote, an ampersand and angle brackets, and the id an ampersand. Unescaped,
  // the quote alone would end the soundcard attribute early.
  rows[1].deviceName = "Club \"Main\" & <Booth>";
  rows[1].hardwareId = "{a&b}";
  rows[1].driver = "wasapi";
  rows[1].device_changed = true;
  out = WriteAudioConfigSetup(text, "x");
  // Channels 3 and 4 come from the earlier change to the same row, next to the new device.
  EXPECT_NE(
      out.find(
          R"~(<audio soundcard="wasapi://{a&amp;b} (Club &quot;Main&quot; &amp; &lt;Booth&gt;)" leftChannel="3" rightChannel="4" source="headphones" />)~"),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("\t\t<setup name=\"y\">\r\n\t\t\t" + kept + "\r\n"), std::string::npos)
      << "the other setup stays";
  // The written line reads back as the same device.
  ReadAudioSetup(out, "x");
  EXPECT_EQ(rows[1].deviceName, "Club \"Main\" & <Booth>");
  EXPECT_EQ(rows[1].hardwareId, "{a&b}");
}

TEST_F(AudioTest, WritingSetups) {
  const std::string text = Default();
  ReadAudioSetup(text, "config 1");
  ASSERT_EQ(state().AudioSetupRowList.size(), 1u);
  state().AudioSetupRowList[0].channels_changed = true;
  // Safety setups are never written; other capitals or no blank are ordinary names.
  EXPECT_EQ(WriteAudioConfigSetup(text, "config 1"), text);
  EXPECT_EQ(WriteAudioConfigSetup(text, "config 9"), text);
  // A name the block does not hold is added behind the last setup and filled from the current
  // rows, here the one read from "config 1".
  const std::string added = WriteAudioConfigSetup(text, "Kestrovan 2");
  const std::string line =
      "\t\t\t<audio soundcard=\"default\" leftChannel=\"1\" rightChannel=\"2\" source=\"master\" />\r\n";
  const std::string want = "\t\t<setup name=\"config 1\">\r\n" + line +
                           "\t\t</setup>\r\n\t\t<setup name=\"Kestrovan 2\">\r\n" + line +
                           "\t\t</setup>\r\n\t</audioConfig>";
  EXPECT_NE(added.find(want), std::string::npos);
  // The text may grow only by the new setup. Subtracting the old tail from the expected one gives
  // that setup's length, so a change elsewhere that alters the length is caught as well.
  EXPECT_EQ(added.size(),
            text.size() + want.size() -
                ("\t\t<setup name=\"config 1\">\r\n" + line + "\t\t</setup>\r\n\t</audioConfig>").size());
  EXPECT_NE(WriteAudioConfigSetup(text, "Config 1"), text);
  EXPECT_NE(WriteAudioConfigSetup(text, "config1"), text);
  // The two-TAB closing some files have is put right.
  const std::string two_tabs =
      ReplaceAll(text, "</setup>\r\n\t</audioConfig>", "</setup>\r\n\t\t</audioConfig>");
  EXPECT_NE(WriteAudioConfigSetup(two_tabs, "K").find("\t\t</setup>\r\n\t</audioConfig>"), std::string::npos);
  // No block, or a block without setups: no place for a new one.
  const std::string empty_block = Settings("a", {});
  // The list still holds a row, so the unchanged text is due to the missing setup and not to a
  // lack of rows.
  EXPECT_EQ(WriteAudioConfigSetup(empty_block, "K"), empty_block);
  EXPECT_EQ(WriteAudioConfigSetup("<settings>\r\n</settings>\r\n", "K"), "<settings>\r\n</settings>\r\n");
  // An existing setup emptied of rows.
  state().AudioSetupRowList.clear();
  // With no rows the audio lines go but the setup's opening and closing tags stay: writing an
  // empty list does not delete the setup.
  EXPECT_NE(WriteAudioConfigSetup(added, "Kestrovan 2")
                .find("<setup name=\"Kestrovan 2\">\r\n\t\t</setup>\r\n\t</audioConfig>"),
            std::string::npos);
}

// Sorting works on the shared list in place. Indexes 3, 1, 3, 0, -1 with tags a to e become -1, 0,
// 1, 3, 3, which reads "edbac"; "a" staying before "c" shows that equal indexes keep their order.
TEST_F(AudioTest, SortIsStableBySourceIndex) {
  auto& rows = state().AudioSetupRowList;
  for (auto [index, tag] :
       std::vector<std::pair<int32_t, std::string>>{{3, "a"}, {1, "b"}, {3, "c"}, {0, "d"}, {-1, "e"}}) {
    AudioSetupRow r;
    r.sourceIndex = index;
    r.source = tag;
    rows.push_back(r);
  }
  SortAudioDeviceList();
  std::string order;
  for (const auto& r : rows) order += r.source;
  EXPECT_EQ(order, "edbac");
}

TEST_F(AudioTest, CurrentSetup) {
  std::string text = Default();
  EXPECT_EQ(GetCurrentAudioConfig(text), "config 1");
  text = SetCurrentAudioConfig(text, "Kestrovan 1");
  EXPECT_EQ(GetCurrentAudioConfig(text), "Kestrovan 1");
  // Setting the old name again must restore the template exactly, so nothing but the attribute's
  // value may change.
  EXPECT_EQ(SetCurrentAudioConfig(text, "config 1"), Default());
  // An empty current value can be filled in; it is not taken for a missing attribute.
  EXPECT_EQ(GetCurrentAudioConfig(SetCurrentAudioConfig(Settings("", {{"a", {}}}), "a")), "a");
  // Without an audioConfig block the text comes back as it was.
  EXPECT_EQ(SetCurrentAudioConfig("<settings />", "a"), "<settings />");
}

TEST_F(AudioTest, ExistenceTests) {
  // This setup stands behind the closing settings tag, outside the audio block, to separate the
  // two existence tests: AudioSetupExists looks through the whole text, AudioConfigSetupExists
  // only inside the block.
  const std::string outside = "\t<setup name=\"Loose\">\r\n\t</setup>\r\n";
  const std::string text = Settings("Kestrovan 10", {{"Kestrovan 10", {}}, {"config 1", {}}}) + outside;
  // The name is the beginning of "Kestrovan 10", so a match must reach the closing quote.
  EXPECT_EQ(AudioSetupExists(text, "Kestrovan 1"), 0);
  EXPECT_EQ(AudioConfigSetupExists(text, "Kestrovan 1"), 0);
  EXPECT_EQ(AudioConfigSetupExists(text, "Kestrovan 10"), 1);
  EXPECT_EQ(AudioConfigSetupExists(text, "config 1"), 1);
  EXPECT_EQ(AudioConfigSetupExists(text, "kestrovan 10"), 0);
  EXPECT_EQ(AudioSetupExists(text, "Loose"), 1);
  EXPECT_EQ(AudioConfigSetupExists(text, "Loose"), 0);
  // An empty name asks the reverse question: 1 for a block without setups, 0 for a block that has
  // one.
  EXPECT_EQ(AudioConfigSetupExists(Settings("a", {}), ""), 1);
  EXPECT_EQ(AudioConfigSetupExists(Default(), ""), 0);
  // A setup marker with no tag end after it ends the test.
  EXPECT_EQ(AudioConfigSetupExists("<audioConfig current=\"a\"><setup name=\"a</audioConfig>", "b"), 0);
}

TEST_F(AudioTest, NextSetupNumber) {
  // The result is the highest number plus one, not the first gap: 1 and 3 give 4. Digits count up
  // to the first other character, so "2b" gives 3. Without a usable number the result is 0, and a
  // number too large for int32_t ends at 2147483647 instead of wrapping.
  const std::pair<std::vector<std::string>, int32_t> cases[] = {
      {{"config 1"}, 0},     {{"Kestrovan 1", "Kestrovan 3"}, 4},
      {{"Kestrovan 2b"}, 3}, {{"Kestrovan x"}, 0},
      {{"kestrovan 5"}, 0},  {{"Kestrovan 99999999999"}, 2147483647},
  };
  for (const auto& [names, want] : cases) {
    std::vector<std::pair<std::string, std::vector<std::string>>> setups;
    for (const auto& n : names) setups.push_back({n, {}});
    EXPECT_EQ(NextSetupNumber(Settings("a", setups)), want) << names[0];
  }
  EXPECT_EQ(NextSetupNumber(Settings("a", {}) + "<setup name=\"Kestrovan 7\">"), 0) << "outside the block";
}

TEST_F(AudioTest, DeletingSetups) {
  const std::string line =
      R"~(<audio soundcard="default" leftChannel="1" rightChannel="2" source="master" />)~";
  // One name begins the other, so deleting "Kestrovan 1" by a loose match would hit "Kestrovan
  // 10".
  const std::string text = Settings("Kestrovan 10", {{"Kestrovan 1", {line}}, {"Kestrovan 10", {line}}});
  // The expected text is built without the setup, so its TABs and line ends must go with it and
  // leave no blank line.
  EXPECT_EQ(DeleteAudioConfigSetup(text, "Kestrovan 1"),
            Settings("Kestrovan 10", {{"Kestrovan 10", {line}}}));
  const std::string gone = DeleteAudioConfigSetup(Default(), "config 1");
  EXPECT_EQ(gone.find("<setup name=\"config 1\">"), std::string::npos);
  EXPECT_EQ(
      gone.size(),
      Default().size() - ("\t\t<setup name=\"config 1\">\r\n\t\t\t" + line + "\r\n\t\t</setup>\r\n").size());
  // Deleting leaves the current attribute alone, so it can name a setup that is gone; choosing
  // another is left to the caller.
  EXPECT_EQ(GetCurrentAudioConfig(gone), "config 1");
  const std::string bare =
      "<audioConfig current=\"a\">\r\n\t\t<setup name=\"a\"></setup>\r\n\t</audioConfig>";
  // A setup that opens and closes on one line is not removed, and the text is returned whole.
  EXPECT_EQ(DeleteAudioConfigSetup(bare, "a"), bare);
  EXPECT_EQ(DeleteAudioConfigSetup(text, "nobody"), text);
}

}  // namespace
}  // namespace vc::audio
