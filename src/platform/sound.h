#pragma once
// Sound output: numbered in-memory sounds, streams fed in pieces (speech audio) and one mixer that
// plays them all together, so a click still sounding is never cut by the next one. Output goes to
// the default audio device; without one, to a null backend that keeps time and can capture what
// would have played. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc::platform::sound {

constexpr int kOutputRate = 44100;

// Starts the output once (later calls only answer); true when sounds can be played. Without an
// audio device the null backend plays in real time into nothing (logged once).
bool Start();
// Optional, before Start and as early as can be: starts finding out on a thread of its own what
// Start will need to know about the machine's outputs, so that Start waits less for it. Start
// chooses the same output either way.
void PrepareStart();
// After the program's own JACK client has opened (or when it will open none): what PrepareStart
// started may let go of what it holds.
void PrepareStartDone();
// Closes the output; everything playing stops. When VOCENTRA_SOUND_CAPTURE named a file, the
// output was streamed into it as a WAV file while it played; Stop fills in the header's sizes.
void Stop();
// True while a real audio device is open.
bool UsingDevice();

// Loads a RIFF WAVE file (PCM, 16 bits, mono or stereo, any rate) as sound number (0..255).
bool LoadSound(int number, std::string_view wav);
void FreeSound(int number);
// Starts sound number as a new instance at volume 0..100; false when it is not loaded.
bool PlaySound(int number, int volume);

// The two cue sounds built into the program, as sounds 0 (bar click) and 1 (beat click).
bool LoadCueSounds();
// Plays cue sound n as a new instance at full volume; nothing when it is absent.
void PlayCueSound(int n);

// Streams: mono 16-bit audio fed in pieces at any rate. A cut drops everything queued and starts a
// new generation: pieces written for an older generation are dropped, so audio produced before the
// cut can never sound after it.
int OpenStream(int sample_rate);
uint64_t CutStream(int id);
void WriteStream(int id, uint64_t generation, const int16_t* samples, size_t count);
bool StreamPlaying(int id);
void SetStreamVolume(int id, float volume);

// For tests: output goes to a capture buffer and advances only through Render() (capture false: back
// to the device or null backend at the next Start()). Stops the output and drops every sound.
void UseCaptureBackend(bool capture = true);
// Mixes the next frames of output (mono, kOutputRate) and returns them. Capture backend only.
std::vector<int16_t> Render(size_t frames);
// Samples handed to streams since start (accepted ones only).
uint64_t StreamSamplesWritten();

// Parses a WAV file into mono samples; false when it is no PCM 16-bit WAV.
bool ParseWav(std::string_view wav, std::vector<int16_t>& mono, int& sample_rate);

}  // namespace vc::platform::sound
