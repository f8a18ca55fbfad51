// The values of the command displays and the rules that decide whether they are spoken.
#include "dispatch_fixture.h"
#include "ui/headless/headless.h"

namespace vc::link::testing {
namespace {

// Starts each test connected and with these seven flags at 0, so a test sets only the switch it is
// about and silence is the expected result otherwise.
class CommandValues : public DispatchTest {
 protected:
  // The base SetUp has to run first: it resets the globals, which would undo flags set earlier,
  // and installs the fake clock that ConnectQuietly moves forward.
  void SetUp() override {
    DispatchTest::SetUp();
    ConnectQuietly();
    core::Globals& g = core::G();
    for (std::atomic<int>* f : {&g.AutoVolume, &g.AutoCrossfade, &g.AutoBpm, &g.AutoEq, &g.AutoLoops,
                                &g.WarningNotifications, &g.AutoAnnounceParam})
      *f = 0;
  }
  // Two values: the first is stored silently after the empty start value, the second is heard.
  static Texts Pair(const std::string& name, const std::string& first, const std::string& second) {
    Value(name, first);
    Value(name, second);
    // Returns whatever was spoken since the last collection, so text left over from earlier
    // messages would show up in the result too.
    return Spoken();
  }
  static void OpenWindow() {
    // Whatever this message speaks is thrown away, so the texts a caller collects next come from
    // its own values.
    Msg(kSpeechOut, "%%KBHSk_2%%");
    Spoken();
    Advance(300);
  }
};

TEST_F(CommandValues, FirstValueAfterAnEmptyOneIsOnlyStored) {
  core::G().AutoVolume = 1;
  Value("@DeckOneVolume@", "0.25");
  EXPECT_TRUE(Spoken().empty());
  // The converted form is what gets stored: 0.25 becomes "25", just as 0.5 is later spoken as 50.
  EXPECT_EQ(StoredValue("@DeckOneVolume@"), "25");
  Value("@DeckOneVolume@", "0.5");
  EXPECT_EQ(Spoken(), Texts{"Deck 1 Volume 50"});
  // Emptying the value puts the record back at its start, which is why the 0.6 that follows is
  // stored without a word.
  Value("@DeckOneVolume@", "");
  EXPECT_EQ(StoredValue("@DeckOneVolume@"), "");
  Value("@DeckOneVolume@", "0.6");
  EXPECT_TRUE(Spoken().empty());
  // A record that starts as "DONTSPEAK" announces its first real value.
  Value("@DeckOnePadPageName@", "Hotcues");
  EXPECT_EQ(Spoken(), Texts{"Deck 1 Hotcues."});
}

TEST_F(CommandValues, RunsOfOneCommandAreSpokenBare) {
  core::G().AutoVolume = 1;
  // The two 0.1 values only seed the records. Then 0.2 is spoken in full, 0.3 follows for the same
  // command and is the bare "30", 0.4 belongs to the other deck and gets its full text, and 0.5 is
  // full again because deck 2 came in between.
  Value("@DeckOneVolume@", "0.1");
  Value("@DeckTwoVolume@", "0.1");
  Value("@DeckOneVolume@", "0.2");
  Value("@DeckOneVolume@", "0.3");
  Value("@DeckTwoVolume@", "0.4");
  Value("@DeckOneVolume@", "0.5");
  EXPECT_EQ(Spoken(), (Texts{"Deck 1 Volume 20", "30", "Deck 2 Volume 40", "Deck 1 Volume 50"}));
  // The guard holds the header of the command announced last; a match with the next command is
  // what shortens its text to the value.
  EXPECT_EQ(GetDispatchState().AnnounceGuard, Sysex("@DeckOneVolume@"));
}

TEST_F(CommandValues, SwitchesOpenTheirGroups) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop turn on a different switch for each row.
    std::atomic<int> core::Globals::*flag;
    const char* first;
    const char* second;
    const char* heard;
  } cases[] = {
      {"@DeckOneVolume@", &core::Globals::AutoVolume, "0.1", "0.2", "Deck 1 Volume 20"},
      {"@DeckOneBpm@", &core::Globals::AutoBpm, "120", "126", "Deck 1 BPM 126, "},
      {"@AudioCrossfade@", &core::Globals::AutoCrossfade, "0.5", "0", "Audio Crossfade full to left"},
      {"@DeckOneLoop@", &core::Globals::AutoLoops, "4", "8", "8"},
      {"@LeftEQHigh@", &core::Globals::AutoEq, "0.5", "1", "Left High EQ highest setting"},
  };
  for (const Case& c : cases) {
    // Longer than the two seconds the announce guard lasts, so no row depends on what was
    // announced just before it.
    Advance(3000);
    EXPECT_TRUE(Pair(c.name, c.first, c.second).empty()) << c.name << " off";
    core::G().*c.flag = 1;
    Advance(3000);
    // The silent pass above still stored its second value. Without this clearing, the first value
    // of the next pair would count as a change and be heard as well, giving two texts instead of
    // one.
    Value(c.name, "");  // the next value is only stored again
    EXPECT_EQ(Pair(c.name, c.first, c.second), Texts{c.heard}) << c.name << " on";
    // Closed again so that a later row cannot be opened by the switch of an earlier one.
    core::G().*c.flag = 0;
  }
  // The filter levels carry "AutoEQ", which no switch opens.
  core::G().AutoEq = 1;
  EXPECT_TRUE(Pair("@FilterLevelOne@", "0.5", "0.7").empty());
  // Warnings: stored silently while off; heard from the first value on, an empty one clears it.
  EXPECT_TRUE(Pair("@DeckTwoRemaingWarning@", "30", "20").empty());
  // Removes the 20 stored while warnings were off, so the 30 below really is a first value.
  Value("@DeckTwoRemaingWarning@", "");
  core::G().WarningNotifications = 1;
  Value("@DeckTwoRemaingWarning@", "30");
  Value("@DeckTwoRemaingWarning@", "");
  EXPECT_EQ(Spoken(), Texts{"Deck 2 Has Less Than 30 Remaining"});
  EXPECT_EQ(StoredValue("@DeckTwoRemaingWarning@"), "");
}

TEST_F(CommandValues, TheWindowAnnouncesEveryGroupAndClosesAfterTheLastValue) {
  OpenWindow();
  EXPECT_EQ(Pair("@DeckOneVolume@", "0.1", "0.2"), Texts{"Deck 1 Volume 20"});
  const int64_t until = GetDispatchState().AutoAnnounceWindowUntil;
  EXPECT_EQ(until - Now(), 3000);  // moved from 5000 to 3000 after the announcement
  // Measured from the middle: 0.7 is 0.2 above 0.5, and 0.2 of the possible 0.5 is 40 percent.
  EXPECT_EQ(Pair("@FilterLevelOne@", "0.5", "0.7"), Texts{"40 percent higher"});
  // Rule 2 takes parameters too, without their timing hold.
  EXPECT_EQ(Pair("@fx213SliderValue@", "0.1", "0.3"), Texts{"30"});
  // A negative rest means no hold is running, so the parameter spoken through the window did not
  // start one.
  EXPECT_LT(HoldLeft(), 0);
  EXPECT_EQ(Pair("@SelectedDeck@", "1", "2"), Texts{"Selected Deck 2"});

  Advance(3001);
  // The stored value is 2 by now, so even the 3 is a change; the silence comes from the closed
  // window and not from the rule for first values.
  EXPECT_TRUE(Pair("@SelectedDeck@", "3", "4").empty());
}

TEST_F(CommandValues, EffectSelectionSilencesItsParameters) {
  core::G().AutoAnnounceParam = 1;
  // These four values fill the records before the real check, and Spoken() discards anything they
  // say. The 3 stored here is the slider count that the Flanger sentence picks up.
  Value("@fx11sliders@", "2");
  Value("@fx11sliders@", "3");
  Value("@fx11@", "Echo");
  Value("@fx213SliderValue@", "0.1");
  Spoken();
  Value("@fx11@", "Flanger");
  EXPECT_EQ(Spoken(), Texts{"Deck 1 Slot 1 Flanger, Has 3 parameter sliders"});
  EXPECT_EQ(GetDispatchState().ParamSilenceUntil - Now(), 500);
  // Exactly 500 ms later the parameter is still silent; the silence ends one millisecond after
  // that.
  Advance(500);
  Value("@fx213SliderValue@", "0.2");
  EXPECT_TRUE(Spoken().empty());
  Advance(1);
  Value("@fx213SliderValue@", "0.3");
  EXPECT_EQ(Spoken(), Texts{"30"});  // the value alone, as the template is
  EXPECT_EQ(HoldLeft(), 50);         // the timing code "50"
}

TEST_F(CommandValues, PflSilencesTheCrossfades) {
  core::G().AutoCrossfade = 1;
  // The first PFL and crossfade values are only stored, so the "on" and the later positions count
  // as changes.
  Value("@PFL1@", "off");
  Value("@AudioCrossfade@", "0.5");
  Value("@PFL1@", "on");
  EXPECT_EQ(Spoken(), Texts{"Deck 1 Headphone PFL on"});
  Value("@AudioCrossfade@", "0.2");
  Advance(499);
  Value("@AudioCrossfade@", "0.3");
  EXPECT_TRUE(Spoken().empty());
  // Together with the 499 ms this makes 501, just past the silence. The 0.4 is 0.1 left of the
  // middle, and 0.1 of 0.5 gives the 20 percent.
  Advance(2);
  Value("@AudioCrossfade@", "0.4");
  EXPECT_EQ(Spoken(), Texts{"Audio Crossfade 20 percent to left"});
}

TEST_F(CommandValues, SliderBurstsSpeakOnlyTheFirstSlider) {
  core::G().AutoAnnounceParam = 1;
  for (const char* n : {"@fx213SliderValue@", "@fx214SliderValue@"}) Value(n, "0");
  Advance(1000);
  // From here the values arrive at 0, 100, 250, 350 and 600 ms. The one at 250 is dropped because
  // only 150 ms have passed since the dropped value at 100; the other slider gets through at 600,
  // after 250 ms without a value of its own.
  Value("@fx213SliderValue@", "0.1");
  Advance(100);
  Value("@fx214SliderValue@", "0.1");  // dropped, pushes the debounce on
  Advance(150);
  Value("@fx214SliderValue@", "0.2");  // still inside the pushed debounce
  Advance(100);
  Value("@fx213SliderValue@", "0.2");  // the slider that passed keeps passing
  Advance(250);
  Value("@fx214SliderValue@", "0.3");
  EXPECT_EQ(Spoken(), (Texts{"10", "20", "30"}));
  EXPECT_EQ(GetDispatchState().LastSliderName, "@fx214SliderValue@");
}

TEST_F(CommandValues, OtherControllersAreAnnouncedOncePerRun) {
  // One, two or three copies of the own controller, in mixed case, leave nothing over, so the
  // stored value stays empty.
  const std::string own[] = {"KESTROVAN vocentra", "Kestrovan Vocentra+Kestrovan Vocentra",
                             "kestrovan vocentra+Kestrovan Vocentra+Kestrovan Vocentra"};
  for (const std::string& p : own) {
    Value("@ConnectedControllers@", p);
    EXPECT_EQ(StoredValue("@ConnectedControllers@"), "") << p;
  }
  EXPECT_TRUE(Spoken().empty());
  // The own controller must not use up the single announcement of the run.
  EXPECT_EQ(GetDispatchState().ControllersAnnounced, 0);

  Msg(kDeck, "Deck text");  // a hold that the announcement passes
  Spoken();
  // The own name and the plus sign are taken out before the rest is stored and spoken.
  Value("@ConnectedControllers@", "Kestrovan Vocentra+DDJ-400");
  EXPECT_EQ(Spoken(),
            Texts{"DDJ-400 Controller Detected. Note!, Pressing 'F9' will switch deck selection output to "
                  "controller speech mode."});
  EXPECT_EQ(HoldLeft(), 5000);
  EXPECT_EQ(StoredValue("@ConnectedControllers@"), "DDJ-400");
  // Outlasts the 5000 ms hold, so the silence that follows cannot be blamed on it.
  Advance(6000);
  Value("@ConnectedControllers@", "DDJ-800");
  EXPECT_TRUE(Spoken().empty());  // the ordinary road now: no group, no window
}

TEST_F(CommandValues, SamplerAndPadNames) {
  Value("@SPN@", "Slot 1: Kick");  // "DONTSPEAK" before: heard at once
  Advance(1001);
  Value("@SPN@", "Slot 2:");
  EXPECT_EQ(Spoken(), (Texts{"Slot 1: Kick", "Sampler Slot Is Empty."}));
  // The sentence for an empty slot is spoken but not stored; the last real name stays.
  EXPECT_EQ(StoredValue("@SPN@"), "Slot 1: Kick");
  Msg(kDeck, "Deck text");
  Spoken();
  Value("@SPN@", "Slot 3: Snare");  // through the running hold, then its own
  EXPECT_EQ(Spoken(), Texts{"Slot 3: Snare"});
  EXPECT_EQ(HoldLeft(), 1000);

  Advance(2000);
  // An empty pad name has a sentence of its own, whereas an empty volume just clears the record.
  Value("@PPN1@", "");
  EXPECT_EQ(Spoken(), Texts{"Pad Is either Empty, Or does Not have a name assigned."});
  Value("@PPN1@", "DONTSPEAK");
  Value("@PPNns1@", "DONTSPEAK");
  Value("@SPN@", "DONTSPEAK");
  EXPECT_TRUE(Spoken().empty());
  // The placeholder is neither spoken nor allowed to replace the stored name.
  EXPECT_EQ(StoredValue("@SPN@"), "Slot 3: Snare");
}

TEST_F(CommandValues, PadPagesOfAllDecksAreSaidOnce) {
  Value("@DeckOnePadPageName@", "Loops");
  Value("@DeckTwoPadPageName@", "Loops");
  Value("@DeckThreePadPageName@", "Loops");
  // Three equal reports give two texts: the first deck's own and one for all decks, with none for
  // the second or third alone.
  EXPECT_EQ(Spoken(), (Texts{"Deck 1 Loops.", "All Decks Pad Pages Set to  Loops"}));
  EXPECT_EQ(HoldLeft(), 500);
}

TEST_F(CommandValues, RecordHoldsStartAlsoWhenHeldBack) {
  Value("@Microphone@", "off");
  Msg(kDeck, "Deck text");
  Spoken();
  Value("@Microphone@", "on");
  EXPECT_TRUE(Spoken().empty());
  // The held-back record replaces the 3000 ms hold of the deck text with its own 1200. That is why
  // 1300 ms are enough for the next value to be heard.
  EXPECT_EQ(HoldLeft(), 1200);
  Advance(1300);
  Value("@Microphone@", "off");
  EXPECT_EQ(Spoken(), Texts{"Microphone off"});
}

TEST_F(CommandValues, ScriptVariablesAreMirrored) {
  Value("altnavmode", "3");
  Value("harmonickeymode", "");
  Value("micmode", "1");
  EXPECT_EQ(core::G().altnavmode.Get(), "3");
  EXPECT_EQ(core::G().harmonickeymode.Get(), "0");  // an empty report changes nothing
  EXPECT_EQ(core::G().micmode.Get(), "1");
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(CommandValues, UnreadableValuesAndUnknownHeadersAreHarmless) {
  core::G().AutoVolume = 1;
  core::G().AutoCrossfade = 1;
  Value("@DeckOneVolume@", "x");
  Value("@DeckOneVolume@", "1e999");
  Value("@AudioCrossfade@", "-");
  // Like 1e999, a number of 3000 nines is beyond the range of a double.
  Value("@AudioCrossfade@", std::string(3000, '9'));
  Value("@DeckOneKey@", "??");
  // One header of the usual twelve characters and one of eight; neither adds a text to the two
  // expected below.
  Msg("F0213F001FFF", "0.5");
  Msg("F0213F00", "0.5");
  // Out of range: a volume as it came, like a crossfade value (one rule for every position).
  EXPECT_EQ(Spoken(), (Texts{"Deck 1 Volume 1e999", "Audio Crossfade " + std::string(3000, '9')}));
  EXPECT_EQ(StoredValue("@DeckOneVolume@"), "1e999");
}

TEST_F(CommandValues, DebugOutputGoesToTheLogNotABox) {
  ui::headless::Reset();
  // The "@@" in the template is where the value goes, so "b" is spoken as "Debug b". SetUp loads
  // the built-in table again for the next test.
  SetupCommandDataFrom("@Dbg@\tDataType_DebugOutput\tAutoChange\tDebug @@\t\t5\tget_text\t\t\n");
  Value("@Dbg@", "a");
  Value("@Dbg@", "b");
  // The log gets the first value too, although speech only stores it.
  EXPECT_EQ(log, (Texts{"add|Debug Output: @Dbg@ = a", "add|Debug Output: @Dbg@ = b"}));
  EXPECT_TRUE(ui::headless::Boxes().empty());
  EXPECT_EQ(Spoken(), Texts{"Debug b"});
}

}  // namespace
}  // namespace vc::link::testing
