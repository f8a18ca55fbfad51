/*
 * Checks that the preferences survive the trip from memory to disk and back, and what loading
 * makes of missing, odd or unreadable input. Each fixture test starts from reset globals and an
 * empty VirtualDJ folder in a temporary home, sets values through G() and the speech setters, then
 * calls SaveSettings and LoadSettings and looks at the values or the files. Qantor.bin is the
 * scrambled copy and Qantor.prefs the plain one; a successful save leaves just one of the two.
 * Tests that read values back after a save call Restart first, since otherwise the values still in
 * memory would satisfy the checks.
 */
#include "app/preferences.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../support/temp_dir.h"
#include "app/program.h"
#include "base/build_settings.h"
#include "core/globals.h"
#include "core/prefs_file.h"
#include "core/scrambler.h"
#include "core/stored_values.h"
#include "core/utf8.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "vdj/install.h"

namespace vc::app {
namespace fs = platform::fs;
using core::G;
namespace {

// A temporary home with Documents/VirtualDJ, which is both where the preferences are read and
// VDJDocsPath, where they are written.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = tmp_.path();
    // Copied into a string before setenv runs, because the pointer from getenv may not outlive a
    // change to the variable.
    old_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    vdj_ = home_ + "/Documents/VirtualDJ";
    fs::CreateFolders(vdj_);
    vdj::ResetState();
    // Set after ResetState, so that the reset cannot undo it; SaveSettings writes to this folder.
    vdj::state().VDJDocsPath = vdj_;
    core::ResetGlobals();
    // "Zoë voice" has to be in this list for the voice test below, which selects it by name and
    // also carries a non-ASCII letter through the file.
    platform::synth::UseRecordingEngine({"en", "en-us", "Zoë voice"});
    speech::SetSpeechDefaults();
    speech::InitSpeech();
    Slots();
  }
  void TearDown() override { setenv("HOME", old_home_.c_str(), 1); }
  // Fills ten slots for pad pages and ten for sampler banks. The number is i % 10, so indexes 0 to
  // 8 hold slots 1 to 9 and index 9 holds slot 0, with the key PadPageQS0 and the value "page 0".
  static void Slots() {
    std::vector<core::QuickSelectSlot> pads, banks;
    for (int i = 1; i <= 10; ++i) {
      std::string n = std::to_string(i % 10);
      pads.push_back({"W" + n, "M" + n, "PadPageQS" + n, "page " + n});
      banks.push_back({"W" + n, "M" + n, "SamplerBankQS" + n, "bank " + n});
    }
    G().QuickSelectPadPages.Set(pads);
    G().QuickSelectSamplerBanks.Set(banks);
  }
  // A fresh start: the values a new process has before LoadSettings.
  void Restart() {
    core::ResetGlobals();
    speech::SetSpeechDefaults();
    speech::InitSpeech();
    Slots();
    vdj::state().VDJDocsPath = vdj_;
  }
  // Undoes what SaveSettings did to the bytes: drops the single closing line feed, turns the rest
  // back into UTF-16 units and runs CryptString over them. The key and the numeric arguments must
  // agree with those used for saving, or the result is not readable text.
  std::string Unscrambled() {
    auto bytes = fs::ReadFile(vdj_ + "/Qantor.bin");
    EXPECT_TRUE(bytes);
    std::string_view b = *bytes;
    EXPECT_EQ(b.back(), '\n');
    b.remove_suffix(1);
    return EncodeUnits(
        core::CryptString(DecodeUnits(b), 1, core::BuildSetting("VOCENTRA_PREFERENCES_KEY"), 4, 200));
  }

  test::TempDir tmp_;
  std::string home_, old_home_, vdj_;
};

// Every value of the table at its default, as Globals starts and as a first start (no stored
// file) reads it; the stored text then holds each always-written key with that default.
TEST_F(PreferencesTest, FirstStartTakesEveryDefault) {
  using K = core::StoredKind;
  // Walks the table and compares each field with its default. A field is a variant of pointers to
  // members of Globals, so get_if first finds the alternative that is held, and G().**n then
  // dereferences that result and binds the member pointer to the globals. Fields of another type
  // pass through without a check.
  auto expect_defaults = [](const char* when) {
    for (const core::StoredValue& v : core::StoredValues()) {
      SCOPED_TRACE(std::string(when) + " " + v.group + "/" + (v.key ? v.key : ""));
      if (auto n = std::get_if<std::atomic<int32_t> core::Globals::*>(&v.field)) {
        EXPECT_EQ((G().**n).load(), v.def.number);
      } else if (auto n64 = std::get_if<std::atomic<int64_t> core::Globals::*>(&v.field)) {
        EXPECT_EQ((G().**n64).load(), v.def.number);
      } else if (auto t = std::get_if<core::GuardedText core::Globals::*>(&v.field)) {
        EXPECT_EQ((G().**t).Get(), v.def.text);
      }
    }
  };
  expect_defaults("before loading");
  LoadSettings();
  expect_defaults("after loading");
  EXPECT_EQ(speech::GetSpeechRate(), 10);
  EXPECT_EQ(speech::GetSpeechPitch(), 10);  // a stored 0 (or none) ends as the middle
  EXPECT_EQ(speech::GetSpeechVolume(), 100);
  EXPECT_EQ(speech::GetSpeechHandler(), "INTERNAL");  // kept in capitals
  EXPECT_EQ(G().QuickSelectPadPages.Get()[0].value, "page 1");
  EXPECT_EQ(G().AudioDeviceIndex.load(), -2);
  ASSERT_TRUE(SaveSettings());
  EXPECT_TRUE(fs::Exists(vdj_ + "/Qantor.bin"));
  EXPECT_FALSE(fs::Exists(vdj_ + "/Qantor.prefs"));
  std::string plain = Unscrambled();
  for (const core::StoredValue& v : core::StoredValues()) {
    // Rows of other kinds are skipped, since a save does not write them unconditionally.
    if (v.kind != K::kText && v.kind != K::kNumber8 && v.kind != K::kNumber32 && v.kind != K::kNumber64)
      continue;
    // A row with a non-empty default text is expected with that text, the others with their
    // default number.
    std::string line =
        std::string(v.key) + " = " + (v.def.text[0] ? v.def.text : std::to_string(v.def.number));
    // The line ends on both sides make this a whole-line match: "Rate = 10" is not found inside
    // "Rate = 100", nor inside a longer key that ends in Rate.
    EXPECT_NE(plain.find("\r\n" + line + "\r\n"), std::string::npos) << line;
  }
}

TEST_F(PreferencesTest, EveryValueSurvivesASaveAndARestart) {
  speech::SetSpeechVoice("Zoë voice");
  speech::SetSpeechRate(17);
  speech::SetSpeechPitch(3);
  speech::SetSpeechVolume(42);
  speech::SetLessVerbosity(true);
  speech::SetSpeechHandler("jaws");
  auto& g = G();
  g.LanguageID.Set("fr");
  g.AutoVolume = 1;
  g.AutoCrossfade = 1;
  g.AutoBpm = 1;
  g.AutoEq = 1;
  g.AutoLoops = 0;
  g.WarningNotifications = 0;
  g.AutoAnnounceParam = 0;
  // Above 2147483647, so a value cut to 32 bits on the way would show.
  g.TotalConnectedSeconds = 5000000000LL;
  g.ConnectCount = 77;
  g.AdminMode = 7;
  // One hour ahead, because an end that has already passed is loaded as 0, as the plain-file test
  // shows with TM = 1000.
  g.TestModeUntil = static_cast<int32_t>(platform::clock::LocalNowSeconds() + 3600);
  g.BrowserTags.Set("<TI><AR>");
  g.TalkoverLevel.Set("45");
  g.TalkoverTime.Set("800");
  // Each mirror a value of its own, so that two keys swapped in the code show.
  const char* mirrors[] = {"11", "12", "13", "14", "15", "16", "17"};
  auto table = core::ScriptMirrors();
  // Stops the test before the loop could index past a shorter table, or leave the entries of a
  // longer one unset.
  ASSERT_EQ(table.size(), std::size(mirrors));
  for (size_t i = 0; i < std::size(mirrors); ++i) (g.*table[i].value).Set(mirrors[i]);
  auto pads = g.QuickSelectPadPages.Get();
  // The four escaped bytes are U+1F3A7, which takes the surrogate pair D83C DFA7 in UTF-16, so
  // this value also tests characters outside the basic plane. The list is a copy and takes effect
  // only through Set.
  pads[3].value = "Ünïcode \xF0\x9F\x8E\xA7 page";
  g.QuickSelectPadPages.Set(pads);
  auto banks = g.QuickSelectSamplerBanks.Get();
  banks[9].value = "VIDEO & SCRATCH";
  g.QuickSelectSamplerBanks.Set(banks);
  g.SWFirstLanguageText = 0;
  g.SWWebMessage = 0;
  g.SWTagBrowserMessage = 0;
  g.SWSpeechHandler = 0;
  g.SWSpeechOptionsWindowHelp = 0;
  g.WebMessageString.Set("Welcome to the new build");
  // Kept in a local variable because Restart clears the global.
  int32_t until = g.TestModeUntil.load();
  ASSERT_TRUE(SaveSettings());

  Restart();
  LoadSettings();
  EXPECT_EQ(speech::GetVoiceName(), "Zoë voice");
  EXPECT_EQ(speech::GetSpeechRate(), 17);
  EXPECT_EQ(speech::GetSpeechPitch(), 3);
  EXPECT_EQ(speech::GetSpeechVolume(), 42);
  EXPECT_TRUE(speech::GetLessVerbosity());
  EXPECT_EQ(speech::GetSpeechHandler(), "JAWS");
  EXPECT_EQ(G().LanguageID.Get(), "fr");
  // The four switches were each set to 1, so a single one lost brings the sum to 3.
  EXPECT_EQ(G().AutoVolume.load() + G().AutoCrossfade.load() + G().AutoBpm.load() + G().AutoEq.load(), 4);
  EXPECT_EQ(G().AutoLoops.load(), 0);
  EXPECT_EQ(G().WarningNotifications.load(), 0);
  EXPECT_EQ(G().AutoAnnounceParam.load(), 0);
  EXPECT_EQ(G().TotalConnectedSeconds.load(), 5000000000LL);
  EXPECT_EQ(G().ConnectCount.load(), 77);
  EXPECT_EQ(G().AdminMode.load(), 1);  // stored as 1
  EXPECT_EQ(G().TestModeUntil.load(), until);
  EXPECT_EQ(G().BrowserTags.Get(), "<TI><AR>");
  EXPECT_EQ(G().TalkoverLevel.Get(), "45");
  EXPECT_EQ(G().TalkoverTime.Get(), "800");
  for (size_t i = 0; i < std::size(mirrors); ++i)
    EXPECT_EQ((G().*table[i].value).Get(), mirrors[i]) << table[i].name;
  EXPECT_EQ(G().QuickSelectPadPages.Get()[3].value, "Ünïcode \xF0\x9F\x8E\xA7 page");
  EXPECT_EQ(G().QuickSelectSamplerBanks.Get()[9].value, "VIDEO & SCRATCH");
  EXPECT_EQ(G().SWFirstLanguageText.load(), 0);
  EXPECT_EQ(G().SWWebMessage.load(), 0);
  EXPECT_EQ(G().SWTagBrowserMessage.load(), 0);
  EXPECT_EQ(G().SWSpeechHandler.load(), 0);
  EXPECT_EQ(G().SWSpeechOptionsWindowHelp.load(), 0);
  // The one switch of this group that the test leaves alone: it must stay 1 while its neighbours
  // are stored as 0.
  EXPECT_EQ(G().SWSpeechOptionsValueWindowHelp.load(), 1);
  EXPECT_EQ(G().WebMessageString.Get(), "Welcome to the new build");
}

TEST_F(PreferencesTest, StoredFormIsTheScrambledDocumentWithCrLfLines) {
  ASSERT_TRUE(SaveSettings());
  std::string plain = Unscrambled();
  // rfind with position 0 can match only at the very start, so this is a prefix test: byte order
  // mark, an empty line, then the first group.
  EXPECT_EQ(plain.rfind("\xEF\xBB\xBF\r\n[Speech]\r\n", 0), 0u) << plain.substr(0, 40);
  EXPECT_EQ(plain.substr(plain.size() - 2), "\r\n");
  EXPECT_EQ(plain.find("[Audio]"), std::string::npos);
  size_t speech = plain.find("[Speech]"), store = plain.find("[VDJ Store]"),
         pads = plain.find("[QuickSelectPadPages]"), banks = plain.find("[QuickSelectSamplerBanks]"),
         dont = plain.find("[DontSpeak]");
  EXPECT_TRUE(speech < store && store < pads && pads < banks && banks < dont);
  // Conditional keys are left out while their condition fails.
  for (const char* key : {"AdminMode", "TM =", "SWWebMessage", "WebMessageString"})
    EXPECT_EQ(plain.find(key), std::string::npos) << key;
  // The same values give the same bytes.
  std::string first = *fs::ReadFile(vdj_ + "/Qantor.bin");
  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(*fs::ReadFile(vdj_ + "/Qantor.bin"), first);
}

TEST_F(PreferencesTest, PlainPrefsAreReadWhenNoScrambledCopyExistsAndRemovedByTheNextSave) {
  // Uses bare LF line ends where a save writes CR LF, so the reader has to take both. Most entries
  // try one rule each: out of range, present but empty, expired, or read but no longer written.
  fs::WriteFileAtomic(vdj_ + "/Qantor.prefs",
                      "\xEF\xBB\xBF\n[Speech]\nRate = 25\nVolume = 150\nPitch = 25\nLanguageID = de\n"
                      "[VDJ Store]\nAutoLoops =\nTM = 1000\nLastVersion = 200510\n[DontSpeak]\n"
                      "WebMessageString = x\n[Audio]\nAudioDevice = Old Card\n");
  LoadSettings();
  // A refused value is not the same as a missing one: without a stored rate, loading gives 10,
  // while here the 5 set by the speech start-up remains.
  EXPECT_EQ(speech::GetSpeechRate(), 5);      // 25 is refused: the start value stays
  EXPECT_EQ(speech::GetSpeechVolume(), 100);  // 150 is refused
  EXPECT_EQ(speech::GetSpeechPitch(), 20);    // 25 is clamped
  EXPECT_EQ(G().LanguageID.Get(), "de");
  EXPECT_EQ(G().AutoLoops.load(), 0);      // present but empty: 0, not the default
  EXPECT_EQ(G().TestModeUntil.load(), 0);  // in the past
  EXPECT_EQ(G().LastVersion.load(), 200510);
  EXPECT_EQ(G().AudioDeviceName.Get(), "Old Card");
  ASSERT_TRUE(SaveSettings());
  EXPECT_FALSE(fs::Exists(vdj_ + "/Qantor.prefs"));
  std::string plain = Unscrambled();
  EXPECT_EQ(plain.find("WebMessageString"), std::string::npos);  // one character is not kept
  EXPECT_EQ(plain.find("AudioDevice"), std::string::npos);
  EXPECT_NE(plain.find("LanguageID = de\r\n"), std::string::npos);
}

TEST_F(PreferencesTest, ScrambledCopyWinsOverPlainOne) {
  G().LanguageID.Set("es");
  ASSERT_TRUE(SaveSettings());
  // Written after the save, which would have removed it.
  fs::WriteFileAtomic(vdj_ + "/Qantor.prefs", "\xEF\xBB\xBF\n[Speech]\nLanguageID = fr\n");
  Restart();
  LoadSettings();
  EXPECT_EQ(G().LanguageID.Get(), "es");
}

TEST_F(PreferencesTest, AFailedSaveKeepsTheOldCopy) {
  G().LanguageID.Set("es");
  ASSERT_TRUE(SaveSettings());
  std::string before = *fs::ReadFile(vdj_ + "/Qantor.bin");
  // Also placed after the good save, to show that a failed save does not remove the plain copy
  // either.
  fs::WriteFileAtomic(vdj_ + "/Qantor.prefs", "\xEF\xBB\xBF\n");
  // The save fails because this folder does not exist; the files checked below are in the real
  // one.
  vdj::state().VDJDocsPath = vdj_ + "/missing-folder";
  G().LanguageID.Set("de");
  EXPECT_FALSE(SaveSettings());
  EXPECT_EQ(*fs::ReadFile(vdj_ + "/Qantor.bin"), before);
  EXPECT_TRUE(fs::Exists(vdj_ + "/Qantor.prefs"));
}

TEST_F(PreferencesTest, ACopyWrittenWithAnotherKeyGivesDefaults) {
  ASSERT_TRUE(SaveSettings());
  setenv("VOCENTRA_PREFERENCES_KEY", "another-key-0000", 1);
  // Neither the default nor a stored value, so the "en" below can only come from LoadSettings.
  G().LanguageID.Set("xx");
  LoadSettings();
  // Done before the check, so that later tests in this process use the usual key again.
  unsetenv("VOCENTRA_PREFERENCES_KEY");
  EXPECT_EQ(G().LanguageID.Get(), "en");
}

TEST_F(PreferencesTest, AValueThatScramblingCannotCarryIsStoredPlainAndKept) {
  // Full-width forms sit where the scrambler's shifts can move a unit onto a line end.
  std::string name;
  // The range holds 63 characters, so four rounds give 252 units, and each character appears at
  // four positions 63 units apart. That offers the scrambler many combinations of character and
  // position.
  for (int round = 0; round < 4; ++round)
    for (uint32_t c = 0xFF03; c <= 0xFF41; ++c) core::AppendUtf8(name, c);
  // Makes Qantor.bin exist beforehand, so its absence after the next save proves that it was
  // removed; left in place, it would win over the plain copy at the next load.
  ASSERT_TRUE(SaveSettings());  // a scrambled copy first
  auto pads = G().QuickSelectPadPages.Get();
  pads[0].value = name;
  G().QuickSelectPadPages.Set(pads);
  ASSERT_TRUE(SaveSettings());
  EXPECT_TRUE(fs::Exists(vdj_ + "/Qantor.prefs"));
  EXPECT_FALSE(fs::Exists(vdj_ + "/Qantor.bin"));
  Restart();
  LoadSettings();
  EXPECT_EQ(G().QuickSelectPadPages.Get()[0].value, name);
  // Once the value is gone, the scrambled copy is back.
  pads = G().QuickSelectPadPages.Get();
  pads[0].value = "page 1";
  G().QuickSelectPadPages.Set(pads);
  ASSERT_TRUE(SaveSettings());
  EXPECT_TRUE(fs::Exists(vdj_ + "/Qantor.bin"));
  EXPECT_FALSE(fs::Exists(vdj_ + "/Qantor.prefs"));
}

TEST(PreferenceUnits, EveryUnitComesBackIncludingUnpairedSurrogates) {
  // Holds the valid pair D83C DFA7, surrogates without a partner (D800 before a letter, DC00 after
  // one, DFFF followed by D800), the non-character FFFF and both line-end units. A strict UTF-8
  // conversion would reject or replace the lone surrogates, so EncodeUnits and DecodeUnits must
  // keep them as they are.
  std::u16string units = {0xFEFF, u'A',   0xD800, u'B',   0xDC00, 0xD83C,
                          0xDFA7, 0xDFFF, 0xD800, 0xFFFF, u'\r',  u'\n'};
  EXPECT_EQ(DecodeUnits(EncodeUnits(units)), units);
}

}  // namespace
}  // namespace vc::app
