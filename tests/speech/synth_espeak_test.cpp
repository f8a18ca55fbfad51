// The real espeak-ng engine, heard through the capture backend.
#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/leading_silence.h"
#include "platform/sound.h"
#include "platform/synth.h"
#include "speech/speech.h"

namespace vc {
namespace {

namespace sound = platform::sound;
namespace synth = platform::synth;
using Samples = std::vector<int16_t>;

constexpr const char* kSentence =
    "Deck one loaded, the track plays at one hundred and twenty beats per minute.";
constexpr size_t kMs = sound::kOutputRate / 1000;

void WaitForSynthesis() {
  while (synth::IsSynthesizing()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Renders everything the synthesizer produces. It synthesizes far faster than real time, so waiting
// for it first gives the output a device would play, without gaps from rendering ahead of it.
Samples RenderUntilQuiet() {
  WaitForSynthesis();
  Samples out;
  while (synth::IsSpeaking()) {
    Samples piece = sound::Render(441);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return out;
}

struct Span {
  size_t first = 0, last = 0;
  size_t Frames() const { return last > first ? last - first : 0; }
};
Span Voiced(const Samples& s, size_t from = 0) {
  Span span;
  bool any = false;
  for (size_t i = from; i < s.size(); ++i) {
    if (std::abs(int{s[i]}) < 300) continue;
    if (!any) span.first = i;
    any = true;
    span.last = i;
  }
  return span;
}
double Rms(const Samples& s, Span span) {
  double sum = 0;
  for (size_t i = span.first; i < span.last; ++i) sum += double(s[i]) * s[i];
  return span.Frames() ? std::sqrt(sum / span.Frames()) : 0;
}

class EspeakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sound::UseCaptureBackend();
    synth::UseSystemEngine();
    speech::SetSpeechDefaults();
    ASSERT_TRUE(speech::InitSpeech());
  }
  Samples Say(const char* text) {
    speech::Speak(text);
    return RenderUntilQuiet();
  }
};

TEST_F(EspeakTest, SentenceComesOutAsPlausibleAudioAndRateChangesItsLength) {
  EXPECT_EQ(speech::GetSpeechRate(), 0);  // espeak-ng's own 175 words per minute is no step
  ASSERT_TRUE(speech::SetSpeechRate(5));  // 190 words per minute
  Samples normal = Say(kSentence);
  Span span = Voiced(normal);
  // 14 words at 190 words per minute: about 4.4 s.
  EXPECT_GT(span.Frames(), 2500 * kMs);
  EXPECT_LT(span.Frames(), 8000 * kMs);
  EXPECT_GT(Rms(normal, span), 1000);
  EXPECT_FALSE(speech::IsSpeaking());

  speech::SetSpeechRate(0);
  size_t slow = Voiced(Say(kSentence)).Frames();
  speech::SetSpeechRate(20);
  size_t fast = Voiced(Say(kSentence)).Frames();
  EXPECT_EQ(speech::GetSpeechRate(), 20);  // the rate reads back exactly
  EXPECT_LT(fast * 2, span.Frames());
  EXPECT_GT(slow, span.Frames() * 3 / 2);
}

// espeak-ng's own pieces for text, as its callback hands them over, at the voice and rate the
// engine applied last (the engine's worker is idle, so nothing else calls espeak-ng meanwhile).
// espeak-ng never says a text twice alike (its pitch flutter runs on from one utterance to the
// next), so trimmed and untrimmed audio are compared on the same pieces.
std::vector<Samples>* g_pieces = nullptr;
int CollectPieces(short* wav, int samples, espeak_EVENT*) {
  if (wav && samples > 0) g_pieces->emplace_back(wav, wav + samples);
  return 0;
}
std::vector<Samples> EspeakOwnPieces(const std::string& text) {
  std::vector<Samples> pieces;
  g_pieces = &pieces;
  espeak_SetSynthCallback(&CollectPieces);
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  g_pieces = nullptr;
  return pieces;
}

Samples Trimmed(const std::vector<Samples>& pieces) {
  synth::LeadingSilence trim;
  trim.Restart();
  Samples out;
  for (const Samples& piece : pieces) {
    auto played = trim.Pass(piece);
    out.insert(out.end(), played.begin(), played.end());
  }
  return out;
}

// The output starts with the first sound: the zero samples espeak-ng puts before every utterance
// are dropped, and from the first non-zero sample on the audio is espeak-ng's own, sample for
// sample, at the slowest, the default and the fastest rate step.
TEST_F(EspeakTest, LeadingSilenceIsDroppedAndTheRestIsUntouched) {
  for (int step : {0, 5, 20}) {
    for (const char* text : {"Play", "Deck two loaded, tempo one hundred twenty eight."}) {
      SCOPED_TRACE("rate step " + std::to_string(step) + ": " + text);
      // A fresh engine each round: espeak-ng's callback is this test's own after EspeakOwnPieces.
      synth::UseSystemEngine();
      ASSERT_TRUE(speech::InitSpeech());
      ASSERT_TRUE(speech::SetSpeechRate(step));
      Samples played = Say(text);
      ASSERT_FALSE(played.empty());
      EXPECT_NE(played[0], 0);  // the engine's output starts with the sound

      std::vector<Samples> pieces = EspeakOwnPieces(text);
      Samples raw;
      for (const Samples& piece : pieces) raw.insert(raw.end(), piece.begin(), piece.end());
      const auto first = std::find_if(raw.begin(), raw.end(), [](int16_t v) { return v != 0; });
      ASSERT_NE(first, raw.end());
      // There was silence to drop (espeak-ng's own 22050 samples a second: at least 5 ms of it),
      // and it may well cover whole pieces.
      EXPECT_GT(first - raw.begin(), 22050 / 200);
      EXPECT_TRUE(Trimmed(pieces) == Samples(first, raw.end()));
    }
  }
  synth::UseSystemEngine();
}

// Zeros after the first sound are sound too; pieces of silence alone give nothing.
TEST(LeadingSilence, OnlyTheZerosBeforeTheFirstSoundGo) {
  struct Case {
    std::vector<Samples> pieces;
    Samples played;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {0, 0}, {0, 5, 0, 0}, {0, 0}, {-3}}, {5, 0, 0, 0, 0, -3}},
      {{{7, 0}, {0}}, {7, 0, 0}},
      {{{0, 0}, {}, {0}}, {}},
      {{{0, -1}}, {-1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Trimmed(c.pieces), c.played);
  // A new utterance drops its own silence again.
  synth::LeadingSilence trim;
  Samples sound{0, 4}, silence{0, 0};
  EXPECT_EQ(trim.Pass(sound).size(), 1u);
  EXPECT_EQ(trim.Pass(silence).size(), 2u);
  trim.Restart();
  EXPECT_EQ(trim.Pass(silence).size(), 0u);
}

// A blank is a cut and no utterance: the engine is free for the next text at once.
TEST_F(EspeakTest, BlankLeavesTheEngineFree) {
  speech::StopSpeech(true, 0);
  EXPECT_FALSE(synth::IsSynthesizing());
  EXPECT_FALSE(speech::IsSpeaking());
  speech::Speak(kSentence);
  EXPECT_TRUE(synth::IsSynthesizing());
  speech::StopSpeech(true, 0);
  WaitForSynthesis();
  EXPECT_TRUE(RenderUntilQuiet().empty());
}

TEST_F(EspeakTest, VolumeScalesTheSpeechAudio) {
  Samples full = Say("Volume check.");
  speech::SetSpeechVolume(50);
  Samples half = Say("Volume check.");
  EXPECT_EQ(speech::GetSpeechVolume(), 50);
  EXPECT_NEAR(Rms(half, Voiced(half)) / Rms(full, Voiced(full)), 0.5, 0.1);
}

TEST_F(EspeakTest, NewTextCutsTheCurrentOneAtOnce) {
  const char* kShort = "Stop.";
  size_t alone = Voiced(Say(kShort)).Frames();
  ASSERT_GT(alone, 100 * kMs);

  // Cut while the first text sounds, and while it is still being synthesized.
  for (bool sounding : {true, false}) {
    SCOPED_TRACE(sounding);
    speech::Speak(kSentence);
    if (sounding) {
      WaitForSynthesis();
      ASSERT_GT(Voiced(sound::Render(500 * kMs)).Frames(), 300 * kMs);
    }
    speech::Speak(kShort);
    // Only the short text sounds after the cut: at most 50 ms more than it takes alone.
    size_t after = Voiced(RenderUntilQuiet()).Frames();
    EXPECT_LE(after, alone + 50 * kMs);
    EXPECT_GE(after + 50 * kMs, alone);
  }
}

TEST_F(EspeakTest, BlankCutSilencesSpeech) {
  speech::Speak(kSentence);
  WaitForSynthesis();
  ASSERT_GT(Voiced(sound::Render(300 * kMs)).Frames(), 200 * kMs);
  speech::StopSpeech(true, 0);
  EXPECT_EQ(Voiced(RenderUntilQuiet()).Frames(), 0u);
  EXPECT_FALSE(speech::IsSpeaking());
}

// The two threads of the program drive the real engine at once while the output plays; afterwards
// the engine is neither stuck nor still sounding anything old.
TEST_F(EspeakTest, TwoThreadsSpeakingAndCuttingLeaveTheEngineSound) {
  speech::SetSpeechRate(5);
  size_t alone = Voiced(Say("Stop.")).Frames();
  std::atomic<bool> done{false};
  std::thread midi([&] {
    for (int i = 0; i < 200; ++i) {
      speech::StopSpeech(i % 2 == 0, 0);
      speech::Speak("Deck " + std::to_string(i));
      speech::SpeechRateUp(1);
      speech::IsSpeaking();
    }
    done = true;
  });
  for (int i = 0; !done; ++i) {
    speech::Speak("Main " + std::to_string(i));
    speech::SpeechRateDown(1);
    sound::Render(441);
  }
  midi.join();
  speech::SetSpeechRate(5);
  speech::Speak("Stop.");
  size_t last = Voiced(RenderUntilQuiet()).Frames();
  EXPECT_LE(last, alone + 50 * kMs);
  EXPECT_GE(last + 50 * kMs, alone);
  EXPECT_FALSE(speech::IsSpeaking());
}

TEST_F(EspeakTest, VoicesListTheUsersLanguageFirst) {
  std::vector<std::string> voices = speech::GetVoiceNames();
  ASSERT_GT(voices.size(), 10u);
  EXPECT_EQ(voices[0], "English (Great Britain)");  // LC_ALL=C in this test's environment
  EXPECT_EQ(speech::GetVoiceName(), "");

  setenv("LC_ALL", "de_DE.UTF-8", 1);
  synth::UseSystemEngine();
  ASSERT_TRUE(synth::Create());
  std::vector<std::string> german = synth::AvailableVoices();
  setenv("LC_ALL", "C", 1);
  ASSERT_EQ(german.size(), voices.size());
  EXPECT_EQ(german[0], "German");

  EXPECT_TRUE(synth::SetVoice("German"));
  EXPECT_FALSE(synth::SetVoice("german"));
  EXPECT_FALSE(Voiced(Say("Guten Tag.")).Frames() == 0);
}

}  // namespace
}  // namespace vc
