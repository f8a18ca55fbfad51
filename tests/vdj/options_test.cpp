// The options editor, its value picker and the options table, over the headless ui.
#include "vdj/options.h"

#include <libxml/parser.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <clocale>
#include <csignal>
#include <map>
#include <set>

#include "core/globals.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "ui/window.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::vdj {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using testing::ReadAll;
using testing::WriteAll;

// Compares whole texts, so a sentence contained in a longer one does not count as said. Tests use
// this to tell the plain no-changes text from the out-of-range text that ends in the same words.
bool Said(const std::string& text) {
  for (const auto& t : platform::synth::SpokenTexts())
    if (t == text) return true;
  return false;
}

int TimesSaid(const std::string& text) {
  int n = 0;
  for (const auto& t : platform::synth::SpokenTexts()) n += t == text;
  return n;
}

// Serves to show whether settings.xml was replaced: a new number means a new file even if the text
// is the same. A missing file gives 0, so two readings of a missing file compare equal.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out;
  // The pieces are copied into strings so that the result does not depend on the text passed in,
  // which may be a temporary.
  for (std::string_view line : lang::SplitLines(text)) out.emplace_back(line);
  return out;
}

// The lines that differ between two texts of the same line count, line ends ignored.
std::vector<std::string> ChangedLines(std::string_view before, std::string_view after) {
  const auto a = Lines(before), b = Lines(after);
  EXPECT_EQ(a.size(), b.size());
  std::vector<std::string> changed;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) changed.push_back(b[i]);
  return changed;
}

bool WellFormed(const std::string& xml) {
  // The parser gives a null document for text that is not well-formed, and freeing null is
  // allowed. Its own error output is switched off because only the yes or no matters.
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "settings.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const bool ok = doc != nullptr;
  xmlFreeDoc(doc);
  return ok;
}

// ---- the table ----

TEST(OptionsTable, HoldsTheRecordsInOrderWithTheirKinds) {
  const auto& records = VDJOptionsTable().Records();
  ASSERT_EQ(records.size(), 172u);
  EXPECT_EQ(records.front().name, "autoBPMMatch");
  EXPECT_EQ(records[170].name, "talkoverLevel");
  EXPECT_EQ(records[171].name, "talkoverTime");
  std::map<std::string, int> kinds;
  std::set<std::string> names;
  for (const auto& r : records) {
    EXPECT_TRUE(names.insert(r.name).second) << "twice: " << r.name;
    ASSERT_FALSE(r.texts.empty()) << r.name;
    // The first text decides the kind: one of the five kind words, or else the first entry of a
    // list of allowed values. Only kind words are counted, so kinds.count(first) below tells a
    // kind word from a plain value.
    const std::string& first = r.texts.front();
    if (first == "PERCENT" || first == "NUMERIC" || first == "STRING" || first == "PATH" ||
        first == "KESTROVAN")
      ++kinds[first];
    if (first == "NUMERIC") {
      // A numeric record carries one more text of digits after its kind word; the other kinds
      // stand alone. An empty second text would pass the digit test, and is caught by the loop
      // over the texts.
      ASSERT_EQ(r.texts.size(), 2u) << r.name;
      EXPECT_EQ(r.texts[1].find_first_not_of("0123456789"), std::string::npos) << r.name;
    } else if (kinds.count(first)) {
      EXPECT_EQ(r.texts.size(), 1u) << r.name;
    }
    for (const auto& t : r.texts) {
      EXPECT_FALSE(t.empty()) << r.name;
      // A kind word in other case would be offered as a value.
      EXPECT_FALSE(core::EqualsNoCase(t, "percent") && t != "PERCENT") << r.name;
      EXPECT_FALSE(core::EqualsNoCase(t, "numeric") && t != "NUMERIC") << r.name;
    }
  }
  // 18 + 8 + 1 + 2 = 29 records have a kind word, which leaves 143 of the 172 with lists of
  // values. PATH is absent from the expected map, so a single record of that kind would fail the
  // comparison.
  EXPECT_EQ(kinds,
            (std::map<std::string, int>{{"PERCENT", 18}, {"NUMERIC", 8}, {"STRING", 1}, {"KESTROVAN", 2}}));
  // The spelling stays as it always was (settings.xml spells it timecodeNeedleDropSync).
  EXPECT_NE(VDJOptionsTable().Find("tiemcodeNeedleDropSync"), nullptr);
  const auto* quality = VDJOptionsTable().Find("scratchFilterQuality");
  ASSERT_NE(quality, nullptr);
  ASSERT_EQ(quality->texts.size(), 30u);
  EXPECT_EQ(quality->texts.back(), "30");
  const auto* resolution = VDJOptionsTable().Find("recordVideoResolution");
  ASSERT_NE(resolution, nullptr);
  EXPECT_EQ(resolution->texts.front(), "852x480 (widescreen)");
  EXPECT_EQ(VDJOptionsTable().Find("smartPlay")->texts[2], "no (deck 1), yes (deck 2)");
}

// ---- PercentToFraction ----

TEST(PercentToFraction, WritesTwoDecimalsWithAPoint) {
  // The leading whole number counts and the rest is cut: 50.9 becomes 0.50. Text without a number
  // counts as 0, and values outside 0 to 100 give -1. The two ends are written with one decimal,
  // 0.0 and 1.0, unlike the 0.00 and 1.00 the picker returns.
  const std::pair<const char*, const char*> cases[] = {
      {"100", "1.0"}, {"0", "0.0"}, {"7", "0.07"},  {" 50", "0.50"}, {"50.9", "0.50"}, {"", "0.0"},
      {"101", "-1"},  {"-1", "-1"}, {"29", "0.29"}, {"99", "0.99"},  {"1", "0.01"},    {"abc", "0.0"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(PercentToFraction(in), out) << in;
  // A locale with a decimal comma changes nothing.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // Runs only where one of these locales is installed. The former locale was copied into a string
  // beforehand, since the pointer from setlocale may be invalid after a later call, and it is put
  // back because the locale belongs to the whole process.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
    EXPECT_EQ(PercentToFraction("30"), "0.30");
    std::setlocale(LC_ALL, before.c_str());
  }
}

// ---- the picker ----

class Picker : public testing::VdjTest {
 protected:
  ValuePick Pick(const std::string& name, const std::string& current, const std::string& script = "") {
    std::string error;
    EXPECT_TRUE(hl::LoadScriptText(script, &error)) << error;
    return OpenSettingsValueSelectionPanel(name, current, 0);
  }
  const hl::BoxRecord* LastBox() { return hl::Boxes().empty() ? nullptr : &hl::Boxes().back(); }
};

// The answer tells three things apart: a null pointer dismisses the box, an empty string is
// confirmed as typed, and other text is the new value. For the number kinds a dismissed box gives
// an empty value without out_of_range, an empty text gives an empty value with it.
struct TypedCase {
  const char* name;
  const char* current;
  const char* answer;  // nullptr: the box is dismissed
  const char* value;
  bool out_of_range;
};

TEST_F(Picker, TypedValuesAreCheckedByKind) {
  // 30 typed over 0.50 is returned as 0.30. Typing 50 over 0.5 is no change, so the stored
  // spelling 0.5 comes back and not 0.50. For the numeric kind the leading digits count: 12abc
  // gives 12, 999999 is the last value accepted and 1000000 is out of range.
  const TypedCase cases[] = {
      {"headphonesGain", "0.50", "30", "0.30", false},
      {"headphonesGain", "0.50", "100", "1.00", false},
      {"headphonesGain", "0.50", "0", "0.00", false},
      {"headphonesGain", "0.50", "50", "0.50", false},  // the same value: kept as written
      {"headphonesGain", "0.5", "50", "0.5", false},
      {"headphonesGain", "0.50", "150", "", true},
      {"headphonesGain", "0.50", "101", "", true},
      {"headphonesGain", "0.50", "-5", "", true},
      {"headphonesGain", "0.50", "abc", "", true},
      {"headphonesGain", "0.50", "", "", true},
      {"headphonesGain", "0.50", nullptr, "", false},
      {"headphonesGain", "Not Set", "0", "0.00", false},
      {"equalizerLowFrequency", "200", "999999", "999999", false},
      {"equalizerLowFrequency", "200", "12abc", "12", false},
      {"equalizerLowFrequency", "200", "1000000", "", true},
      {"equalizerLowFrequency", "200", "-1", "", true},
      {"equalizerLowFrequency", "200", "", "", true},
      {"equalizerLowFrequency", "200", nullptr, "", false},
      {"broadcastDirectName", "Not Set", "A & B <x>", "A & B <x>", false},
      {"broadcastDirectName", "old", nullptr, "", false},
      {"talkoverTime", "400", "10000", "10000", false},
      {"talkoverTime", "400", "10001", "", true},
  };
  for (const auto& c : cases) {
    hl::Reset();
    if (c.answer)
      hl::QueueTextAnswer(c.answer);
    else
      hl::QueueAnswer(ui::Answer::Cancel);
    const ValuePick pick = Pick(c.name, c.current);
    const std::string label =
        std::string(c.name) + " " + c.current + " <- " + (c.answer ? c.answer : "(dismissed)");
    EXPECT_EQ(pick.value, c.value) << label;
    EXPECT_EQ(pick.out_of_range, c.out_of_range) << label;
    EXPECT_FALSE(pick.interrupted) << label;
    ASSERT_EQ(hl::Boxes().size(), 1u) << label;
    EXPECT_FALSE(ui::IsWindow(566)) << label;
  }
}

TEST_F(Picker, BoxesAskWithTheirPromptsAndPresets) {
  // The preset is the stored fraction turned into a percentage: 0.3 shows 30, Not Set shows 0, and
  // 1.5, being above 1, shows -1. The other kinds preset the current text as it is.
  hl::QueueAnswer(ui::Answer::Cancel);
  Pick("headphonesGain", "Not Set");
  EXPECT_EQ(LastBox()->text, "Please Enter a Value Between 0 and 100.");
  EXPECT_EQ(LastBox()->preset, "0");
  hl::QueueAnswer(ui::Answer::Cancel);
  Pick("headphonesGain", "1.5");
  EXPECT_EQ(LastBox()->preset, "-1");
  hl::QueueAnswer(ui::Answer::Cancel);
  Pick("headphonesGain", "0.3");
  EXPECT_EQ(LastBox()->preset, "30");
  hl::QueueAnswer(ui::Answer::Cancel);
  Pick("equalizerLowFrequency", "180");
  EXPECT_EQ(LastBox()->text, "Enter new value for equalizerLowFrequency, default value is 200");
  EXPECT_EQ(LastBox()->preset, "180");
  hl::QueueAnswer(ui::Answer::Cancel);
  Pick("broadcastDirectName", "My & Radio");
  EXPECT_EQ(LastBox()->text, "Enter new value for broadcastDirectName");
  EXPECT_EQ(LastBox()->preset, "My & Radio");
  hl::QueueAnswer(ui::Answer::Cancel);
  Pick("talkoverTime", "400");
  EXPECT_EQ(LastBox()->text, "Please Enter a value in MilliSeconds (1 Second equals 1000 MilliSeconds) .");
  EXPECT_EQ(LastBox()->preset, "400");
}

TEST_F(Picker, TalkoverValuesGoToTheProgramsSettings) {
  // The two talkover options live in the program's own settings, so a good value is stored by the
  // picker itself and can be read back at once. 60% is stored as 60; the rejected 101, the empty
  // text and the dismissed box that follow leave it at 60.
  auto& g = core::G();
  hl::QueueTextAnswer("75");
  EXPECT_EQ(Pick("talkoverLevel", "30").value, "75");
  EXPECT_EQ(g.TalkoverLevel.Get(), "75");
  hl::QueueTextAnswer("60%");
  EXPECT_EQ(Pick("talkoverLevel", "75").value, "60");
  EXPECT_EQ(g.TalkoverLevel.Get(), "60");
  hl::QueueTextAnswer("101");
  EXPECT_TRUE(Pick("talkoverLevel", "60").out_of_range);
  hl::QueueTextAnswer("");
  EXPECT_TRUE(Pick("talkoverLevel", "60").out_of_range);
  hl::QueueAnswer(ui::Answer::Cancel);
  EXPECT_EQ(Pick("talkoverLevel", "60").value, "");
  EXPECT_EQ(g.TalkoverLevel.Get(), "60");
  hl::QueueTextAnswer("10001");
  Pick("talkoverTime", "400");
  EXPECT_EQ(g.TalkoverTime.Get(), "400");
  hl::QueueTextAnswer("1000");
  Pick("talkoverTime", "400");
  EXPECT_EQ(g.TalkoverTime.Get(), "1000");
  // settings.xml is not involved.
  EXPECT_FALSE(fs::Exists(settings_path()));
}

TEST_F(Picker, ListOffersTheAllowedValuesInOrder) {
  std::string log = root + "/ui.log";
  hl::SetLogFile(log);
  EXPECT_EQ(Pick("autoBPMMatch", "no", "set 567 smart\nkey 13").value, "smart");
  const std::string text = ReadAll(log);
  EXPECT_NE(text.find("\"title\":\"Select new setting value for autoBPMMatch\""), std::string::npos) << text;
  const auto no = text.find("\"value\":\"no\""), smart = text.find("\"value\":\"smart\""),
             always = text.find("\"value\":\"always\"");
  // The order of the three positions also proves that the first two were found: a missing text
  // gives npos, the largest value, which cannot be less than another. Only the last one needs its
  // own check.
  EXPECT_TRUE(no < smart && smart < always && always != std::string::npos) << text;
  EXPECT_FALSE(ui::IsWindow(566));
  EXPECT_TRUE(hl::Boxes().empty());
}

TEST_F(Picker, ListEndsByEveryWayOut) {
  struct Case {
    const char* script;
    const char* value;
  } cases[] = {
      {"key 13", ""},  // nothing selected: the picker stays open
      {"key 13\nset 567 always\nkey 13", "always"},
      {"set 567 always\nkey 32", "always"},  // Space as Return
      {"set 567 always\nkey 27", ""},
      {"set 567 always\ngadget 567 doubleclick", "always"},
      {"set 567 smart\ngadget 568", "smart"},
      {"set 567 smart\ngadget 568 focus\nkey 13", "smart"},
      {"set 567 smart\nclose 566", ""},
      {"set 567 smart\ngadget 567 click\nkey 378\nkey 13", "smart"},  // a click only selects; F1 stays
  };
  for (const auto& c : cases) {
    hl::Reset();
    const ValuePick pick = Pick("autoBPMMatch", "no", c.script);
    EXPECT_EQ(pick.value, c.value) << c.script;
    EXPECT_FALSE(pick.interrupted) << c.script;
    EXPECT_FALSE(ui::IsWindow(566)) << c.script;
    // Proves that the window stayed open for the whole script. In the last case the click must not
    // close it, or the two key steps after it would be left over.
    EXPECT_EQ(hl::PendingSteps(), 0u) << c.script;
  }
  EXPECT_TRUE(
      Said("Virtual DJ Options selection for  autoBPMMatch. use cursor up and down and find new setting, and "
           "press "
           "'enter' or 'space' to select. or press 'escape' to cancel."));
}

TEST_F(Picker, FirstListSpeaksTheHintOnce) {
  const std::string hint =
      "Virtual DJ Options, Select new setting for autoBPMMatch, Press 'F1' for any help.";
  hl::QueueAnswer(ui::Answer::Cancel);
  Pick("headphonesGain", "0.50");  // an input kind keeps the hint for the list
  EXPECT_EQ(core::G().SWSpeechOptionsValueWindowHelp.load(), 1);
  // The first list speaks the hint and takes the counter from 1 to 0; the second one finds 0 and
  // stays silent.
  Pick("autoBPMMatch", "no", "key 27");
  Pick("autoBPMMatch", "no", "key 27");
  EXPECT_EQ(TimesSaid(hint), 1);
  EXPECT_EQ(core::G().SWSpeechOptionsValueWindowHelp.load(), 0);
}

TEST_F(Picker, UnknownAndEmptyKindsOfferNothing) {
  // Names are looked up with exact case, so AUTOBPMMATCH is as unknown as a made-up name. Nothing
  // is opened, shown or spoken for them.
  for (const char* name : {"noSuchSetting", "AUTOBPMMATCH", ""}) {
    EXPECT_EQ(Pick(name, "x").value, "") << name;
    EXPECT_FALSE(ui::IsWindow(566));
  }
  EXPECT_TRUE(hl::Boxes().empty());
  EXPECT_TRUE(platform::synth::SpokenTexts().empty());
}

TEST_F(Picker, ForeignCloseEndsItAndIsHandedBack) {
  ui::WindowSpec main;
  main.id = 100;
  ASSERT_TRUE(ui::OpenWindow(main));
  const ValuePick pick = Pick("autoBPMMatch", "no", "set 567 smart\nclose 100");
  EXPECT_TRUE(pick.interrupted);
  EXPECT_EQ(pick.value, "");
  EXPECT_FALSE(ui::IsWindow(566));
  // The picker does not keep the close of window 100 for itself: with interrupted set, the event
  // can be read again here, so the caller's loop still gets to act on it.
  const ui::Event next = ui::WaitEvent(0);
  EXPECT_EQ(next.type, ui::EventType::Close);
  EXPECT_EQ(next.window, 100);
}

// ---- the editor ----

class Editor : public testing::VdjTest {
 protected:
  void SetUp() override {
    VdjTest::SetUp();
    // The editor needs a settings.xml to open, so each test starts with the default template. The
    // log receives what the ui does, and Log, RowShown and RowsAdded read it back.
    WriteAll(settings_path(), std::string(DefaultVDJSettingsTemplate()));
    ASSERT_TRUE(fs::CreateFolders(vdj + "/Mappers"));
    log_ = root + "/ui.log";
    hl::SetLogFile(log_);
  }
  // Opens the editor, plays the script and closes it with Escape.
  void Run(const std::string& script) {
    std::string error;
    // The added key 27 closes the editor, so a script that leaves the picker open has to close
    // that with a key 27 of its own.
    ASSERT_TRUE(hl::LoadScriptText(script + "\nkey 27", &error)) << error;
    OpenSettingsPanel();
    EXPECT_FALSE(ui::IsWindow(560));
    EXPECT_EQ(hl::PendingSteps(), 0u) << "steps left: the editor ended early";
  }
  std::string Log() { return ReadAll(log_); }
  // A row the list showed at some point.
  bool RowShown(const std::string& name, const std::string& value) {
    const std::string log = Log();
    // A row counts when it was added with this value or changed to it later. Name and value are
    // parted in the log by a backslash and an n, two characters, not by a real line break.
    return log.find("\"gadget\":564,\"change\":\"add\",\"value\":\"" + name + "\\n" + value + "\"") !=
               std::string::npos ||
           log.find("\"gadget\":564,\"change\":\"item\",\"value\":\"" + name + "\\n" + value + "\"") !=
               std::string::npos;
  }
  // The names of the rows added to the list (since it was last cleared).
  std::vector<std::string> RowsAdded(bool since_clear = false) {
    std::vector<std::string> rows;
    const std::string key = "\"gadget\":564,\"change\":\"add\",\"value\":\"";
    const std::string log = Log();
    std::size_t from = 0;
    if (since_clear) {
      // Starts from the last clearing of the list, so only the rows of the newest search are
      // returned; if the list was not cleared, the result is empty.
      from = log.rfind("\"gadget\":564,\"change\":\"clear\"");
      if (from == std::string::npos) return rows;
    }
    for (std::size_t p = log.find(key, from); p != std::string::npos; p = log.find(key, p + 1)) {
      const std::size_t begin = p + key.size();
      rows.push_back(log.substr(begin, log.find("\\n", begin) - begin));
    }
    return rows;
  }
  std::string log_;
};

TEST_F(Editor, OpensWithEveryPresentOptionAndTheHintOnce) {
  Run("");
  const auto rows = RowsAdded();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "autoBPMMatch");
  EXPECT_EQ(rows[rows.size() - 2], "talkoverLevel");
  EXPECT_EQ(rows.back(), "talkoverTime");
  // Table order, and only the options settings.xml holds.
  std::size_t at = 0;
  const auto& records = VDJOptionsTable().Records();
  // The index into the table only moves forward and stays on a match. A row out of order therefore
  // runs it to the end and trips the ASSERT. A name listed twice in a row would pass, which the
  // count of automixMode below checks for that one.
  for (const auto& row : rows) {
    while (at < records.size() && records[at].name != row) ++at;
    ASSERT_LT(at, records.size()) << row << " out of order";
    // The talkover rows do not come from settings.xml, so looking them up there would prove
    // nothing.
    if (row.rfind("talkover", 0) != 0) {
      EXPECT_NE(GetValueFromTags(settings(), row), "Not Available");
    }
  }
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "automixMode"), 1);
  EXPECT_FALSE(RowShown("timecodeNeedleDropSync", "yes"));
  EXPECT_TRUE(RowShown("broadcastDirectName", "Not Set"));
  EXPECT_TRUE(RowShown("talkoverLevel", "30"));
  EXPECT_TRUE(Said("Virtual DJ Options, Press 'F1' for any help."));
  EXPECT_TRUE(Said("VDJ Options window closed."));
  EXPECT_NE(Log().find("\"title\":\"Virtual DJ Settings.\",\"parent\":100"), std::string::npos);

  platform::synth::ClearRecording();
  Run("");
  EXPECT_FALSE(Said("Virtual DJ Options, Press 'F1' for any help."));
}

TEST_F(Editor, SearchIgnoresCaseAndTellsTheCount) {
  // The first key 13 runs the search, the second opens the picker from the list. The key 27 here
  // closes the picker and the one Run adds closes the editor.
  Run("key 115\nset 562 AUTOMIX\nkey 13\nset 564 automixMode\nkey 13\nkey 27");
  EXPECT_TRUE(Said("7 Results Found."));
  EXPECT_EQ(RowsAdded(true), (std::vector<std::string>{
                                 "automixMode", "automixRepeat", "automixAutoRemovePlayed", "automixDualDeck",
                                 "autoMixBeatMatchOnFade", "automixSkipLength", "automixMaxLength"}));
  // The focus went to the list: Return there opened the picker.
  EXPECT_NE(Log().find("\"title\":\"Select new setting value for automixMode\""), std::string::npos);

  hl::Reset();
  hl::SetLogFile(log_);
  platform::synth::ClearRecording();
  // Both searches find nothing: always is a value, and only names are searched, while the star is
  // taken literally and not as a wildcard.
  Run("key 115\nset 562 always\nkey 13\nkey 115\nset 562 *\nkey 32");
  EXPECT_EQ(TimesSaid("0 Results Found."), 2);

  // An empty search lists everything again and says nothing.
  hl::Reset();
  platform::synth::ClearRecording();
  Run("key 115\nset 562 \nkey 13");
  for (const auto& t : platform::synth::SpokenTexts())
    EXPECT_EQ(t.find("Results Found"), std::string::npos) << t;
}

TEST_F(Editor, AltSAndCommandSFocusTheSearchField) {
  for (unsigned modifier : {unsigned(ui::kCommand), unsigned(ui::kOption), unsigned(ui::kNone)}) {
    hl::Reset();
    platform::synth::ClearRecording();
    hl::PressKey('s', modifier);
    std::string error;
    ASSERT_TRUE(hl::LoadScriptText("set 562 automix\nkey 13\nkey 27", &error));
    OpenSettingsPanel();
    // Without the search key the focus stays on the list, where Return with no row does nothing.
    EXPECT_EQ(Said("7 Results Found."), modifier != ui::kNone) << modifier;
  }
}

TEST_F(Editor, ListValueChangesEveryElementOfItAndNothingElse) {
  const std::string before = settings();
  Run("set 564 autoBPMMatch\nkey 13\nset 567 smart\nkey 13");
  EXPECT_TRUE(Said("updated autoBPMMatch to smart"));
  EXPECT_TRUE(RowShown("autoBPMMatch", "smart"));
  const auto changed = ChangedLines(before, settings());
  // The template holds this element twice. Both must be changed, or a reader that takes the other
  // one would see the old value.
  ASSERT_EQ(changed.size(), 2u);
  for (const auto& line : changed) EXPECT_EQ(line, "\t\t<autoBPMMatch modified=\"yes\">smart</autoBPMMatch>");
}

TEST_F(Editor, PercentIsStoredAsAFraction) {
  hl::QueueTextAnswer("30");
  const std::string before = settings();
  Run("set 564 headphonesGain\nkey 32");
  EXPECT_EQ(GetValueFromTags(settings(), "headphonesGain"), "0.30");
  EXPECT_EQ(ChangedLines(before, settings()).size(), 1u);
  EXPECT_TRUE(Said("updated headphonesGain to 0.30"));
  EXPECT_TRUE(RowShown("headphonesGain", "0.30"));
}

TEST_F(Editor, CancelledOrUnchangedValuesWriteNothing) {
  const ino_t inode = Inode(settings_path());
  const std::string before = settings();
  // The queued Cancel dismisses the percentage box. The second change picks no, the value
  // autoBPMMatch already has, and is answered in the same way.
  hl::QueueAnswer(ui::Answer::Cancel);
  Run("set 564 headphonesGain\nkey 13\nset 564 autoBPMMatch\nkey 13\nset 567 no\nkey 13");
  EXPECT_EQ(TimesSaid("no changes made."), 2);
  EXPECT_EQ(settings(), before);
  EXPECT_EQ(Inode(settings_path()), inode) << "settings.xml was rewritten";
}

TEST_F(Editor, OutOfRangeNumberKeepsTheValue) {
  const ino_t inode = Inode(settings_path());
  hl::QueueTextAnswer("1000000");
  hl::QueueTextAnswer("");
  // Each key 13 opens the box again for the row still selected, and each takes one of the two
  // queued answers: a number one above the limit, then an empty text.
  Run("set 564 equalizerLowFrequency\nkey 13\nkey 13");
  EXPECT_EQ(TimesSaid("That value is out of range. no changes made."), 2);
  EXPECT_FALSE(Said("no changes made."));
  EXPECT_EQ(Inode(settings_path()), inode);
  EXPECT_EQ(GetValueFromTags(settings(), "equalizerLowFrequency"), "200");
}

TEST_F(Editor, TextIsEscapedOnceAndShownPlain) {
  hl::QueueTextAnswer("A & B <x>");
  Run("set 564 broadcastDirectName\nkey 13");
  const std::string text = settings();
  EXPECT_NE(text.find("<broadcastDirectName modified=\"yes\">A &amp; B &lt;x&gt;</broadcastDirectName>"),
            std::string::npos);
  EXPECT_EQ(text.find("&amp;amp;"), std::string::npos);
  EXPECT_TRUE(WellFormed(text));
  EXPECT_EQ(GetValueFromTags(text, "broadcastDirectName"), "A & B <x>");
  EXPECT_TRUE(RowShown("broadcastDirectName", "A & B <x>"));
  EXPECT_TRUE(Said("updated broadcastDirectName to A & B <x>"));

  // Opened again: the box shows the plain text, and keeping it changes nothing.
  hl::Reset();
  const ino_t inode = Inode(settings_path());
  // The same text is compared in its plain form with the stored one, so the escaped spelling in
  // the file does not count as a change.
  hl::QueueTextAnswer("A & B <x>");
  Run("set 564 broadcastDirectName\nkey 13");
  EXPECT_EQ(hl::Boxes().back().preset, "A & B <x>");
  EXPECT_EQ(Inode(settings_path()), inode);
}

TEST_F(Editor, EachChangeKeepsWhatVirtualDJWroteMeanwhile) {
  // VirtualDJ changes another setting while the window is open; the editor's change must not undo it.
  const std::string path = settings_path();
  hl::QueueTextAnswer("30");
  std::string error;
  ASSERT_TRUE(hl::LoadScriptText("set 564 headphonesGain\nkey 13\nkey 27", &error));
  // Posted before the editor opens and run while it is open, so the file changes behind its back.
  // An editor that saved the text it read at opening would put the old cueMode back; it has to
  // read the file again for the change.
  ui::post([path] { WriteAll(path, SetValueInTags(ReadAll(path), "cueMode", "cup")); });
  OpenSettingsPanel();
  EXPECT_EQ(GetValueFromTags(settings(), "headphonesGain"), "0.30");
  EXPECT_EQ(GetValueFromTags(settings(), "cueMode"), "cup");
}

TEST_F(Editor, ClosingWritesNothingToSettings) {
  const ino_t inode = Inode(settings_path());
  for (const char* script :
       {"", "gadget 565", "gadget 565 focus\nkey 13", "gadget 565 focus\nkey 32", "close 560"}) {
    platform::synth::ClearRecording();
    std::string error;
    ASSERT_TRUE(hl::LoadScriptText(script, &error));
    if (std::string(script).empty()) {
      ASSERT_TRUE(hl::LoadScriptText("key 27", &error));
    }
    OpenSettingsPanel();
    EXPECT_FALSE(ui::IsWindow(560)) << script;
    EXPECT_EQ(TimesSaid("VDJ Options window closed."), 1) << script;
  }
  EXPECT_EQ(Inode(settings_path()), inode);
}

// Return and Space with no row selected open nothing; a double-click on a row is its activation,
// as Return in the list arrives from the toolkit, and opens the picker.
TEST_F(Editor, ReturnWithoutARowAndDoubleClick) {
  const ino_t inode = Inode(settings_path());
  Run("key 13\nkey 32");
  EXPECT_EQ(Log().find("\"window\":566"), std::string::npos) << "the picker opened";
  Run("set 564 cueMode\ngadget 564 doubleclick\nkey 27");
  EXPECT_NE(Log().find("\"title\":\"Select new setting value for cueMode\""), std::string::npos);
  EXPECT_TRUE(hl::Boxes().empty());
  EXPECT_EQ(Inode(settings_path()), inode);
}

TEST_F(Editor, UnreadableSettingsShowTheErrorAndDoNotOpen) {
  ASSERT_TRUE(fs::DeleteFile(settings_path()));
  OpenSettingsPanel();
  ASSERT_EQ(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].title, "Error");
  EXPECT_EQ(hl::Boxes()[0].text, text::LineBreaks(lang::Text("LangErrorNoSettingsXMLFile")));
  EXPECT_EQ(Log().find("\"window\":560"), std::string::npos);
  EXPECT_FALSE(fs::Exists(settings_path()));
}

TEST_F(Editor, FailedWriteIsSaidAndTheRowKeepsItsValue) {
  const std::string before = settings();
  hl::QueueTextAnswer("30");
  std::string error;
  ASSERT_TRUE(hl::LoadScriptText("set 564 headphonesGain\nkey 13\nkey 27", &error));
  hl::SetLogFile("");  // the log would fail to grow as well
  // Files may grow to 512 bytes only: settings.xml cannot be written.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing beyond the limit raises SIGXFSZ, which ends the process by default; ignored, the write
  // fails with an error instead, and that error is what the editor has to report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered. The hard one stays, so the old value can be set again without
  // special rights.
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  OpenSettingsPanel();
  // Restored before the checks, so that their output and later files are not cut off at 512 bytes.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  const std::string failed =
      "Could not save the change to the 'settings.xml' file. The setting keeps its old value.";
  EXPECT_TRUE(Said(failed));
  ASSERT_FALSE(hl::Boxes().empty());
  EXPECT_EQ(hl::Boxes().back().text, failed);
  EXPECT_FALSE(Said("updated headphonesGain to 0.30"));
  EXPECT_EQ(settings(), before);
}

TEST_F(Editor, ForeignCloseEndsEditorAndPickerOnce) {
  ui::WindowSpec main;
  main.id = 100;
  ASSERT_TRUE(ui::OpenWindow(main));
  // The second script closes the main window while the picker is open on top of the editor, so the
  // close has to pass through both and still be handed back only once.
  for (const char* script : {"close 100", "set 564 autoBPMMatch\nkey 13\nclose 100"}) {
    platform::synth::ClearRecording();
    std::string error;
    ASSERT_TRUE(hl::LoadScriptText(script, &error));
    OpenSettingsPanel();
    EXPECT_FALSE(ui::IsWindow(560)) << script;
    EXPECT_FALSE(ui::IsWindow(566)) << script;
    EXPECT_TRUE(Said("VDJ Options window closed.")) << script;
    EXPECT_FALSE(Said("no changes made.")) << script;
    const ui::Event next = ui::WaitEvent(0);
    EXPECT_EQ(next.type, ui::EventType::Close) << script;
    EXPECT_EQ(next.window, 100) << script;
    EXPECT_NE(ui::WaitEvent(0).type, ui::EventType::Close) << "handed back twice: " << script;
  }
}

// ---- real users' settings ----

TEST_F(Editor, RealSettingsChangeOnlyTheChosenSetting) {
  auto files = fs::ListFolder(std::string(VC_SHARED_FIXTURES) + "/settings");
  if (!files) GTEST_SKIP() << "no shared fixtures";
  for (const auto& f : *files) {
    const std::string original = ReadAll(std::string(VC_SHARED_FIXTURES) + "/settings/" + f.name);
    WriteAll(settings_path(), original);
    hl::Reset();
    platform::synth::ClearRecording();
    hl::QueueTextAnswer("30");
    // Narrows the list and then empties the search, so both options are there again to be chosen;
    // the gadget 564 focus step puts the focus on the list before key 13 is pressed.
    Run("key 115\nset 562 automix\nkey 13\nkey 115\nset 562 \nkey 13\ngadget 564 focus\nset 564 "
        "autoBPMMatch\nkey 13\nset 567 smart\nkey 13"
        "\nset 564 headphonesGain\nkey 13");
    EXPECT_TRUE(Said("7 Results Found.")) << f.name;
    // Only unexpected lines fail here; a file without a changed headphonesGain line passes. That
    // autoBPMMatch ends as smart is checked on its own afterwards.
    for (const auto& line : ChangedLines(original, settings())) {
      const bool expected =
          line.find("<autoBPMMatch modified=\"yes\">smart</autoBPMMatch>") != std::string::npos ||
          line.find("<headphonesGain modified=\"yes\">0.30</headphonesGain>") != std::string::npos;
      EXPECT_TRUE(expected) << f.name << ": " << line;
    }
    EXPECT_EQ(GetValueFromTags(settings(), "autoBPMMatch"), "smart") << f.name;
    EXPECT_TRUE(WellFormed(settings())) << f.name;
  }
}

}  // namespace
}  // namespace vc::vdj
