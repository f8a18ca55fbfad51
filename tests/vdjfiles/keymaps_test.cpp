// Keyboard-map conversions and placeholders.
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "core/globals.h"
#include "language/language.h"
#include "language/text.h"
#include "pads/quick_select.h"
#include "platform/fs.h"
#include "sampler/quick_select.h"
#include "support.h"
#include "vdj/text.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {
namespace {

using namespace testing;

// Builds one map line in which only the key varies, so a difference after conversion can only come
// from the key name.
std::string Entry(const std::string& key) { return "\t<map value=\"" + key + "\" action=\"x\" />\r\n"; }

TEST(ConvertKeyMapForMac, KeyNamesOfMapValues) {
  // CTRL+ALT turns into CMD with CTRL, and SHIFT moves between them: CTRL+ALT+SHIFT+1 gives
  // CMD+SHIFT+CTRL+1. Some keys have rules of their own, such as CTRL+ALT+D, which becomes
  // SHIFT+D. F11 gains a SHIFT, but an existing SHIFT+F11 must not gain another. Two Windows keys
  // can meet on one Mac key: ALT+F5 stays and CTRL+F5 becomes ALT+F5 as well.
  const std::tuple<const char*, const char*> cases[] = {
      {"CTRL+ALT+SHIFT+1", "CMD+SHIFT+CTRL+1"},
      {"CTRL+ALT+A", "CMD+CTRL+A"},
      {"ALT+SHIFT+P", "CMD+SHIFT+P"},
      {"ALT+UP", "CMD+UP"},
      {"CTRL+1", "CTRL+1"},
      {"CTRL+SHIFT+TAB", "SHIFT+CTRL+TAB"},
      {"ALT+F5", "ALT+F5"},
      {"CTRL+F5", "ALT+F5"},
      {"CTRL+ALT+D", "SHIFT+D"},
      {"F11", "SHIFT+F11"},
      {"CTRL+F11", "ALT+F11"},
      {"SHIFT+DELETE", "SHIFT+VKEY_10"},
      {"CTRL+TAB", "ALT+TAB"},
      {"CTRL+LEFT", "ALT+LEFT"},
      {"SHIFT+F11", "SHIFT+F11"},
  };
  for (auto [windows, mac] : cases) EXPECT_EQ(ConvertKeyMapForMac(Entry(windows)), Entry(mac)) << windows;
  // Only the start of a quoted value is a key name.
  EXPECT_EQ(ConvertKeyMapForMac("show_text 'CTRL+ALT+x' ALT+1"), "show_text 'CTRL+ALT+x' ALT+1");
  // The spoken name of the key follows its new place on SHIFT+F11.
  EXPECT_EQ(ConvertKeyMapForMac("#Press F Eleven"), "#Press Shift + f Eleven");
  // Text with nothing to convert, the empty text included, must pass through both conversions
  // untouched.
  for (const char* unchanged : {"", "<map value=\"A\" action=\"play\" />"}) {
    EXPECT_EQ(ConvertKeyMapForMac(unchanged), unchanged);
    EXPECT_EQ(ConvertPadNameAnnouncements(unchanged), unchanged);
  }
}

// Collects the key names in file order and keeps duplicates, because the tests check both
// neighbours and counts. It takes the first entry of a line and skips lines without one.
std::vector<std::string> MapValues(const std::string& map) {
  std::vector<std::string> values;
  for (std::string_view line : lang::SplitLines(map)) {
    auto at = line.find("<map value=\"");
    if (at == std::string_view::npos) continue;
    // Twelve is the length of the searched text, so the position moves on to the first character
    // of the key name.
    at += 12;
    values.emplace_back(line.substr(at, line.find('"', at) - at));
  }
  return values;
}

TEST(ConvertKeyMapForMac, AccessibleMapGainsExactlyTheTwoCtrlSeekCopies) {
  const std::string map = Shipped("keymaps/AccessKeys.xml");
  const auto before = MapValues(map);
  const auto after = MapValues(ConvertKeyMapForMac(map));
  // The conversion renames entries and drops none; the only growth is one seek copy for each
  // direction.
  ASSERT_EQ(after.size(), before.size() + 2);
  for (const char* dir : {"RIGHT", "LEFT"}) {
    const auto alt = std::find(after.begin(), after.end(), std::string("ALT+") + dir);
    ASSERT_NE(alt, after.end()) << dir;
    // The copy stands directly behind the entry it was made from. The original CTRL+RIGHT has
    // become ALT+RIGHT by then, so the single CTRL+RIGHT counted below is the copy.
    EXPECT_EQ(*(alt + 1), std::string("CTRL+") + dir);
    EXPECT_EQ(std::count(after.begin(), after.end(), std::string("CTRL+") + dir), 1);
  }
  // The copy carries the same action.
  const std::string converted = ConvertKeyMapForMac(map);
  const auto right = converted.find("<map value=\"CTRL+RIGHT\"");
  const auto alt_right = converted.find("<map value=\"ALT+RIGHT\"");
  // Both pieces start three characters past the key's closing quote and run to the end of the
  // line. The offsets are 26 and 25 because CTRL is one letter longer than ALT.
  EXPECT_EQ(converted.substr(right + 26, converted.find('\n', right) - right - 26),
            converted.substr(alt_right + 25, converted.find('\n', alt_right) - alt_right - 25));
  // Converting twice copies the seek entries again.
  EXPECT_NE(ConvertKeyMapForMac(converted), converted);
}

TEST(ConvertKeyMapForMac, SeekEntryDifferingByOneCharacterGetsNoCopy) {
  std::string map = Shipped("keymaps/AccessKeys.xml");
  // The copy depends on the exact text of the seek entry. Changing +32 to +33 keeps the length of
  // 15 characters and costs the right-hand copy, while the left-hand entry is matched separately
  // and still gets its own.
  const auto at = map.find("deck 3 seek +32");
  ASSERT_NE(at, std::string::npos);
  map.replace(at, 15, "deck 3 seek +33");
  const auto values = MapValues(ConvertKeyMapForMac(map));
  EXPECT_EQ(std::count(values.begin(), values.end(), "CTRL+RIGHT"), 0);
  EXPECT_EQ(std::count(values.begin(), values.end(), "CTRL+LEFT"), 1);
}

// Returns the action of the first entry for the key as it stands in the file, still escaped.
// Quotes inside an action are written &quot;, so the next plain quote ends it. A key that is not
// mapped gives an empty string.
std::string ActionOf(const std::string& map, const std::string& key) {
  const std::string open = "<map value=\"" + key + "\" action=\"";
  const auto at = map.find(open);
  if (at == std::string::npos) return "";
  const auto begin = at + open.size();
  return map.substr(begin, map.find('"', begin) - begin);
}

// The English help text of a keyboard-map key.
std::string Help(const std::string& key) {
  // The texts come from the language in force, so the caller has to apply English first. An
  // unknown key gives an empty string, which fails the comparison with any real text.
  for (const auto& pair : lang::Current()->AccessKeysLangList)
    if (pair.key == key) return pair.text;
  return "";
}

// Each page-key group key switches to its own group and says so in the words of its help key; the
// page keys then act on that group's control of each deck.
TEST(AccessibleMap, PageKeyGroupsMatchTheirTexts) {
  // This test runs without the fixture and has to put the language in force itself.
  ASSERT_TRUE(lang::ApplyLanguage("en"));
  const std::string map = Shipped("keymaps/AccessKeys.xml");
  struct Group {
    const char* key;
    const char* help;
    int mode;
    const char* verb;  // what PAGE.UP does to deck 1 in this group
    const char* confirmation;
  };
  const Group groups[] = {
      {"SHIFT+V", "KBHSv", 0, "deck 1 volume +2%", "Page keys set to volumes mode."},
      {"SHIFT+G", "KBHSg", 1, "deck 1 gain +2%", "Page keys set to gain levels mode."},
      {"SHIFT+I", "KBHSi", 2, "deck 1 level +2%", "Page Keys set to Input Level Controls."},
      {"SHIFT+K", "KBHSk", 3, "deck 1 key +1", "Page Keys set to Key Mode."},
      {"SHIFT+T", "KBHSt", 4, "deck 1 pitch +0.1%", "Page keys set to Tempo / BPM mode."},
  };
  const std::string page_up = ActionOf(map, "PAGE.UP");
  for (const Group& g : groups) {
    SCOPED_TRACE(g.key);
    const std::string action = ActionOf(map, g.key);
    // The text for help mode ends in _1, except for SHIFT+K, where it ends in _h: KBHSv_1 but
    // KBHSk_h. The confirmation ends in _2 for every group.
    const std::string help = std::string(g.help) + (std::string(g.key) == "SHIFT+K" ? "_h" : "_1");
    // In help mode the key only explains itself and leaves $pagemode alone; otherwise it sets the
    // mode and shows the confirmation.
    EXPECT_EQ(action, "var $helpmode ? show_text &quot;%%" + help + "%%&quot; 40ms : set $pagemode " +
                          std::to_string(g.mode) + " &amp; show_text &quot;%%" + g.help + "_2%%&quot; 40ms");
    EXPECT_EQ(Help(std::string(g.help) + "_2"), g.confirmation);
    // Mode 0 has no condition of its own in the PAGE.UP action: it is the last alternative,
    // reached when no other mode matches. The other modes each have a branch, such as "var
    // $pagemode 1 ? deck 1 gain +2% :".
    if (g.mode == 0)
      EXPECT_TRUE(page_up.ends_with(std::string(": ") + g.verb)) << page_up;
    else
      EXPECT_NE(page_up.find("var $pagemode " + std::to_string(g.mode) + " ? " + g.verb + " :"),
                std::string::npos)
          << page_up;
  }
  // The first help texts say what the key does now.
  EXPECT_EQ(Help("KBHSg_1"), "Set the page keys to gain levels mode.");
  EXPECT_EQ(Help("KBHSi_1"), "Set the page keys to Input Level Controls.");
  EXPECT_EQ(Help("KBHSt_1"), "Set the page keys to Tempo / BPM mode.");
  // Tempo matching moved to CTRL+T with help texts of its own; the page keys no longer touch the
  // filter.
  EXPECT_EQ(ActionOf(map, "CTRL+T"),
            "var $helpmode ? show_text &quot;%%KBHCt_1%%&quot; 40ms : match_bpm &amp; show_text "
            "&quot;%%KBHCt_2%%&quot; 40ms");
  EXPECT_EQ(Help("KBHCt_2"), "Tempo matched.");
  // The first and the last occurrence being the same means that no second key matches the tempo.
  EXPECT_EQ(map.find("match_bpm"), map.rfind("match_bpm"));
  EXPECT_EQ(page_up.find("filter"), std::string::npos);
  // One entry a key, also once converted for the Mac.
  for (const auto& values : {MapValues(map), MapValues(ConvertKeyMapForMac(map))})
    for (const char* key : {"CTRL+T", "SHIFT+T", "SHIFT+I", "SHIFT+G"})
      EXPECT_EQ(std::count(values.begin(), values.end(), key), 1) << key;
}

TEST(ConvertPadNameAnnouncements, RequestsBecomePulses) {
  // A request becomes a pulse: a variable takes the pad's number, holds it for 100ms and returns
  // to 0. For deck pads the number is the deck followed by the pad, so deck 1 pad 10 gives 110. A
  // shifted pad has a 5 in front: deck 2 pad 3 gives 523 and deck 4 pad 16 gives 5416. Some rows
  // spell out only the start of the pulse.
  const std::tuple<const char*, const char*> cases[] = {
      {"SamplePadOneName",
       "set $KestrovanSamplePadName 1 &amp; repeat_start &quot;MyWait&quot; 100ms 1 &amp; set "
       "$KestrovanSamplePadName  0"},
      {"SamplePadTwentyfiveName", "set $KestrovanSamplePadName 25 &amp;"},
      {"SamplePadThirtytwoName", "set $KestrovanSamplePadName 32 &amp;"},
      {"DeckOnePadTen",
       "set $KestrovanPadPageName 110 &amp; repeat_start &quot;MyWait&quot; 100ms 1 &amp; set "
       "$KestrovanPadPageName  0"},
      {"DeckTwoPadShiftThree", "set $KestrovanPadPageName 523 &amp;"},
      {"DeckFourPadShiftSixteen", "set $KestrovanPadPageName 5416 &amp;"},
      {"DeckThreePadSixteen", "set $KestrovanPadPageName 316 &amp;"},
  };
  for (auto [name, pulse] : cases) {
    const std::string out =
        ConvertPadNameAnnouncements(std::string("a : show_text &quot;@") + name + "@&quot; 40ms : b");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(out.rfind(std::string("a : ") + pulse, 0), 0u) << name << ": " << out;
    // The alternative after the request has to survive the replacement.
    EXPECT_EQ(out.substr(out.size() - 4), " : b") << name;
  }
  // The request for a page's name looks similar but names no pad, so it stays as it is.
  const std::string page_name = "show_text &quot;@DeckOnePadPageName@&quot; 40ms";
  EXPECT_EQ(ConvertPadNameAnnouncements(page_name), page_name);
}

using Fill = VdjFilesTest;

TEST_F(Fill, VariablesLineTalkoverAndQuickSelectDefaults) {
  // The third percent sign after the talkover level is plain text and gives "30%". Slot 0 is the
  // tenth quick-select page, and the ampersand in a bank name is escaped on insertion. No custom
  // map exists here, so the placeholder for its title stays, as does the help text's.
  const std::string out = FillKeyMapVariables(
      "<map value=\"ONINIT\" action=\"%%VARIBLES%%\" />|%%talkoverlevel%%% "
      "%%talkovertime%%ms|%%PadPageQS1%%|%%PadPageQS0%%|"
      "%%SamplerBankQS4%%|%%CustomAccessKeysMapperSelected%%|%%KBHi_1%%");
  EXPECT_EQ(
      out,
      "<map value=\"ONINIT\" action=\"set $swdeckselect 0 &amp; set $numrowmode 0 &amp; set $numpadmode 0 "
      "&amp; "
      "set $micmode 0 &amp; set $metronome 0 &amp; set $altnavmode 0 &amp; set $harmonickeymode 0 &amp; "
      "set $decks42 1\" />|30% 400ms|loop|kestrovan|VIDEO &amp; "
      "SCRATCH|%%CustomAccessKeysMapperSelected%%|%%KBHi_1%%");
}

TEST_F(Fill, ProSkinModesAndTitleComeFromTheirSources) {
  // The Pro skin is what takes $decks42 out of the expected line.
  WriteAll(settings_path(), SettingsWithSkin("Default:Pro"));
  core::G().micmode.Set("2");
  core::G().harmonickeymode.Set("1");
  ASSERT_TRUE(platform::fs::CreateFolder(vdj + "/Mappers"));
  // The title inserted into the announcement is read from the info element of the custom map on
  // disk.
  WriteAll(Custom(), "<mapper device=\"KEYBOARD\">\r\n<info>custom access keys</info>\r\n</mapper>\r\n");
  EXPECT_EQ(FillKeyMapVariables("%%VARIBLES%%"),
            "set $swdeckselect 0 &amp; set $numrowmode 0 &amp; set $numpadmode 0 &amp; set $micmode 2 &amp; "
            "set $metronome 0 &amp; set $altnavmode 0 &amp; set $harmonickeymode 1");
  EXPECT_EQ(FillKeyMapVariables("%%CustomAccessKeysMapperSelected%%"),
            "#Switching to custom access keys Keyboard Layout.");
}

TEST_F(Fill, InsertedNamesAreEscapedAndNotConvertedFurther) {
  // The list is changed in a local copy and takes effect only through Set.
  auto pads = core::G().QuickSelectPadPages.Get();
  pads[0].value = "";
  pads[1].value = "DJ's \"best\" <page> & `x` show_text &quot;@DeckOnePadOne@&quot; 40ms";
  core::G().QuickSelectPadPages.Set(pads);
  // An empty name leaves nothing in the placeholder's place, so the two spaces around it meet.
  EXPECT_EQ(FillKeyMapVariables("#Quick Select of %%PadPageQS1%% Pad Page."), "#Quick Select of  Pad Page.");
  // Quotes and backticks are removed and the markup characters are escaped. The name's own &quot;
  // turns into &amp;quot;, so the pad request inside it no longer has the form that would be
  // converted to a pulse.
  EXPECT_EQ(FillKeyMapVariables("pad_page '%%PadPageQS2%%'"),
            "pad_page 'DJs best &lt;page&gt; &amp; x show_text &amp;quot;@DeckOnePadOne@&amp;quot; 40ms'");
}

// A quick-select key hands its page or bank name to VirtualDJ as it is: a name holding one kind of
// quote stands between the other kind (in the attribute, " is &quot;).
TEST_F(Fill, QuickSelectNamesWithOneKindOfQuoteReachVirtualDJWhole) {
  const std::string map(detail::Embedded("keymaps/AccessKeys.xml"));
  const std::string key = "<map value=\"CTRL+ALT+SHIFT+1\"";
  // Names with an apostrophe go between double quotes and names with double quotes between single
  // ones. The text shown to the user drops the quotes instead: "DJ's page" is announced as "DJs
  // page".
  const struct {
    const char* page;
    const char* bank;
    std::vector<std::string> actions;  // in the decoded action
  } cases[] = {
      {"DJ's page",
       "Bank \"B\"",
       {"deck 1 pad_page \"DJ's page\"", "deck 4 pad_page \"DJ's page\"", "sampler_bank 'Bank \"B\"'",
        "show_text \"#DJs page\""}},
      {"My \"own\"", "Al's", {"deck 2 pad_page 'My \"own\"'", "sampler_bank \"Al's\"", "show_text \"#Als\""}},
      {"plain", "VIDEO & SCRATCH", {"deck 3 pad_page 'plain'", "sampler_bank \"VIDEO & SCRATCH\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    auto pads = core::G().QuickSelectPadPages.Get();
    pads[0].value = c.page;
    core::G().QuickSelectPadPages.Set(pads);
    auto banks = core::G().QuickSelectSamplerBanks.Get();
    banks[0].value = c.bank;
    core::G().QuickSelectSamplerBanks.Set(banks);
    const std::string out = FillKeyMapVariables(map);
    const std::size_t at = out.find(key);
    ASSERT_NE(at, std::string::npos);
    const std::string line = out.substr(at, out.find_first_of("\r\n", at) - at);
    // Eight is the length of the text up to and including the opening quote.
    const std::size_t begin = line.find("action=\"") + 8;
    const std::size_t end = line.find('"', begin);
    ASSERT_NE(end, std::string::npos) << line;
    // A double quote inserted unescaped would end the attribute early, and the rest of the line
    // would then be longer than the closing of the tag.
    EXPECT_EQ(line.substr(end), "\" />") << "the attribute holds the whole action: " << line;
    const std::string action = vdj::text::DecodeXml(line.substr(begin, end - begin));
    for (const std::string& a : c.actions)
      EXPECT_NE(action.find(a), std::string::npos) << a << "\n" << action;
    // The whole map stays well-formed.
    const std::string path = root + "/map.xml";
    WriteAll(path, out);
    // xmllint has to be installed: a command that cannot be run also gives a non-zero result.
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
  }
}

TEST_F(Fill, TalkoverLinesOfCustomMapsGetTheCurrentValues) {
  core::G().TalkoverLevel.Set("45");
  core::G().TalkoverTime.Set("250");
  // Both spellings of the ampersand are recognised. The new values go in only where a level and a
  // time are present; the two lines without a level stay as they are.
  const std::tuple<const char*, const char*> cases[] = {
      {"set $dmmvt 1 & mic_talkover 30% 400ms x", "set $dmmvt 1 & mic_talkover 45% 250ms x"},
      {"set $dmmvt 1 &amp; mic_talkover 10% 99ms x", "set $dmmvt 1 &amp; mic_talkover 45% 250ms x"},
      {"set $dmmvt 1 & mic_talkover    ms x", "set $dmmvt 1 & mic_talkover    ms x"},
      {"set $dmmvt 1 & mic_talkover 1234567890123ms x", "set $dmmvt 1 & mic_talkover 1234567890123ms x"},
      // Only the lines equal to the first are rewritten.
      {"set $dmmvt 1 & mic_talkover 30% 400ms a|set $dmmvt 1 & mic_talkover 20% 100ms b|set $dmmvt 1 & "
       "mic_talkover 30% 400ms c",
       "set $dmmvt 1 & mic_talkover 45% 250ms a|set $dmmvt 1 & mic_talkover 20% 100ms b|set $dmmvt 1 & "
       "mic_talkover 45% 250ms c"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(FillKeyMapVariables(in), out) << in;
}

TEST(QuickSelect, DefaultSlotsInKeyOrder) {
  // Loading appends, so slots left by an earlier test would spoil the counts below.
  core::ResetGlobals();
  pads::LoadQuickSelectPadPageDefaults();
  sampler::LoadQuickSelectSamplerBankDefaults();
  const auto pages = core::G().QuickSelectPadPages.Get();
  const auto banks = core::G().QuickSelectSamplerBanks.Get();
  ASSERT_EQ(pages.size(), 10u);
  ASSERT_EQ(banks.size(), 10u);
  const char* page_names[] = {"loop",    "hotcues",   "sampler",           "stems",  "slicer",
                              "scratch", "equalizer", "Kestrovan Effects", "custom", "kestrovan"};
  const char* bank_names[] = {"AUDIO FX", "FAMOUS", "INSTRUMENTS", "VIDEO & SCRATCH"};
  for (int i = 0; i < 10; ++i) {
    // The slots follow the number row: index 0 is key 1 and index 9 is key 0.
    const std::string digit = std::to_string((i + 1) % 10);
    EXPECT_EQ(pages[i].windowsKey, "CTRL+ALT+SHIFT+" + digit);
    EXPECT_EQ(pages[i].macKey, "CMD+SHIFT+CTRL+" + digit);
    EXPECT_EQ(pages[i].id, "PadPageQS" + digit);
    EXPECT_EQ(pages[i].value, page_names[i]);
    EXPECT_EQ(banks[i].macKey, "CMD+SHIFT+CTRL+" + digit);
    EXPECT_EQ(banks[i].id, "SamplerBankQS" + digit);
    // The four bank names repeat over the ten slots, so index 4 is AUDIO FX again and index 9 is
    // FAMOUS.
    EXPECT_EQ(banks[i].value, bank_names[i % 4]);
  }
  // Loading appends: the list is not emptied first.
  pads::LoadQuickSelectPadPageDefaults();
  EXPECT_EQ(core::G().QuickSelectPadPages.Get().size(), 20u);
  // The doubled lists are cleared so that they do not reach the next test.
  core::ResetGlobals();
}

}  // namespace
}  // namespace vc::vdjfiles
