#pragma once
// The speech synthesizer: one per process, created once and kept for the whole run. Speaking a
// text stops whatever the synthesizer was saying; every call returns at once. Thread-safe.
//
// Tests replace the system engine with a recording one:
//   vc::platform::synth::UseRecordingEngine();   // now exists, records every call
//   ... vc::speech::Speak("hello") ...
//   EXPECT_EQ(vc::platform::synth::SpokenTexts(), std::vector<std::string>{"hello"});
// A cut of current speech is recorded as the text " ".
#include <string>
#include <string_view>
#include <vector>

namespace vc::platform::synth {

// Creates the synthesizer unless one exists; true when one exists afterwards.
bool Create();
// The installed voices' identifiers in the engine's order (also without a synthesizer object).
std::vector<std::string> AvailableVoices();
// Selects a voice by identifier; the engine's answer.
bool SetVoice(const std::string& identifier);
// Words per minute: Rate() reads back exactly what SetRate() set (the engine's own rate before).
void SetRate(float words_per_minute);
float Rate();
// 0.0 to 1.0.
void SetVolume(float volume);
float Volume();
// Replaces current speech with text; false when there is no synthesizer to take it.
bool StartSpeaking(std::string_view text);
bool IsSpeaking();
// True while the engine is still producing audio for the current text (tests and benchmarks wait
// on it; the recording engine never is).
bool IsSynthesizing();

// The recording engine for tests: a fresh synthesizer that exists, lists voices, starts at
// own_rate words per minute and volume 1.0, and records every call. It "speaks" from a
// non-blank text until a blank text.
void UseRecordingEngine(std::vector<std::string> voices = {"en", "en-us", "de"}, float own_rate = 175.0f);
// No synthesizer: creation fails (voices still listed, as the platform would).
void UseNoEngine(std::vector<std::string> voices = {});
// Back to the platform's engine; the next Create() makes it.
void UseSystemEngine();

// Every text handed to the recording engine, in order.
std::vector<std::string> SpokenTexts();
// Every call that changed the recording engine, in order: "speak:<text>", "rate:<wpm>",
// "volume:<0..1>", "voice:<identifier>" (numbers in the shortest form that reads back exactly).
std::vector<std::string> RecordedCalls();
void ClearRecording();

}  // namespace vc::platform::synth
