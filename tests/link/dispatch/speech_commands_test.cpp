// The keyboard maps' control texts on the SPEECHOUT display.
#include "dispatch_fixture.h"

namespace vc::link::testing {
namespace {

// Commands travel as the payload of a kSpeechOut message, so Out takes the same Msg path as the
// deck and browser texts. Spoken() hands over what was said since the last call and empties the
// list; a bare call discards setup noise before the step under test.
class SpeechCommands : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    ConnectQuietly();
  }
  static void Out(const std::string& text) { Msg(kSpeechOut, text); }
};

// Each row ties a command to its flag through a pointer to member, so one loop checks both the
// stored value and the wording.
TEST_F(SpeechCommands, SwitchesToggleAndSayTheirNewState) {
  struct Case {
    const char* command;
    std::atomic<int> core::Globals::*flag;
    const char* on;
    const char* off;
  } cases[] = {
      {"@AutoVolume@", &core::Globals::AutoVolume, "auto announce volumes enabled",
       "auto announce volumes disabled"},
      {"@AutoLoops@", &core::Globals::AutoLoops, "auto announce Loops enabled",
       "auto announce Loops disabled"},
      {"@AutoEq@", &core::Globals::AutoEq, "auto announce EQ enabled", "auto announce EQ disabled"},
      {"@AutoBpm@", &core::Globals::AutoBpm, "auto announce BPM enabled", "auto announce BPM disabled"},
      {"@AutoParam@", &core::Globals::AutoAnnounceParam, "Auto Announce Parameters Enabled.",
       "Auto Announce Parameters Disabled."},
      {"@WarningNotifications@", &core::Globals::WarningNotifications, "warning notifications enabled",
       "warning notifications disabled"},
      {"@AutoCrossfade@", &core::Globals::AutoCrossfade, "auto announce crossfades enabled",
       "auto announce crossfades disabled"},
  };
  for (const Case& c : cases) {
    std::atomic<int>& flag = core::G().*c.flag;
    // Starting from 7 proves that the toggle stores exactly 0 and then 1; a toggle computed as 1
    // minus the value would leave -6.
    flag = 7;  // any value but 0 is on
    Out(c.command);
    EXPECT_EQ(flag.load(), 0) << c.command;
    Out(c.command);
    EXPECT_EQ(flag.load(), 1) << c.command;
    EXPECT_EQ(Spoken(), (Texts{c.off, c.on}));
  }
  // Case counts: this is a record name, and there is no such record.
  Out("@autovolume@");
  // The first row's second toggle left AutoVolume at 1, so a 1 here means the lower-case text did
  // not flip it.
  EXPECT_EQ(core::G().AutoVolume.load(), 1);
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(SpeechCommands, RateAndVolumeStepsShowInTheWindow) {
  Out("@SpeechRatePlus@");
  Out("@SpeechVolumeMinus@");
  EXPECT_EQ(window, (Texts{"rate 6 Rate: 6", "volume 99 Volume: 99"}));
  EXPECT_EQ(Spoken(), (Texts{"speech rate increased.", "speech volume decreased."}));
  EXPECT_EQ(speech::GetSpeechRate(), 6);

  // At a bound nothing happens at all.
  window.clear();
  // Rate runs from 0 to 20 and volume from 0 to 100. The setters put both at an end, so each
  // command below would have to step outside.
  speech::SetSpeechRate(20);
  speech::SetSpeechVolume(100);
  Out("@SpeechRatePlus@");
  Out("@SpeechVolumePlus@");
  speech::SetSpeechRate(0);
  speech::SetSpeechVolume(0);
  // Emptying the recording here means the Spoken check below covers the two minus commands, while
  // the window check covers all four.
  platform::synth::ClearRecording();
  Out("@SpeechRateMinus@");
  Out("@SpeechVolumeMinus@");
  EXPECT_TRUE(window.empty());
  EXPECT_TRUE(Spoken().empty());

  // Confirmed even while muted and during a hold.
  Out("@MuteSpeech@");
  Msg(kDeck, "held");
  Spoken();
  Out("@SpeechRatePlus@");
  EXPECT_EQ(Spoken(), Texts{"speech rate increased."});
}

TEST_F(SpeechCommands, MuteCutsAndSilencesTheDisplays) {
  // Something must be sounding for the mute to cut. The recording is cleared afterwards, so the
  // list holds only what the mute itself produced: the cut, seen as a single blank, and then the
  // confirmation.
  speech::Speak("a long text");
  platform::synth::ClearRecording();
  ASSERT_TRUE(speech::IsSpeaking());
  Out("@MuteSpeech@");
  EXPECT_EQ(platform::synth::SpokenTexts(), (Texts{" ", "speech output disabled"}));
  platform::synth::ClearRecording();
  EXPECT_EQ(GetDispatchState().SpeechMuted, 1);

  core::G().AutoVolume = 1;
  Msg(kDeck, "muted deck");
  // A record's first value is not announced, so two are needed: without the mute the second would
  // say "Deck 1 Volume 20".
  Value("@DeckOneVolume@", "0.1");
  Value("@DeckOneVolume@", "0.2");
  Out("#muted direct");
  EXPECT_TRUE(Spoken().empty());

  // This is longer than the 3000 hold a deck text starts, so no leftover hold can swallow the deck
  // text sent after unmuting.
  Advance(5000);
  Out("@MuteSpeech@");
  EXPECT_EQ(Spoken(), Texts{"speech output enabled"});
  Msg(kDeck, "spoken deck");
  EXPECT_EQ(Spoken(), Texts{"spoken deck"});
}

TEST_F(SpeechCommands, ShutUpCutsButNotInsideTheConnectWindow) {
  speech::SetLessVerbosity(true);
  Out("@ShutUp@");
  EXPECT_EQ(platform::synth::SpokenTexts(), Texts{" "});  // forced: also in less-verbose mode
  platform::synth::ClearRecording();
  Msg(kConnect);
  // At 3000 after the connect message the window is still open, so not even the blank of a cut is
  // recorded.
  Advance(3000);
  Out("@ShutUp@");
  EXPECT_TRUE(platform::synth::SpokenTexts().empty());
}

TEST_F(SpeechCommands, VersionAndCopyFile) {
  // No version has arrived yet, so the label is spoken with nothing after it. Once one is stored,
  // its dots are read as "point".
  Out("@VDJVersion@");
  Msg(kVersion, "8.5.7");
  Out("@VDJVersion@");
  EXPECT_EQ(Spoken(), (Texts{"VDJ Version : ", "VDJ Version : 8 point 5 point 7"}));

  Out("@CopyFile@");  // no panel and no path yet
  // This message brings a path but the wrong panel, which shows that a path alone is not enough
  // for the command to answer.
  Msg(kBrowser, "<PA:Folder List:><FP:/Music/a.mp3:>Folder");
  Spoken();
  Out("@CopyFile@");  // not the songs list
  EXPECT_TRUE(Spoken().empty());
  Advance(2000);
  Msg(kBrowser, "<PA:Songs List:><FP:/Music/b.mp3:><TI:B:>");
  Spoken();
  Out("@CopyFile@");
  EXPECT_EQ(Spoken(), Texts{"Sorry. This Function is not availble on MacOs Just Yet."});
  Out("@OCR@");
  Out("@AllPadPages@");
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(SpeechCommands, RecordReadOut) {
  Value("@SelectedDeck@", "1");
  Value("@SelectedDeck@", "2");
  Spoken();
  Advance(2000);
  Out("@selecteddeck@");  // any case
  EXPECT_EQ(Spoken(), Texts{"Selected Deck 2"});
  EXPECT_LT(HoldLeft(), 0);  // a read-out starts no hold

  // The linked record follows when it has a value.
  Value("@fx11@", "Echo");
  // The read-out uses the latest stored value, so Flanger is expected and Echo is not.
  Value("@fx11@", "Flanger");
  Advance(2000);
  Spoken();
  Out("@fx11@");
  // The slider record has no value yet, so the linked part is left out. After the value 4 arrives,
  // the same command appends it to the sentence.
  EXPECT_EQ(Spoken(), Texts{"Deck 1 Slot 1 Flanger"});
  Value("@fx11sliders@", "3");
  Value("@fx11sliders@", "4");
  Advance(2000);
  Spoken();
  Out("@fx11@");
  EXPECT_EQ(Spoken(), Texts{"Deck 1 Slot 1 Flanger, Has 4 parameter sliders"});

  // Empty: said at once, even while muted. Still "DONTSPEAK": silence.
  Out("@MuteSpeech@");
  Spoken();
  Out("@DeckOneVolume@");
  EXPECT_EQ(Spoken(), Texts{"No Information Available"});
  Out("@MuteSpeech@");
  Spoken();
  Out("@DeckTwoPadPageName@");
  Out("@NoSuchRecord@");
  EXPECT_TRUE(Spoken().empty());

  // During a hold a read-out says nothing.
  Msg(kDeck, "Deck text");
  Spoken();
  Out("@SelectedDeck@");
  EXPECT_TRUE(Spoken().empty());
  // The clock has not moved since the deck text, so a full 3000 shows that the silent read-out
  // neither shortened nor renewed the hold.
  EXPECT_EQ(HoldLeft(), 3000);
}

TEST_F(SpeechCommands, HelpKeysSpeakThroughMuteAndOpenTheWindow) {
  struct Case {
    const char* key;
    int64_t window;
    const char* text;
  } cases[] = {
      {"%%KBHSv_2%%", 4000, "Page keys set to volumes mode."},
      {"%%KBHSg_2%%", 4000, "Page keys set to gain levels mode."},
      {"%%KBHSi_2%%", 4000, "Page Keys set to Input Level Controls."},
      {"%%KBHSk_2%%", 5000, "Page Keys set to Key Mode."},
      {"%%KBHSt_2%%", 5000, "Page keys set to Tempo / BPM mode."},
  };
  Out("@MuteSpeech@");
  Spoken();
  for (const Case& c : cases) {
    // This outlasts the longest window, 5000, so the value measured for a row cannot be left over
    // from the row before.
    Advance(10000);
    Out(c.key);
    EXPECT_EQ(GetDispatchState().AutoAnnounceWindowUntil - Now(), c.window) << c.key;
    EXPECT_EQ(Spoken(), Texts{c.text});
    EXPECT_EQ(HoldLeft(), 200) << c.key;
  }
  // An ordinary help key opens no window; its hold drops the display that follows it.
  Advance(10000);
  Out("%%KBHSv_1%%");
  ASSERT_EQ(Spoken().size(), 1u);
  // Unmuting without moving the clock leaves the help key's hold running, so the status text is
  // dropped by the hold and not by the mute.
  Out("@MuteSpeech@");
  Spoken();
  Msg(kStatusW, "dropped");
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(SpeechCommands, UnknownHelpKeysAreSilentButHandled) {
  Out("%%NoSuchKey%%");
  Out("%%KBHSk_2");  // no closing pair: neither a key nor the window's text
  // The bare pair both begins and ends with the marker, yet must not be taken for a key with an
  // empty name.
  Out("%%");
  EXPECT_TRUE(Spoken().empty());
  DispatchState st = GetDispatchState();
  EXPECT_EQ(st.SpeechHoldUntil, 0);
  EXPECT_EQ(st.AutoAnnounceWindowUntil, 0);
}

TEST_F(SpeechCommands, DirectTextsAndOtherTexts) {
  Out("# spoken as it is");
  EXPECT_EQ(Spoken(), Texts{" spoken as it is"});
  EXPECT_EQ(HoldLeft(), 100);
  Advance(200);
  Out("spoken as it is");
  EXPECT_TRUE(Spoken().empty());
  // The hold of 100 began 200 ago, hence -100: the plain text started no hold of its own.
  EXPECT_EQ(HoldLeft(), -100);
  // Each form clears the guard: the next value is a sentence again.
  core::G().AutoVolume = 1;
  Value("@DeckOneVolume@", "0.1");
  Value("@DeckOneVolume@", "0.2");
  Value("@DeckOneVolume@", "0.3");
  Out("#x");
  Advance(200);
  Value("@DeckOneVolume@", "0.4");
  // 0.1 is the silent first value and 0.2 gets the full sentence. 0.3 follows for the same record
  // and is cut to "30". After "#x" and its hold, 0.4 is a full sentence again.
  EXPECT_EQ(Spoken(), (Texts{"Deck 1 Volume 20", "30", "x", "Deck 1 Volume 40"}));
}

}  // namespace
}  // namespace vc::link::testing
