#pragma once
// The speech layer: the program's only voice. Every operation is synchronous and thread-safe
// (one lock held for the whole operation), and a text reaches the synthesizer before Speak returns.
// Booleans report success; the layer shows and speaks no message of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc::speech {

// The program's start values: rate step 5, volume 100, pitch 0, handler "Internal", nothing
// collected, no voice listed, no no-interrupt window, verbosity flag and Braille flag 0, speech
// enabled. Also re-reads VOCENTRA_SPEECH_LOG. Sends nothing to the synthesizer. Tests call it to
// start clean.
void SetSpeechDefaults();

// Creates the synthesizer and reads the voice list; true when both worked.
bool InitSpeech();
// Selects a listed voice by its exact identifier; false for an empty or unlisted one.
bool SetSpeechVoice(std::string_view identifier);
// The listed voices (VoiceCount entries), the index and identifier of the voice chosen last.
std::vector<std::string> GetVoiceNames();
int32_t GetVoiceIndex();
std::string GetVoiceName();
// Does nothing: the synthesizer lives until the process ends.
void CloseSpeech();
// The process ends without its exit handlers (std::_Exit): VOCENTRA_SPEECH_LOG's buffered lines are
// written now, and any later line at once.
void FlushSpeechLog();

// Speaks text at once (mode "") or collects it for the next spoken text (mode "waitfornext",
// compared without regard to case). Of the collected texts only the newest kMaxPendingSpeech bytes
// are kept.
constexpr std::size_t kMaxPendingSpeech = 400;
void Speak(std::string_view text, std::string_view mode = "");
// Speaks a password or stream key the user asked to hear; the speech log holds only its length.
void SpeakSecret(std::string_view text);
// Opens a no-interrupt window of hold_ms and cuts current speech (see the speech layer's rules).
void StopSpeech(bool force, int64_t hold_ms);
bool IsSpeaking();

// Rate as a step 0..20 of 90, 110, ... 490 words per minute.
bool SetSpeechRate(int32_t index);
int32_t GetSpeechRate();
bool SpeechRateUp(int32_t step);
bool SpeechRateDown(int32_t step);
// Volume in percent, 0..100.
bool SetSpeechVolume(int32_t percent);
int32_t GetSpeechVolume();
bool SpeechVolumeUp(int32_t step);
bool SpeechVolumeDown(int32_t step);
// Pitch on the scale 0..20 (clamped); kept, never sent to the synthesizer.
void SetSpeechPitch(int32_t value);
int32_t GetSpeechPitch();
// While set, a cut without force does nothing.
void SetLessVerbosity(bool flag);
bool GetLessVerbosity();

// Other kinds of speech output: fixed answers and plain stores.
std::string GetSpeechHandlerName();            // always "internal"
void SetSpeechHandler(std::string_view name);  // stored in upper case
std::string GetSpeechHandler();                // the stored preference ("Internal" at start)
bool GetBraille();                             // always false
void SetBraille(bool flag);
bool GetBrailleFlag();          // the stored preference
bool ListSpeechAudioDevices();  // lists nothing, false

// The texts collected by "waitfornext" and not yet spoken.
std::string GetPendingSpeech();

}  // namespace vc::speech
