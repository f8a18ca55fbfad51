/*
 * Checks the built-in command table and the texts made from it. The suite BuiltInTable builds the
 * table once and only reads it: the numbering, the device and mapper lines, the shape of the
 * scripts, the counts per column and chosen rows. The CommandTable tests change the shared table,
 * through globals, small tables or new templates, so each builds what it needs before it looks.
 * Records, device lines and mapper lines stand in the same order, which lets one index serve for
 * all three.
 */
#include "link/commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/globals.h"

namespace vc::link {
namespace {

// Splits at CR LF and drops the line ends; an empty text gives no lines. A last line without CR LF
// is reported and left out.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    // A failed EXPECT does not leave the loop. Without this exit pos would become npos + 2, which
    // wraps to 1, and the loop could go on without end.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Counts without overlap, since the search goes on behind each hit: "%%%%" holds "%%" twice, not
// three times. The text searched for must not be empty, or the search would stay in one place for
// ever.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
    ++n;
  return n;
}

class BuiltInTable : public ::testing::Test {
 protected:
  // Runs once for the suite, which is enough because its tests do not change the table.
  static void SetUpTestSuite() { ASSERT_TRUE(SetupCommandData()); }
};

// The last two bytes of a header number the commands in steps of 128, as a MIDI data byte has
// seven bits. The position is (first byte - 0x11) * 128 + second byte: 117F is 127, 1200 is 128,
// and 1327 is 2 * 128 + 39 = 295.
TEST_F(BuiltInTable, NumbersEveryCommandInOrder) {
  std::vector<CommandRecord> list = CommandList();
  ASSERT_EQ(list.size(), 295u);
  struct Row {
    std::size_t position;  // 1-based
    const char* name;
    const char* sysex;
  };
  const Row rows[] = {
      {1, "@SelectedDeck@", "F0213F001101"},      {127, "@fx224SliderName@", "F0213F00117F"},
      {128, "@fx225SliderName@", "F0213F001200"}, {255, "@RightKeylock@", "F0213F00127F"},
      {256, "@SamplerVolume@", "F0213F001300"},   {295, "harmonickeymode", "F0213F001327"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(list[r.position - 1].name, r.name) << r.position;
    EXPECT_EQ(list[r.position - 1].sysexId, r.sysex) << r.position;
  }
  std::set<std::string> headers, names;
  const std::regex form("F0213F001[123][0-7][0-9A-F]");
  for (const auto& c : list) {
    EXPECT_TRUE(std::regex_match(c.sysexId, form)) << c.sysexId;
    EXPECT_TRUE(headers.insert(c.sysexId).second) << c.sysexId;
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_NE(c.sysexId, "F0213F001100");
    EXPECT_EQ(FindCommandBySysex(c.sysexId), FindCommandByName(c.name));
  }
  // 0x80 does not fit into seven bits, so this header belongs to no command.
  EXPECT_EQ(FindCommandBySysex("F0213F001180"), -1);
}

// Line i of both texts must describe command i of the list. The display name ties a mapper line to
// its device line, so the two names are compared too.
TEST_F(BuiltInTable, DeviceAndMapperLinesAreWellFormed) {
  std::vector<CommandRecord> list = CommandList();
  std::vector<std::string> device = Lines(DeviceCommandText()), mapper = Lines(MapperCommandText());
  ASSERT_EQ(device.size(), list.size());
  ASSERT_EQ(mapper.size(), list.size());
  // Captures the header, the filler, the size and the name. The header's 12 hex digits are six
  // bytes, so the text begins at offset 6.
  const std::regex device_form(
      "\t<text sysex=\"(F0213F00[0-9A-F]{4})((?:20)*)F7\" offset=\"6\" size=\"([0-9]+)\" encoding=\"ascii\" "
      "name=\"SPEECH([^\"@]+)\" scroll=\"no\"/>");
  const std::regex mapper_form("\t<map value=\"SPEECH([^\"@]+)\" action=\"([^\"<>]*)\" />");
  std::set<std::string> displays;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const CommandRecord& c = list[i];
    std::smatch m;
    ASSERT_TRUE(std::regex_match(device[i], m, device_form)) << device[i];
    EXPECT_EQ(m[1].str(), c.sysexId);
    // One filler byte is written as "20", two characters, so size 5 needs ten of them.
    EXPECT_EQ(m[2].length(), 2 * std::stoi(c.size)) << c.name;
    EXPECT_EQ(m[3].str(), c.size);
    std::string display = "SPEECH" + m[4].str();
    // Names are compared without their at signs, so "@x@" and "x" would clash here although the
    // table holds them apart.
    EXPECT_TRUE(displays.insert(display).second) << display;
    std::string bare = c.name;
    std::erase(bare, '@');
    EXPECT_EQ(m[4].str(), bare);

    ASSERT_TRUE(std::regex_match(mapper[i], m, mapper_form)) << mapper[i];
    EXPECT_EQ("SPEECH" + m[1].str(), display);
    EXPECT_EQ(m[2].str(), c.script);
  }
  EXPECT_EQ(*displays.begin(), "SPEECHAudioCrossfade");
}

// The actions are VirtualDJ script inside an XML attribute: a double quote only as the entity,
// quotes and backticks paired, every answer given through get_text.
TEST_F(BuiltInTable, EveryActionHasTheShapeOfAScript) {
  for (const CommandRecord& c : CommandList()) {
    const std::string& s = c.script;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.find('"'), std::string::npos);
    EXPECT_EQ(s.find('<'), std::string::npos);
    // Equal counts mean that each "&" opens a &quot; entity; another entity or a bare "&" would
    // raise only the first count.
    EXPECT_EQ(Count(s, "&"), Count(s, "&quot;"));
    EXPECT_EQ(Count(s, "&quot;") % 2, 0u);
    EXPECT_EQ(Count(s, "`") % 2, 0u);
    EXPECT_EQ(Count(s, "'") % 2, 0u);
    EXPECT_EQ(Count(s, "%%") % 2, 0u);
    EXPECT_GE(Count(s, "get_text &quot;"), 1u);
    // A backtick verb stands inside the quoted text of get_text.
    bool in_quote = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s.compare(i, 6, "&quot;") == 0) {
        in_quote = !in_quote;
        // Together with the loop's own step this passes the six characters of the entity.
        i += 5;
      } else if (s[i] == '`') {
        EXPECT_TRUE(in_quote) << "backtick outside quotes at " << i;
      }
    }
    EXPECT_FALSE(in_quote);
    // Each "?" test has an answer after it: at least as many get_text/Nothing as tests + 1.
    std::size_t tests = Count(s, " ? ");
    EXPECT_GE(Count(s, "get_text") + Count(s, "Nothing"), tests) << s;
    // Deck 3 and 4 commands answer only while four decks are shown.
    static const std::regex deck34("@(?:fx[34][0-9]|.*(?:Three|Four)|PFL[34]|PPN(?:ns)?[34]).*@");
    // The digit right after fx is the deck, so "@fx31@" matches and "@fx13@", deck 1, does not.
    // The whole name has to match, at signs included.
    if (std::regex_match(c.name, deck34)) {
      // With position 0, rfind tests the beginning only: the script must open with the check for
      // four decks.
      EXPECT_EQ(s.rfind("get_decks 4 ? ", 0), 0u) << s;
    }
    EXPECT_NE(c.template_.find("@@"), std::string::npos);
    if (!c.linkedName.empty()) {
      EXPECT_GE(FindCommandByName(c.linkedName), 0) << c.linkedName;
    }
  }
}

// Tallies the columns over the 295 commands. The counts of each map add up to 295, so moving one
// command to another value changes two numbers, and two more in the combined map if it is a type
// or group.
TEST_F(BuiltInTable, ColumnValuesOccurAsOftenAsTheTableSays) {
  std::map<std::string, int> types, groups, sizes, initial, timing, type_group;
  int linked = 0, templates_value_only = 0;
  for (const CommandRecord& c : CommandList()) {
    ++types[c.dataType];
    ++groups[c.group];
    ++sizes[c.size];
    ++initial[c.initialValue];
    ++timing[c.timing.empty() ? "" : (c.timing == "50" ? "50" : c.timing)];
    // The key joins the two columns, so "/" stands for commands with neither. The parts must agree
    // with the single maps: DataType_Level has 75 + 13 + 1 = 89.
    ++type_group[c.dataType + "/" + c.group];
    if (!c.linkedName.empty()) ++linked;
    if (c.template_ == "@@") ++templates_value_only;
  }
  EXPECT_EQ(types, (std::map<std::string, int>{{"", 147},
                                               {"DataType_Level", 89},
                                               {"DataType_Switch", 31},
                                               {"DataType_MinusPlusCenter", 13},
                                               {"DataType_VDJScriptVarible", 7},
                                               {"DataType_Key", 4},
                                               {"DataType_LeftRight", 4}}));
  // Letter case counts in the keys: AutoEq with 9 and AutoEQ with 4 are separate groups.
  EXPECT_EQ(groups, (std::map<std::string, int>{{"", 102},
                                                {"AutoParam", 83},
                                                {"AutoChange", 64},
                                                {"AutoVolume", 13},
                                                {"AutoEq", 9},
                                                {"AutoBPM", 8},
                                                {"AutoEQ", 4},
                                                {"AutoCrossfade", 4},
                                                {"WarningNotifications", 4},
                                                {"AutoLoops", 4}}));
  EXPECT_EQ(type_group, (std::map<std::string, int>{{"DataType_Level/AutoParam", 75},
                                                    {"DataType_Level/AutoVolume", 13},
                                                    {"DataType_Level/AutoChange", 1},
                                                    {"DataType_Switch/AutoChange", 30},
                                                    {"DataType_Switch/", 1},
                                                    {"DataType_MinusPlusCenter/AutoEq", 9},
                                                    {"DataType_MinusPlusCenter/AutoEQ", 4},
                                                    {"DataType_Key/AutoBPM", 4},
                                                    {"DataType_LeftRight/AutoCrossfade", 4},
                                                    {"DataType_VDJScriptVarible/", 7},
                                                    {"/", 94},
                                                    {"/AutoChange", 33},
                                                    {"/AutoParam", 8},
                                                    {"/AutoBPM", 4},
                                                    {"/AutoLoops", 4},
                                                    {"/WarningNotifications", 4}}));
  EXPECT_EQ(sizes, (std::map<std::string, int>{{"5", 166},
                                               {"20", 96},
                                               {"10", 9},
                                               {"30", 9},
                                               {"150", 4},
                                               {"100", 4},
                                               {"15", 3},
                                               {"14", 1},
                                               {"200", 1},
                                               {"50", 1},
                                               {"40", 1}}));
  EXPECT_EQ(initial, (std::map<std::string, int>{{"", 282}, {"DONTSPEAK", 13}}));
  EXPECT_EQ(timing, (std::map<std::string, int>{{"", 263}, {"P500", 15}, {"50", 13}, {"X500", 4}}));
  EXPECT_EQ(linked, 96);
  // The other 295 - 170 = 125 templates have words around the value; these are the ones a built-in
  // translation must have entries for.
  EXPECT_EQ(templates_value_only, 170);
}

// Each row holds name, data type, group, template, linked name, size, script, initial value and
// timing, in the order in which got is built below; both must change together.
TEST_F(BuiltInTable, TellingCommandsAreStoredAsGiven) {
  const std::vector<std::vector<std::string>> rows = {
      {"@SelectedDeck@", "", "", "Selected Deck @@", "", "5", "get_text &quot;`get_deck`&quot;", "", ""},
      {"@TotalDecks@", "", "AutoChange", "@@ deck Mode selected.", "", "5",
       "get_text &quot;`get_decks`&quot;", "", ""},
      {"@ConnectedControllers@", "", "", "@@ Controller Cennected.", "", "200",
       "var $swdeckselect 0 ? get_text &quot;`get_controller_name`&quot; : get_text &quot;&quot;", "", ""},
      {"@DeckOneKey@", "DataType_Key", "AutoBPM", "Key is @@", "", "5",
       "Deck 1 Loaded ? var $harmonickeymode 0 ? get_text &quot;`deck 1 get_key`&quot; : get_text "
       "&quot;`deck 1 "
       "get_harmonic`&quot; : get_text &quot;&quot;",
       "", ""},
      {"@DeckOneBpm@", "", "AutoBPM", "Deck 1 BPM @@, ", "@DeckOneKey@", "10",
       "get_text &quot;`deck 1 get_bpm`&quot;", "", ""},
      {"@DeckThreeGain@", "DataType_Level", "AutoVolume", "Deck 3 Gain @@", "", "5",
       "get_decks 4 ? get_text &quot;`deck 3 gain`&quot; : Nothing", "", ""},
      {"@AudioCrossfade@", "DataType_LeftRight", "AutoCrossfade", "Audio Crossfade @@", "", "5",
       "get_text &quot;`crossfader`&quot;", "", ""},
      {"@PFL1@", "DataType_Switch", "AutoChange", "Deck 1 Headphone PFL @@", "", "5",
       "get_text &quot;`deck 1 pfl`&quot;", "", "X500"},
      {"@fx11sliders@", "", "", "Has @@ parameter sliders", "", "5",
       "get_text &quot;`deck 1 get_effect_slider_count 1`&quot;", "", ""},
      {"@fx11@", "", "AutoChange", "Deck 1 Slot 1 @@", "@fx11sliders@", "20",
       "get_text &quot;`deck 1 get_effect_name 1`&quot;", "", "P500"},
      {"@fx213SliderName@", "", "", "@@", "", "20",
       "get_text &quot;`deck 2 get_effect_slider_name 1 3`&quot;", "", ""},
      {"@fx213SliderValue@", "DataType_Level", "AutoParam", "@@", "@fx213SliderName@", "5",
       "get_text &quot;`deck 2 effect_slider 1 3`&quot;", "", "50"},
      {"@LeftEQHigh@", "DataType_MinusPlusCenter", "AutoEq", "Left High EQ @@", "", "5",
       "get_text &quot;`deck 1 eq_high`&quot;", "", ""},
      {"@FilterLevelOne@", "DataType_MinusPlusCenter", "AutoEQ", "@@", "", "5",
       "get_text &quot;`deck 1 filter`&quot;", "", ""},
      {"@FilterThree@", "DataType_Switch", "AutoChange", "Deck 3 Filter @@", "", "5",
       "get_decks 4 ? get_deck 3 ? get_text &quot;`deck 3 filter_activate`&quot; : Nothing", "", ""},
      {"@DeckOneRemaingWarning@", "", "WarningNotifications", "Deck 1 Has Less Than @@ Remaining", "", "14",
       "deck 1 play ? deck 1 songpos_remain 30000ms ? get_text &quot;30 Seconds&quot; : deck 1 "
       "songpos_remain 60000ms "
       "? get_text &quot;1 Minute&quot; : get_text &quot; &quot; : get_text &quot; &quot;",
       "", ""},
      {"@DeckOneLoop@", "", "AutoLoops", "@@", "", "30",
       "Deck 1 Loaded ? Deck 1 loop ? get_text &quot; %%LoopingDeckOne%%, `deck 1 get_loop` "
       "%%LoopBeats%%.&quot; : "
       "get_text &quot;%%DeckOneLoopOff%%&quot;",
       "", ""},
      {"@DeckOnePadPageName@", "", "AutoChange", "Deck 1 @@.", "", "30",
       "get_text &quot;`deck 1 pad_page`&quot;", "DONTSPEAK", ""},
      {"@SamplerBank@", "", "AutoChange", "Sampler Bank @@", "@SampleCount@", "30",
       "get_text &quot;`get_sampler_bank`&quot;", "", ""},
      {"@PitchRange@", "DataType_Level", "AutoChange", "Pitch Range @@", "", "10",
       "get_text &quot;`pitch_range`&quot;", "", ""},
      {"swdeckselect", "DataType_VDJScriptVarible", "", "@@", "", "5",
       "var $swdeckselect 0 ? get_text &quot;0&quot; : get_text &quot;1&quot;", "", ""},
      {"numrowmode", "DataType_VDJScriptVarible", "", "@@", "", "5",
       "var $numrowmode 1 ? get_text &quot;1&quot; : var $numrowmode 2 ? get_text &quot;2&quot; : var "
       "$numrowmode 3 ? "
       "get_text &quot;3&quot; : var $numrowmode 4 ? get_text &quot;4&quot; : var $numrowmode 5 ? get_text "
       "&quot;5&quot; : get_text &quot;0&quot;",
       "", ""},
  };
  for (const auto& r : rows) {
    int i = FindCommandByName(r[0]);
    ASSERT_GE(i, 0) << r[0];
    CommandRecord c = *CommandAt(i);
    std::vector<std::string> got = {c.name, c.dataType, c.group,        c.template_, c.linkedName,
                                    c.size, c.script,   c.initialValue, c.timing};
    EXPECT_EQ(got, r);
  }
  // The pad and sample name chains end as the keyboard map expects.
  std::string ppn3 = CommandAt(FindCommandByName("@PPN3@"))->script;
  // The compared number is the deck followed by the pad: 31 stands for deck 3, pad 1, and 316
  // below for deck 3, pad 16. An rfind result of 0 means that the script starts with this text.
  EXPECT_EQ(
      ppn3.rfind("get_decks 4 ? var $KestrovanPadPageName 31 ? get_text &quot;`deck 3 pad 1`&quot; : ", 0),
      0u);
  EXPECT_NE(ppn3.find("var $KestrovanPadPageName 316 ? get_text &quot;`deck 3 pad 16`&quot; : "),
            std::string::npos);
  std::string ns1 = CommandAt(FindCommandByName("@PPNns1@"))->script;
  EXPECT_EQ(ns1.rfind("var $KestrovanPadPageNamens 511 ? get_text &quot;`deck 1 padshift 1`&quot; : ", 0),
            0u);
  std::string spn = CommandAt(FindCommandByName("@SPN@"))->script;
  EXPECT_NE(
      spn.find(
          "var $KestrovanSamplePadName 32 ? get_text &quot;Sample Slot 32: `get_sample_name 32`&quot; : "),
      std::string::npos);
  for (const std::string& s : {ppn3, ns1, spn}) {
    // Both answers of the last test in the chain are DONTSPEAK, so a number that fits no pad still
    // gives a value.
    const std::string end = "get_text &quot;DONTSPEAK&quot; 40ms : get_text &quot;DONTSPEAK&quot; 40ms";
    EXPECT_NE(s.find(end), std::string::npos);
  }
}

// Needs the golden file to hold four lines, each with CR LF: first and last device line, then
// first and last mapper line.
TEST_F(BuiltInTable, FirstAndLastLinesMatchTheGoldenFile) {
  // Binary mode keeps CR LF as it is on Windows too, where text mode would turn it into LF.
  std::ifstream in(VC_SOURCE_DIR "/tests/link/golden/first_last_lines.txt", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream golden;
  golden << in.rdbuf();
  std::vector<std::string> device = Lines(DeviceCommandText()), mapper = Lines(MapperCommandText());
  std::string got =
      device.front() + "\r\n" + device.back() + "\r\n" + mapper.front() + "\r\n" + mapper.back() + "\r\n";
  EXPECT_EQ(got, golden.str());
}

// The globals are set before SetupCommandData, because that call gives the commands their first
// values. swdeckselect and micmode take over the global, harmonickeymode does not, and numrowmode
// shows "0" after the reset.
TEST(CommandTable, InitialValuesAndMirrors) {
  core::ResetGlobals();
  core::G().swdeckselect.Set("1");
  core::G().micmode.Set("2");
  core::G().harmonickeymode.Set("1");  // not mirrored: starts empty
  ASSERT_TRUE(SetupCommandData());
  struct Row {
    const char* name;
    const char* value;
  };
  for (const Row& r : {Row{"@DeckOnePadPageName@", "DONTSPEAK"}, Row{"@SPN@", "DONTSPEAK"},
                       Row{"@SelectedDeck@", ""}, Row{"swdeckselect", "1"}, Row{"micmode", "2"},
                       Row{"numrowmode", "0"}, Row{"harmonickeymode", ""}, Row{"altnavmode", ""}})
    EXPECT_EQ(CommandValue(FindCommandByName(r.name)), r.value) << r.name;
  // A plain TEST has no tear-down, so the globals changed above are put back here.
  core::ResetGlobals();
}

// Builds a table text with the given number of commands between a note line and the end mark.
// Fields are split by tabs: after the script come the empty initial value, the empty timing and
// then tenth. The command behind the end mark is there to prove that reading stops.
std::string Table(int commands, const std::string& tenth = "") {
  std::string t = "# note line\n";
  for (int i = 0; i < commands; ++i)
    t +=
        "@C" + std::to_string(i) + "@\t\t\tC @@\t\t5\tget_text &quot;`get_deck`&quot;\t\t\t" + tenth + "\r\n";
  return t + "***end***\n@After@\t\t\t@@\t\t5\tx\t\t\n";
}

// The result tells whether the table is large enough, not whether commands were read: ten commands
// are loaded and counted, yet the answer is false, and with eleven it is true.
TEST(CommandTable, SmallTablesAndTheirResult) {
  EXPECT_FALSE(SetupCommandDataFrom("***end***\n"));
  EXPECT_EQ(CommandCount(), 0u);
  EXPECT_EQ(DeviceCommandText(), "");
  EXPECT_EQ(MapperCommandText(), "");
  EXPECT_FALSE(SetupCommandDataFrom(Table(10)));
  EXPECT_EQ(CommandCount(), 10u);
  EXPECT_TRUE(SetupCommandDataFrom(Table(11)));
  // A tenth field is ignored, and the commands after the end mark are never read.
  EXPECT_TRUE(SetupCommandDataFrom(Table(11, "ignored")));
  EXPECT_EQ(CommandCount(), 11u);
  EXPECT_EQ(CommandAt(10)->timing, "");
  EXPECT_EQ(CommandAt(10)->script, "get_text &quot;`get_deck`&quot;");
  EXPECT_EQ(FindCommandByName("@After@"), -1);
  // Position 11 is 0B in hexadecimal; the pair before it stays at 11 for positions up to 127.
  EXPECT_EQ(CommandAt(10)->sysexId, "F0213F00110B");
}

TEST(CommandTable, TemplatesAndValuesChangeOnlyThroughTheirCalls) {
  ASSERT_TRUE(SetupCommandData());
  int deck = FindCommandByName("@SelectedDeck@");
  std::vector<std::string> texts;
  // SetCommandTemplates takes one text per command, so the current templates are copied and only
  // one is altered.
  for (std::size_t i = 0; i < CommandCount(); ++i) texts.push_back(CommandTemplate(i));
  texts[deck] = "Plato @@";
  SetCommandTemplates({"a list of one"});  // not one per command: ignored
  EXPECT_EQ(CommandTemplate(deck), "Selected Deck @@");
  SetCommandTemplates(texts);
  SetCommandValue(deck, "2");
  EXPECT_EQ(CommandTemplate(deck), "Plato @@");
  // The English template is kept beside the one in use, so it does not follow the change.
  EXPECT_EQ(EnglishCommandTemplate(deck), "Selected Deck @@");
  EXPECT_EQ(CommandValue(deck), "2");
  EXPECT_EQ(CommandValue(100000), "");
  SetCommandValue(100000, "x");  // ignored
  EXPECT_FALSE(CommandAt(100000).has_value());
  ASSERT_TRUE(SetupCommandData());
  EXPECT_EQ(CommandTemplate(deck), "Selected Deck @@");
}

}  // namespace
}  // namespace vc::link
