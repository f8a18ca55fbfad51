#include "announcer/announcer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/hooks.h"

namespace vc::announcer {
namespace {

class Announcer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitTagPattern());
    ResetState();
  }
  void TearDown() override {
    core::SetDebugLogHandler(nullptr);
    InitTagPattern();
  }
};

struct Step {
  const char* text;
  const char* sentence;
  int force = 0;
};

// Runs the steps in order from a fresh state and checks every sentence.
void RunSteps(const std::vector<Step>& steps) {
  ResetState();
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(CleanStringsWithTags(steps[i].text, steps[i].force), steps[i].sentence)
        << "step " << i << ": " << steps[i].text;
  }
}

TEST_F(Announcer, RepeatsAreDroppedOnlyWhenImmediateAndUnforced) {
  const std::string a = "<FP:/Music/a.mp3:><TI:One:>";
  const std::string b = "<FP:b.mp3:><TI:Two:>";
  EXPECT_EQ(CleanStringsWithTags(a, 0), "One,");
  EXPECT_EQ(GetState().OnlineOrPath, "FP:/Music/a.mp3");
  EXPECT_EQ(CleanStringsWithTags("  " + a + "   ", 0), "") << "blanks at the ends do not make it new";
  EXPECT_EQ(CleanStringsWithTags(a, 1), "One,") << "force speaks a repeat";
  EXPECT_EQ(CleanStringsWithTags(b, 1), "Two,");
  EXPECT_EQ(GetState().OnlineOrPath, "ONLINE");
  EXPECT_EQ(CleanStringsWithTags(b, 0), "") << "a forced text is remembered";
  EXPECT_EQ(GetState().OnlineOrPath, "ONLINE") << "a dropped repeat runs no arm";
  EXPECT_EQ(CleanStringsWithTags(a, 0), "One,");
  EXPECT_EQ(CleanStringsWithTags(b, 0), "Two,");
  EXPECT_EQ(CleanStringsWithTags(a, 0), "One,") << "A, B, A: all handled";
}

TEST_F(Announcer, TextsBeginningWithAtAndEmptyTexts) {
  RunSteps({
      {"@ShutUp@", "@ShutUp@"},
      {"@ShutUp@", "@ShutUp@"},
      {"", ""},
      {"Deck 1", "Deck 1"},
      {"", ""},
      {"Deck 1", "Deck 1"},  // the empty text in between made it new again
  });
  EXPECT_EQ(GetState().PreviousString, "Deck 1");
  ResetState();
  EXPECT_EQ(CleanStringsWithTags("   ", 0), "");
  EXPECT_EQ(GetState().PreviousString, "");
}

// One text from a fresh state: what each tag becomes.
TEST_F(Announcer, TagPhrases) {
  struct Case {
    const char* text;
    const char* sentence;
  };
  const Case cases[] = {
      {"<TY:audio:>", "audio,"},
      {"<TY:karaoke:>", "karaoke,"},
      {"<TY:Audio:>", "Unknown.,"},
      {"<TY:video :>", "Unknown.,"},
      {"<FP:song.mp4:><TY:video:>", "Online video Content,"},
      {"<FP:/Music/song.mp4:><TY:video:>", "video,"},
      {"<TY:video:><FP:song.mp4:>", "video,"},  // the type sees the path only when it came first
      {"<TY:audio:><KY:Am:><LE:3:45:><GN:House:>",
       "audio, key is A Minor, length 3 minutes 45 seconds, Genre is  House,"},
      {"<TM:3:45:> remaining", "3 minutes 45 seconds remaining"},
      {"Elapsed <TM:3:00:>of", "Elapsed 3 minutes of"},
      {"<TM:0:00:>", "Nothing"},
      {"<LE:0:45:>", "length 45 seconds,"},
      {"<LE:0:00:>", "length Nothing,"},
      {"<KY:C#m:><HM:Am:>", "key is C Sharp Minor, harmonic key is Am,"},
      {"<AL:Best Of:><TR:7:><FN:one.mp3:>", "Album Best Of, track number 7, file name one.mp3,"},
      {"<CM:see CM: notes:>", "comment see  notes,"},
      {"<SI:Y:><RE:x:><YR:2001:><BP:128:>", "singer Y, remaining x, year 2001, tempo 128,"},
      {"<TI::><AR:Artist:>", "no title set, Artist,"},
      {"<TI:One:><AR::>", "One, ,"},
      {"<TY:audio:><KY::><GN::><TI:One:>", "audio, One,"},  // empty tags vanish
      {"  Browser <CT::>  ", "Browser"},
      {"<GN:House:> and <GN:House:>", "Genre is  House,  and Genre is  House,"},
      {"<FP:/Music/a.mp3:>Deck 1", "Deck 1"},  // the file path is never spoken
      {"<SW:on:><SW:off:><SW:0:>x", "x"},
      {"Deck 1 loaded. audio, <AR:Artist:>  <TI:Title:>", "Deck 1 loaded. audio, Artist,   Title,"},
      // Not tags: the loop leaves them and only ":>" is worded.
      {"<gn:House:> <GNX:y:> < GN:z:>", "<gn:House,  <GNX:y,  < GN:z,"},
      {"<GN:Ho\nuse:>", "<GN:Ho\nuse,"},
      {"<GN:House", "<GN:House"},
      {"<TY><TI><AR><BP><LE><YR>", "<TY><TI><AR><BP><LE><YR>"},
      // No nesting: the genre opener is part of the title's value.
      {"<TI:Foo <GN:Bar:>", "Foo <GN:Bar,"},
      {"<XX:odd:>", "<XX:odd,"},
  };
  for (const Case& c : cases) {
    ResetState();
    EXPECT_EQ(CleanStringsWithTags(c.text, 0), c.sentence) << c.text;
  }
}

TEST_F(Announcer, OnlineOrPathFollowsTheLastFilePathTag) {
  EXPECT_EQ(OnlineOrPath(), "");
  CleanStringsWithTags("<FP:/Music/a.mp3:>", 0);
  EXPECT_EQ(OnlineOrPath(), "FP:/Music/a.mp3");
  CleanStringsWithTags("<TI:Deck text without a path:>", 0);
  EXPECT_EQ(OnlineOrPath(), "FP:/Music/a.mp3");
  CleanStringsWithTags("<FP::>", 0);
  EXPECT_EQ(OnlineOrPath(), "ONLINE");
  EXPECT_EQ(CleanStringsWithTags("<TY:audio:>", 0), "Online audio Content,") << "kept from the last text";
  CleanStringsWithTags("<FP:x.mp3:><FP:/B/b.mp3:>", 0);
  EXPECT_EQ(OnlineOrPath(), "FP:/B/b.mp3");
}

TEST_F(Announcer, PanelArmTracksThePanel) {
  EXPECT_EQ(CleanStringsWithTags("<PA:Folder List:>", 0), "folder list,");
  EXPECT_EQ(CurPanelTag(), "PA:Folder List");
  EXPECT_EQ(GetState().PreviousPA, "<PA:Folder List:>");
  EXPECT_EQ(CleanStringsWithTags("<PA::>x", 0), "x");
  EXPECT_EQ(CurPanelTag(), "PA:Folder List") << "an empty panel tag reaches no arm";
  EXPECT_EQ(GetState().PreviousPA, "<PA:Folder List:>");
  EXPECT_EQ(CleanStringsWithTags("<TI:Deck text:>", 0), "Deck text,");
  EXPECT_EQ(CurPanelTag(), "PA:Folder List");
  // Another case of a known name is another panel, spoken as sent.
  EXPECT_EQ(CleanStringsWithTags("<PA:SONGS LIST:><TI:One:>", 0), "SONGS LIST, One,");
  EXPECT_EQ(CurPanelTag(), "PA:SONGS LIST");
  // Two panel tags: both compared with the same last panel, the later one decides.
  EXPECT_EQ(CleanStringsWithTags("<PA:SONGS LIST:><PA:Other:>", 0), "Other,");
  EXPECT_EQ(CurPanelTag(), "PA:Other");
  EXPECT_EQ(GetState().PreviousPA, "<PA:Other:>");
}

// Sequences of browser texts: only what changed is said.
TEST_F(Announcer, SongsList) {
  RunSteps({
      {"<SW:0:><FP:/Music/House/One.mp3:><PA:Songs List:><CT:12:><TY:audio:><TI:One:><AR:Artist "
       "A:><BP:128:><YR:2001:>",
       "songs list, contains 12 tracks, audio, One, Artist A, tempo 128, year 2001,"},
      {"<SW:0:><FP:/Music/House/Two.mp3:><PA:Songs List:><CT:12:><TY:audio:><TI:Two:><AR:Artist "
       "B:><BP:128:><YR:2001:>",
       "audio, Two, Artist B, tempo 128, year 2001,"},
      // Only the count changed: nothing to say.
      {"<SW:0:><FP:/Music/House/Two.mp3:><PA:Songs List:><CT:13:><TY:audio:><TI:Two:><AR:Artist "
       "B:><BP:128:><YR:2001:>",
       ""},
      // A deck text in between does not count as a panel.
      {"Deck 1 loaded <TI:Other:>", "Deck 1 loaded Other,"},
      {"<SW:0:><FP:/Music/House/One.mp3:><PA:Songs List:><CT:13:><TI:One:>", "One,"},
      // A count before an unchanged panel goes with it.
      {"<CT:5:><PA:Songs List:>", ""},
      // Back from the folder list, the songs list is new again.
      {"<PA:Folder List:><TB:1:> <BF:House:>", "folder list, folder level 1,  House,"},
      {"<SW:0:><FP:/Music/House/One.mp3:><PA:Songs List:><CT:13:><TI:One:>",
       "songs list, contains 13 tracks, One,"},
  });
  const State s = GetState();
  EXPECT_EQ(s.PreviousFP, "<FP:/Music/House/One.mp3:>");
  EXPECT_EQ(s.PreviousTI, "<TI:One:>");
  EXPECT_EQ(s.PreviousAR, "");
  EXPECT_EQ(s.PreviousCT, "<CT:13:>");
  EXPECT_EQ(s.PreviousTB, "");
}

TEST_F(Announcer, EmptySongsList) {
  RunSteps({
      {"<SW:0:><FP::><PA:Songs List:><CT:0:>", "songs list, empty."},
      {"<SW:0:><FP::><PA:Songs List:><TI:x:>", "songs list, empty."},  // no count tag
      {"<SW:0:><FP:/a/b.mp3:><PA:Songs List:><CT:none:><TI:b:>", "songs list, empty."},
      {"<SW:0:><FP:/a/b.mp3:><PA:Songs List:><CT: +0:><TI:b:>", "songs list, empty."},
      {"<SW:0:><FP:/a/c.mp3:><PA:Songs List:><CT:99999999999999999999:><TI:c:>", "c,"},
  });
  EXPECT_EQ(GetState().PreviousFP, "<FP:/a/c.mp3:>");
}

TEST_F(Announcer, FolderList) {
  RunSteps({
      {"<PA:Folder List:><TB:2:> <BF:House:>", "folder list, folder level 2,  House,"},
      {"<PA:Folder List:><TB:2:> <BF:Techno:>", "Techno,"},
      {"<PA:Folder List:><TB:3:> <BF:Deep:>", "folder level 3,  Deep,"},
      {"<PA:Folder List:><CT:4:><TB:3:> <BF:Deeper:>", "Deeper,"},  // a count is never spoken here
  });
  const State s = GetState();
  EXPECT_EQ(s.PreviousTB, "<TB:3:>");
  EXPECT_EQ(s.PreviousCT, "<CT:4:>");
}

TEST_F(Announcer, SideViews) {
  const char* songs = "<SW:0:><FP:/Music/A.mp3:><PA:Songs List:><CT:3:><TI:A:>";
  RunSteps({
      {"<SW:0:><FP::><PA:Songs List:><CT:0:>", "songs list, empty."},
      {"<FP::><SW:off:><PA:Sidelist Panel:>", "sidelist panel, empty."},
      {songs, "songs list, contains 3 tracks, A,"},
      // The side view shows the song of the songs list: it is empty.
      {"<FP:/Music/A.mp3:><SW:off:><PA:Automix Panel:><TI:A:> ", "automix panel, empty."},
      {songs, "songs list, contains 3 tracks, A,"},
      // ... unless the song was just added to it.
      {"<FP:/Music/A.mp3:><SW:on:><PA:Automix Panel:><TY:audio:><TI:A:> ", "automix panel, audio, A,"},
      // Within the view nothing is ever called empty.
      {"<FP:/Music/A.mp3:><SW:off:><PA:Automix Panel:><TI:A:> ", "A,"},
      {"<FP:/Music/A.mp3:><SW:on:><PA:Karaoke Panel:><TI:A:><AR:X:><SI:Y:>",
       "karaoke panel, A, X, singer Y,"},
      {"<FP:/Music/A.mp3:><SW:?:><PA:Sidelist Panel:><TI:A:>", "sidelist panel, empty."},
      // The remixes view is never called empty.
      {"<FP:/Music/A.mp3:><PA:ALTERNATIVE REMIXES:><TI:A:>", "ALTERNATIVE REMIXES, A,"},
      // After the folder list an empty file path is not enough.
      {"<PA:Folder List:><TB:1:> <BF:House:>", "folder list, folder level 1,  House,"},
      {"<FP::><SW:off:><PA:Sidelist Panel:>", "sidelist panel,"},
  });
  EXPECT_EQ(GetState().PreviousCT, "");
}

TEST_F(Announcer, RepeatDropChangesNoPanelState) {
  CleanStringsWithTags("<PA:Folder List:><TB:2:> <BF:House:>", 0);
  const State before = GetState();
  EXPECT_EQ(CleanStringsWithTags("<PA:Folder List:><TB:2:> <BF:House:>", 0), "");
  const State after = GetState();
  EXPECT_EQ(after.PreviousPA, before.PreviousPA);
  EXPECT_EQ(after.PreviousTB, before.PreviousTB);
  EXPECT_EQ(after.CurPanelTag, before.CurPanelTag);
  // Forced, it runs again and, the panel being unchanged, says only the folder.
  EXPECT_EQ(CleanStringsWithTags("<PA:Folder List:><TB:2:> <BF:House:>", 1), "House,");
}

TEST_F(Announcer, CompileFailureIsLoggedAndTagsAreSpokenWithoutTheirMarkers) {
  std::vector<std::string> log;
  core::SetDebugLogHandler([&](std::string_view, std::string_view text) { log.emplace_back(text); });
  EXPECT_FALSE(InitTagPattern("(unclosed"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("Tag expression"), std::string::npos);
  EXPECT_EQ(CleanStringsWithTags("<SW:0:><FP:/a/b.mp3:><PA:Songs List:><CT:12:><TI:One:><BP:128:>", 0),
            "0, /a/b.mp3, Songs List, 12, One, tempo 128,");
  const State s = GetState();
  EXPECT_EQ(s.OnlineOrPath, "");
  EXPECT_EQ(s.PreviousPA, "");
  EXPECT_EQ(s.CurPanelTag, "");
  EXPECT_EQ(s.PreviousString, "<SW:0:><FP:/a/b.mp3:><PA:Songs List:><CT:12:><TI:One:><BP:128:>");
  ASSERT_TRUE(InitTagPattern());
  EXPECT_EQ(CleanStringsWithTags("<PA:Songs List:><CT:12:><TI:One:>", 0),
            "songs list, contains 12 tracks, One,");
}

TEST_F(Announcer, NonAsciiValuesSurvive) {
  // UTF-8 as the link delivers it.
  EXPECT_EQ(CleanStringsWithTags("<TI:Beyonc\xC3\xA9:><GN:Caf\xC3\xA9 \xE2\x99\xAB:>", 0),
            "Beyonc\xC3\xA9, Genre is  Caf\xC3\xA9 \xE2\x99\xAB,");
  // A raw byte-for-character text is read as Latin-1, and its tags are still found.
  EXPECT_EQ(CleanStringsWithTags("<GN:Caf\xE9:><TI:\xC3:>", 0), "Genre is  Caf\xC3\xA9, \xC3\x83,");
}

TEST(ReformatKey, SpokenKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"Am", "A Minor"},
      {"C#m", "C Sharp Minor"},
      {"Bbm", "B Flat Minor"},
      {"Abm", "A Flat Minor"},
      {"Eb", "E Flat"},
      {"F#", "F Sharp"},
      {"1m", "1 Minor"},
      {"8A", "8A"},
      {"12B", "12B"},
      {"G", "G"},
      {"", ""},
      {"#m", " Sharp Minor"},
      {"Ebm", "E Flat Minor"},
  };
  for (const auto& [key, spoken] : cases) EXPECT_EQ(ReformatKey(key), spoken) << key;
}

// The speech command that copies files reads the two values while the MIDI thread announces.
TEST_F(Announcer, SharedValuesReadSafelyFromAnotherThread) {
  std::atomic<bool> done{false};
  std::thread midi([&] {
    for (int i = 0; i < 2000; ++i) {
      CleanStringsWithTags(i % 2 ? "<FP:/Music/a.mp3:><PA:Songs List:><CT:2:>" : "<FP::><PA:Sidelist Panel:>",
                           0);
    }
    done = true;
  });
  int reads = 0;
  while (!done || reads == 0) {
    const std::string path = OnlineOrPath();
    const std::string panel = CurPanelTag();
    EXPECT_TRUE(path.empty() || path == "ONLINE" || path == "FP:/Music/a.mp3") << path;
    EXPECT_TRUE(panel.empty() || panel == "PA:Songs List" || panel == "PA:Sidelist Panel") << panel;
    ++reads;
  }
  midi.join();
  EXPECT_EQ(OnlineOrPath(), "FP:/Music/a.mp3");
  EXPECT_EQ(CurPanelTag(), "PA:Songs List");
}

}  // namespace
}  // namespace vc::announcer
