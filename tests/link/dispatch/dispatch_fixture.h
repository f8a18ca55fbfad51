/*
 * Runs the message dispatcher against replaced surroundings, so a test can send a header with its
 * payload and check what was spoken, stored, logged or reported to the main window. SetUp resets
 * the shared global state and installs the fakes, and TearDown removes the callbacks and the fake
 * clock. Time moves only by Advance or by pauses inside the code under test, which makes holds and
 * windows exact to the millisecond. Spoken() empties the recording as it reads it, so each call
 * covers the messages since the last one.
 */
#pragma once
// Drives ProcessMidiData with the built-in command table, the fake clock, the recording speech
// engine and a temporary VirtualDJ folder; records what reaches the main window and the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/temp_dir.h"
#include "announcer/announcer.h"
#include "base/hooks.h"
#include "core/globals.h"
#include "link/commands.h"
#include "link/dispatch/dispatch.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "vdj/install.h"

namespace vc::link::testing {

using Texts = std::vector<std::string>;

// Headers that tests send directly through Msg; command values look theirs up in the table through
// Sysex.
inline constexpr const char* kConnect = "F0213F1101F7";
inline constexpr const char* kDisconnect = "F0213F1102F7";
inline constexpr const char* kBrowser = "F0213F110600";
inline constexpr const char* kDeck = "F0213F110700";
inline constexpr const char* kLoadedDeckOne = "F0213F110701";
inline constexpr const char* kStatusWs = "F0213F110400";
inline constexpr const char* kStatusW = "F0213F110800";
inline constexpr const char* kSpeechOut = "F0213F110300";
inline constexpr const char* kVersion = "F0213F110500";
// Well above 0, so a time field that was never set, or was reset to 0, cannot be mistaken for a
// clock reading.
inline constexpr int64_t kStart = 100000;

// A settings.xml that names the given keyboard map (or none).
inline std::string SettingsNaming(const std::string& mapper) {
  // The mapper name goes into the XML as it is, so it must not contain quotes or other characters
  // that need escaping.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<options>\r\n"
         "\t\t<controller name=\"KEYBOARD\" mapper=\"" +
         mapper + "\" />\r\n\t\t<padding>" + std::string(120, 'p') +
         "</padding>\r\n\t</options>\r\n</settings>\r\n";
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::clock::UseFakeClock(kStart);
    platform::synth::UseRecordingEngine();
    speech::SetSpeechDefaults();
    ASSERT_TRUE(speech::InitSpeech());
    core::ResetGlobals();
    ResetDispatchState();
    ASSERT_TRUE(announcer::InitTagPattern());
    announcer::ResetState();
    ASSERT_TRUE(SetupCommandData());
    vdj::ResetState();
    // Set after vdj::ResetState and before WriteSettings, which builds its path from it; the
    // folder must exist by then.
    vdj::state().VDJDocsPath = dir / "VirtualDJ";
    ASSERT_TRUE(platform::fs::CreateFolder(vdj::state().VDJDocsPath));
    WriteSettings("KEYBOARD - AccessKeys");
    SetCachedKeyboardMapName("Not Set");
    MainWindowHooks hooks;
    // The callbacks capture this fixture, so TearDown has to replace them before the object is
    // destroyed.
    hooks.disable_controls = [this] { window.push_back("disable"); };
    hooks.enable_controls = [this] { window.push_back("enable"); };
    hooks.rate_changed = [this](int v, const std::string& label) {
      window.push_back("rate " + std::to_string(v) + " " + label);
    };
    hooks.volume_changed = [this](int v, const std::string& label) {
      window.push_back("volume " + std::to_string(v) + " " + label);
    };
    SetMainWindowHooks(hooks);
    core::SetDebugLogHandler([this](std::string_view action, std::string_view text) {
      log.push_back(std::string(action) + "|" + std::string(text));
    });
    // Comes last so that nothing spoken during setup reaches the first Spoken() of a test.
    platform::synth::ClearRecording();
  }
  void TearDown() override {
    SetMainWindowHooks({});
    core::SetDebugLogHandler(nullptr);
    vdj::ResetState();
    platform::clock::UseRealClock();
  }

  void WriteSettings(const std::string& mapper) {
    ASSERT_TRUE(
        platform::fs::WriteFileAtomic(vdj::state().VDJDocsPath + "/settings.xml", SettingsNaming(mapper)));
  }

  static void Msg(const std::string& header, const std::string& payload = "") {
    ProcessMidiData(header, payload, static_cast<int>(payload.size()));
  }
  // A command value by the record's name.
  static void Value(const std::string& name, const std::string& payload) { Msg(Sysex(name), payload); }
  static std::string Sysex(const std::string& name) {
    int i = FindCommandByName(name);
    EXPECT_GE(i, 0) << name;
    // An unknown name fails the test but sends an empty header instead of indexing the table with
    // -1.
    return i < 0 ? "" : CommandAt(static_cast<std::size_t>(i))->sysexId;
  }
  static std::string StoredValue(const std::string& name) {
    // The name must be in the loaded table; the index is not checked here as it is in Sysex.
    return CommandValue(static_cast<std::size_t>(FindCommandByName(name)));
  }
  static void Advance(int64_t ms) { platform::clock::AdvanceFakeClock(ms); }
  static int64_t Now() { return platform::clock::NowMs(); }
  // Negative once the hold is over: 2401 ms into a rest of 2400 gives -1.
  static int64_t HoldLeft() { return GetDispatchState().SpeechHoldUntil - Now(); }

  // The texts handed to the synthesizer since the last call, without the cuts.
  static Texts Spoken() {
    Texts out;
    // A cut reaches the engine as a single space. Tests that care about interruption read
    // SpokenTexts() themselves.
    for (const std::string& t : platform::synth::SpokenTexts())
      if (t != " ") out.push_back(t);
    platform::synth::ClearRecording();
    return out;
  }
  // Connected, with the connect sentence spoken and the no-interrupt window over.
  void ConnectQuietly() {
    Msg(kConnect);
    // Passes the 8-second no-interrupt window. The connect sentence is still pending then, and the
    // empty Speak flushes it; otherwise it would be put in front of the first text a test expects.
    Advance(9000);
    speech::Speak("");
    platform::synth::ClearRecording();
    window.clear();
  }

  test::TempDir dir;
  Texts window;
  // One entry per call, as the action, a bar and the text.
  Texts log;
};

}  // namespace vc::link::testing
