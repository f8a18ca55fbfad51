// The frame of the message path: handshake, version, the fixed displays with their holds, the
// final step's suppression and interruption.
#include "dispatch_fixture.h"

namespace vc::link::testing {
namespace {

using Handshake = DispatchTest;
using Displays = DispatchTest;

TEST_F(Handshake, ConnectCollectsTheMapSentenceAndCounts) {
  core::G().ConnectCount = 4;
  Msg(kConnect);
  core::Globals& g = core::G();
  EXPECT_EQ(g.VDJConnected.load(), 1);
  EXPECT_EQ(g.MidiDataReceived.load(), 1);
  EXPECT_EQ(g.ConnectCount.load(), 5);
  EXPECT_EQ(g.ConnectTimeMs.load(), Now());  // at the end, after the pause
  EXPECT_GE(Now(), kStart + 1000);
  EXPECT_EQ(window, Texts{"disable"});
  // Collected only: it waits for the next spoken text.
  EXPECT_TRUE(Spoken().empty());
  EXPECT_EQ(speech::GetPendingSpeech(), "Connected to Virtual DJ. Using AccessKeysKeyboard Layout.. ");

  // The no-interrupt window of 8 seconds: the deck text cuts nothing but speaks after the sentence.
  Advance(500);
  Msg(kDeck, "Deck 1 playing");
  EXPECT_EQ(platform::synth::SpokenTexts(),
            Texts{"Connected to Virtual DJ. Using AccessKeysKeyboard Layout.. Deck 1 playing"});
}

// The stored speech handler decides the extra pause for a screen reader that needs it.
TEST_F(Handshake, ConnectPausesLongerForTheJawsHandler) {
  auto connect_ms = [&](const char* handler) {
    speech::SetSpeechHandler(handler);
    core::G().VDJConnected = 0;
    const int64_t before = Now();
    Msg(kConnect);
    return Now() - before;
  };
  const int64_t plain = connect_ms("Internal");
  EXPECT_GE(plain, 1000);
  EXPECT_EQ(connect_ms("NVDA"), plain);
  EXPECT_EQ(connect_ms("jaws"), plain + 2200);
  EXPECT_EQ(connect_ms("JAWS"), plain + 2200);
  speech::SetSpeechHandler("Internal");
}

TEST_F(Handshake, ConnectSentenceNamesTheMapInForce) {
  struct Case {
    const char* mapper;  // nullptr: settings.xml cannot be read
    const char* cached;
    const char* name;
  } cases[] = {
      {"KEYBOARD - AccessKeys", "Not Set", "AccessKeys"},
      {"KEYBOARD - Other", "AccessKeys", "Not Set"},
      {nullptr, "My Map", "My Map"},  // the main thread's name stands in, no box, no exit
  };
  for (const Case& c : cases) {
    if (c.mapper) {
      WriteSettings(c.mapper);
    } else {
      platform::fs::DeleteFile(vdj::state().VDJDocsPath + "/settings.xml");
    }
    SetCachedKeyboardMapName(c.cached);
    const int64_t start = Now();
    Msg(kConnect);
    EXPECT_EQ(speech::GetPendingSpeech(),
              std::string("Connected to Virtual DJ. Using ") + c.name + "Keyboard Layout.. ")
        << c.name;
    // The connect pause and one read of settings.xml: each attempt pauses 100 ms, and an unreadable
    // file is tried 20 times.
    EXPECT_EQ(Now() - start, 1000 + (c.mapper ? 100 : 20 * 100)) << c.name;
    speech::Speak("");
  }
  EXPECT_FALSE(platform::fs::Exists(vdj::state().VDJDocsPath + "/settings.xml"));
}

TEST_F(Handshake, DisconnectResetsAtSignValuesAndAddsTheConnectedTime) {
  core::G().TotalConnectedSeconds = 10;
  Msg(kConnect);
  Value("@DeckOneVolume@", "0.5");
  Value("@DeckOnePadPageName@", "Hotcues");
  Value("micmode", "2");
  ASSERT_EQ(StoredValue("@DeckOneVolume@"), "50");
  Advance(62500);
  speech::Speak("");
  platform::synth::ClearRecording();
  window.clear();

  Msg(kDisconnect);
  core::Globals& g = core::G();
  EXPECT_EQ(g.VDJConnected.load(), 0);
  EXPECT_EQ(g.TotalConnectedSeconds.load(), 10 + 63);  // 63.5 s, the part second dropped
  EXPECT_EQ(g.ConnectTimeMs.load(), 0);
  EXPECT_EQ(StoredValue("@DeckOneVolume@"), "");
  EXPECT_EQ(StoredValue("@DeckOnePadPageName@"), "DONTSPEAK");
  EXPECT_EQ(StoredValue("micmode"), "2");  // script variables keep theirs
  EXPECT_EQ(window, Texts{"enable"});
  EXPECT_EQ(log, Texts{"add|MRM: Disconnected from VDJ Command Received."});
  EXPECT_EQ(GetDispatchState().AnnounceGuard, "");
  // Spoken at once, through mute and hold.
  EXPECT_EQ(Spoken(), Texts{"Disconnected from Virtual DJ"});
}

TEST_F(Handshake, DisconnectWithoutConnectAddsNothing) {
  core::G().TotalConnectedSeconds = 7;
  Advance(50000);
  Msg(kDisconnect);
  EXPECT_EQ(core::G().TotalConnectedSeconds.load(), 7);
  // The launcher started VirtualDJ, which never connected.
  core::G().ConnectTimeMs = Now();
  Advance(30000);
  Msg(kDisconnect);
  EXPECT_EQ(core::G().TotalConnectedSeconds.load(), 7);
  EXPECT_EQ(core::G().ConnectTimeMs.load(), 0);
  EXPECT_EQ(Spoken(), (Texts{"Disconnected from Virtual DJ", "Disconnected from Virtual DJ"}));
}

TEST_F(Handshake, OnlyHandshakeAndVersionActWhileDisconnected) {
  Msg(kVersion, "8.5.7");
  Msg("F07E7F0601F7");
  Msg(kDeck, "Deck 1 playing");
  Msg(kSpeechOut, "@AutoVolume@");
  Msg(kSpeechOut, "#hello");
  Value("@DeckOneVolume@", "0.5");
  EXPECT_TRUE(Spoken().empty());
  EXPECT_EQ(core::G().AutoVolume.load(), 0);
  EXPECT_EQ(StoredValue("@DeckOneVolume@"), "");
  DispatchState st = GetDispatchState();
  EXPECT_EQ(st.VDJVersionText, "8.5.7");
  EXPECT_EQ(st.LastMessageText, "0.5");  // the bookkeeping still runs
  EXPECT_EQ(st.LastMessageTime, Now());
  EXPECT_EQ(st.SpeechHoldUntil, 0);  // the direct text's hold needs a connection

  ConnectQuietly();
  Msg("F0213F110501", "licensed");  // SPEECHLICENSE
  EXPECT_TRUE(Spoken().empty());
  Msg(kDisconnect);
  Spoken();
  Msg(kDeck, "Deck 2 playing");
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(Displays, HoldsLetOnlyTheirOwnKindThrough) {
  ConnectQuietly();
  Msg(kLoadedDeckOne, "Loaded One");
  EXPECT_EQ(Spoken(), Texts{"Loaded One"});
  EXPECT_EQ(HoldLeft(), 2500);

  // A status display inside the hold is dropped, never spoken later, and starts no hold.
  Advance(100);
  Msg(kStatusW, "Recording");
  Msg(kStatusWs, "Broadcasting");
  EXPECT_TRUE(Spoken().empty());
  EXPECT_EQ(HoldLeft(), 2400);

  // Each of browser, deck and loaded deck clears the running hold, is spoken, starts its own.
  struct Case {
    const char* header;
    const char* text;
    int64_t hold;
  } cases[] = {
      {kDeck, "Deck text", 3000}, {kBrowser, "Browser text", 1000}, {kLoadedDeckOne, "Loaded again", 2500}};
  for (const Case& c : cases) {
    Advance(500);
    Msg(c.header, c.text);
    EXPECT_EQ(Spoken(), Texts{c.text});
    EXPECT_EQ(HoldLeft(), c.hold) << c.text;
  }
  // A repeat that the announcer drops neither clears nor starts a hold.
  Advance(100);
  Msg(kLoadedDeckOne, "Loaded again");
  EXPECT_TRUE(Spoken().empty());
  EXPECT_EQ(HoldLeft(), 2400);

  Advance(2401);
  Msg(kStatusW, "Recording");
  EXPECT_EQ(Spoken(), Texts{"Recording"});
  EXPECT_EQ(HoldLeft(), -1);
}

TEST_F(Displays, SuppressedTextsStillStartTheirHold) {
  ConnectQuietly();
  Msg(kSpeechOut, "@MuteSpeech@");
  Spoken();
  Msg(kLoadedDeckOne, "Loaded One");
  EXPECT_TRUE(Spoken().empty());
  EXPECT_EQ(HoldLeft(), 2500);
  Msg(kSpeechOut, "@MuteSpeech@");
  Spoken();

  Advance(3000);
  Msg(kSpeechOut, "#say DONTSPEAK now");
  Msg(kSpeechOut, "#NOSPEECHREQUIRED");
  EXPECT_TRUE(Spoken().empty());
  EXPECT_EQ(HoldLeft(), 100);
  Advance(200);
  Msg(kDeck, "DONTSPEAK");
  EXPECT_TRUE(Spoken().empty());
}

TEST_F(Displays, InterruptionFollowsTheSpeechLayersRules) {
  ConnectQuietly();
  auto cut_before_speaking = [] {
    Texts calls = platform::synth::SpokenTexts();
    platform::synth::ClearRecording();
    return calls;
  };
  Msg(kDeck, "One");
  EXPECT_EQ(cut_before_speaking(), (Texts{" ", "One"}));

  speech::SetLessVerbosity(true);
  Advance(5000);
  Msg(kDeck, "Two");
  EXPECT_EQ(cut_before_speaking(), Texts{"Two"});
  speech::SetLessVerbosity(false);

  Msg(kConnect);  // opens the no-interrupt window again
  Advance(5000);
  Msg(kDeck, "Three");
  Texts calls = cut_before_speaking();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("Three"), std::string::npos);
}

TEST_F(Displays, AnnounceGuardLastsTwoSecondsBetweenMessages) {
  ConnectQuietly();
  core::G().AutoVolume = 1;
  Value("@DeckOneVolume@", "0.1");
  Value("@DeckOneVolume@", "0.2");
  EXPECT_EQ(Spoken(), Texts{"Deck 1 Volume 20"});
  Advance(1500);
  Value("@DeckOneVolume@", "0.3");
  EXPECT_EQ(Spoken(), Texts{"30"});
  Advance(2001);
  Value("@DeckOneVolume@", "0.4");
  EXPECT_EQ(Spoken(), Texts{"Deck 1 Volume 40"});
  // The status display clears the guard too.
  Msg(kStatusW, "Recording");
  Spoken();
  Value("@DeckOneVolume@", "0.5");
  EXPECT_EQ(Spoken(), Texts{"Deck 1 Volume 50"});
}

}  // namespace
}  // namespace vc::link::testing
