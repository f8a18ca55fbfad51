#include "platform/sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/embedded.h"
#include "base/hooks.h"
#include "platform/sound_device.h"

namespace vc::platform::sound {
namespace {

using Samples = std::vector<int16_t>;

void Put(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i) & 0xff);
}

// A WAV file; extra chunks go between the format and the data chunk.
std::string Wav(const Samples& samples, int rate = kOutputRate, int channels = 1, int bits = 16,
                const std::string& extra = "") {
  std::string body = "WAVEfmt ";
  Put(body, 16, 4);
  Put(body, 1, 2);
  Put(body, channels, 2);
  Put(body, rate, 4);
  Put(body, rate * channels * bits / 8, 4);
  Put(body, channels * bits / 8, 2);
  Put(body, bits, 2);
  body += extra + "data";
  Put(body, static_cast<uint32_t>(samples.size() * 2), 4);
  for (int16_t v : samples) Put(body, static_cast<uint16_t>(v), 2);
  std::string w = "RIFF";
  Put(w, static_cast<uint32_t>(body.size()), 4);
  return w + body;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { UseCaptureBackend(); }
};

TEST_F(SoundTest, OverlappingPlaysMixInsteadOfCutting) {
  ASSERT_TRUE(LoadSound(7, Wav(Samples(100, 1000))));
  ASSERT_TRUE(PlaySound(7, 100));
  Samples a = Render(50);
  ASSERT_TRUE(PlaySound(7, 50));  // a second instance while the first still sounds
  Samples b = Render(100);
  Samples c = Render(100);
  EXPECT_EQ(a, Samples(50, 1000));
  EXPECT_EQ(Samples(b.begin(), b.begin() + 50), Samples(50, 1500));
  EXPECT_EQ(Samples(b.begin() + 50, b.end()), Samples(50, 500));
  EXPECT_EQ(c, Samples(100, 0));
}

TEST_F(SoundTest, LoudOverlapIsClampedNotWrapped) {
  ASSERT_TRUE(LoadSound(1, Wav(Samples(10, 30000))));
  PlaySound(1, 100);
  PlaySound(1, 100);
  EXPECT_EQ(Render(10), Samples(10, 32767));
}

TEST_F(SoundTest, OtherRatesAreResampled) {
  ASSERT_TRUE(LoadSound(2, Wav({0, 1000, 2000, 3000}, kOutputRate / 2)));
  PlaySound(2, 100);
  EXPECT_EQ(Render(9), (Samples{0, 500, 1000, 1500, 2000, 2500, 3000, 3000, 0}));
}

TEST_F(SoundTest, FreedOrMissingSoundsDoNotPlay) {
  EXPECT_FALSE(PlaySound(9, 100));
  EXPECT_FALSE(PlaySound(-1, 100));
  EXPECT_FALSE(PlaySound(256, 100));
  LoadSound(9, Wav(Samples(4, 100)));
  FreeSound(9);
  EXPECT_FALSE(PlaySound(9, 100));
  PlayCueSound(0);  // not loaded in this backend: nothing
  EXPECT_EQ(Render(4), Samples(4, 0));
}

TEST_F(SoundTest, StreamCutDropsQueuedAndStaleAudio) {
  int id = OpenStream(kOutputRate);
  uint64_t gen = CutStream(id);
  Samples piece(100, 800);
  WriteStream(id, gen, piece.data(), piece.size());
  EXPECT_TRUE(StreamPlaying(id));
  EXPECT_EQ(Render(40), Samples(40, 800));
  uint64_t next = CutStream(id);
  EXPECT_FALSE(StreamPlaying(id));
  WriteStream(id, gen, piece.data(), piece.size());  // produced before the cut: dropped
  EXPECT_EQ(Render(40), Samples(40, 0));
  SetStreamVolume(id, 0.25f);
  WriteStream(id, next, piece.data(), 20);
  EXPECT_EQ(Render(30), [] {
    Samples s(20, 200);
    s.resize(30, 0);
    return s;
  }());
  EXPECT_FALSE(StreamPlaying(id));
}

TEST_F(SoundTest, StreamAtHalfRateIsInterpolated) {
  int id = OpenStream(kOutputRate / 2);
  uint64_t gen = CutStream(id);
  Samples piece{0, 100, 200};
  WriteStream(id, gen, piece.data(), piece.size());
  EXPECT_EQ(Render(7), (Samples{0, 50, 100, 150, 200, 200, 0}));
}

TEST(Wav, ParsesPcm16AndRefusesOtherForms) {
  Samples mono;
  int rate = 0;
  std::string odd_chunk = "junk";
  Put(odd_chunk, 3, 4);
  odd_chunk += std::string("abc") + '\0';  // odd size, padded
  ASSERT_TRUE(ParseWav(Wav({1, -2, 3}, 22050, 1, 16, odd_chunk), mono, rate));
  EXPECT_EQ(mono, (Samples{1, -2, 3}));
  EXPECT_EQ(rate, 22050);
  ASSERT_TRUE(ParseWav(Wav({100, 300, -100, -300}, 44100, 2), mono, rate));
  EXPECT_EQ(mono, (Samples{200, -200}));  // stereo folded to mono

  std::string truncated = Wav(Samples(10, 5));
  truncated.resize(truncated.size() - 5);
  ASSERT_TRUE(ParseWav(truncated, mono, rate));
  EXPECT_EQ(mono.size(), 7u);  // what is there, whole samples only

  std::string not_pcm = Wav({1});
  not_pcm[20] = 3;  // float format
  std::string no_data = Wav({}).substr(0, 36);
  for (const std::string& bad : {std::string(), std::string("RIFF"), Wav({1}, 44100, 1, 8),
                                 Wav({1}, 44100, 3), not_pcm, no_data, "RIFX" + Wav({1}).substr(4)}) {
    EXPECT_FALSE(ParseWav(bad, mono, rate));
  }
}

// The two cue sounds exactly in the built-in form: PCM mono 44.1 kHz 16-bit, a data chunk and a
// 78-byte metadata chunk; short clicks that are clearly told apart.
TEST(CueSounds, FilesHaveTheBuiltInForm) {
  struct Cue {
    const char* path;
    size_t file_size, data_size;
  };
  std::vector<Samples> clicks;
  for (const Cue& c :
       {Cue{"sounds/AlertSoundA.wav", 5702, 5572}, Cue{"sounds/AlertSoundB.wav", 5728, 5598}}) {
    SCOPED_TRACE(c.path);
    auto file = core::EmbeddedFile(c.path);
    ASSERT_TRUE(file);
    std::string_view f = *file;
    ASSERT_EQ(f.size(), c.file_size);
    const std::string fmt("fmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0", 24);
    EXPECT_EQ(f.substr(12, 24), fmt);
    EXPECT_EQ(f.substr(36, 4), "data");
    auto le32 = [&](size_t at) {
      return uint32_t(uint8_t(f[at])) | uint32_t(uint8_t(f[at + 1])) << 8 |
             uint32_t(uint8_t(f[at + 2])) << 16 | uint32_t(uint8_t(f[at + 3])) << 24;
    };
    EXPECT_EQ(le32(40), c.data_size);
    EXPECT_EQ(f.substr(44 + c.data_size, 4), "LIST");
    EXPECT_EQ(le32(48 + c.data_size), 78u);
    EXPECT_EQ(le32(4), c.file_size - 8);
    Samples mono;
    int rate = 0;
    ASSERT_TRUE(ParseWav(f, mono, rate));
    EXPECT_NEAR(1000.0 * mono.size() / rate, 63.0, 1.0);
    int peak = 0;
    for (int16_t v : mono) peak = std::max(peak, std::abs(int{v}));
    EXPECT_GT(peak, 10000);
    EXPECT_LT(std::abs(int{mono.back()}), 50);  // ends without a snap
    clicks.push_back(mono);
  }
  // Bar and beat click differ in pitch: count zero crossings.
  auto crossings = [](const Samples& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  EXPECT_GT(crossings(clicks[0]), crossings(clicks[1]) * 3 / 2);
}

TEST_F(SoundTest, CueSoundsPlayAsNewInstancesAtFullVolume) {
  ASSERT_TRUE(LoadCueSounds());
  Samples mono;
  int rate = 0;
  ASSERT_TRUE(ParseWav(*core::EmbeddedFile("sounds/AlertSoundB.wav"), mono, rate));
  PlayCueSound(1);
  Samples first = Render(1000);
  PlayCueSound(1);
  Samples both = Render(mono.size() - 1000);
  EXPECT_EQ(first, Samples(mono.begin(), mono.begin() + 1000));
  for (size_t i = 0; i < both.size(); ++i) {
    int expected = std::clamp(mono[1000 + i] + mono[i], -32768, 32767);
    ASSERT_EQ(both[i], expected) << i;
  }
}

// On a Linux desktop the machine's own sound server comes first; JACK only when it plays audio.
TEST(OutputOrder, SoundServerFirstAndJackOnlyWithAudio) {
  using K = OutputKind;
  struct Case {
    std::vector<K> compiled;  // in the backend's own order
    bool jack_plays_audio;
    std::vector<K> order;
  };
  const Case cases[] = {
      {{K::Jack, K::SoundServer, K::Alsa, K::Other}, false, {K::SoundServer, K::Alsa, K::Other}},
      {{K::Jack, K::SoundServer, K::Alsa}, true, {K::SoundServer, K::Jack, K::Alsa}},
      {{K::Jack, K::Alsa}, true, {K::Jack, K::Alsa}},
      {{K::Jack, K::Alsa}, false, {K::Alsa}},
      {{K::Jack}, false, {}},
      {{K::CoreAudio, K::Jack}, true, {K::CoreAudio, K::Jack}},
      {{}, true, {}},
  };
  for (const Case& c : cases) {
    int asked = 0;
    auto plays = [&](K kind) {
      ++asked;
      EXPECT_EQ(kind, K::Jack) << "only JACK is asked";
      return c.jack_plays_audio;
    };
    EXPECT_EQ(OutputOrder(c.compiled, plays), c.order);
    const bool has_jack = std::find(c.compiled.begin(), c.compiled.end(), K::Jack) != c.compiled.end();
    EXPECT_EQ(asked, has_jack ? 1 : 0);
  }
}

// The first output that opens is taken, in OutputOrder's order; JACK is asked whether it plays
// audio only when its turn comes: never while the desktop's sound server opens.
TEST(OutputOrder, JackIsAskedOnlyWhenTheOutputsBeforeItFailed) {
  using K = OutputKind;
  struct Case {
    std::vector<K> compiled;
    std::vector<K> opens;  // the outputs that open
    bool jack_plays_audio;
    std::vector<K> tried;  // in order
    bool asked;
  };
  const Case cases[] = {
      {{K::Jack, K::SoundServer, K::Alsa}, {K::SoundServer, K::Alsa}, true, {K::SoundServer}, false},
      {{K::Jack, K::SoundServer, K::Alsa}, {K::Alsa}, false, {K::SoundServer, K::Alsa}, true},
      {{K::Jack, K::SoundServer, K::Alsa}, {K::Jack, K::Alsa}, true, {K::SoundServer, K::Jack}, true},
      {{K::Jack, K::SoundServer, K::Alsa}, {}, true, {K::SoundServer, K::Jack, K::Alsa}, true},
      {{K::CoreAudio, K::Jack}, {K::CoreAudio}, true, {K::CoreAudio}, false},
      {{K::Jack, K::Alsa, K::Other}, {K::Other}, false, {K::Alsa, K::Other}, true},
      {{K::SoundServer, K::Alsa}, {}, true, {K::SoundServer, K::Alsa}, false},
  };
  for (const Case& c : cases) {
    bool asked = false;
    std::vector<K> tried;
    auto device = OpenFirstOutput(
        c.compiled,
        [&](K) {
          asked = true;
          return c.jack_plays_audio;
        },
        [&](K kind) -> std::unique_ptr<Device> {
          tried.push_back(kind);
          if (std::find(c.opens.begin(), c.opens.end(), kind) == c.opens.end()) return nullptr;
          return std::make_unique<Device>();
        });
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(device != nullptr,
              !c.opens.empty() && tried.size() > 0 &&
                  std::find(c.opens.begin(), c.opens.end(), tried.back()) != c.opens.end());
  }
}

// The null backend keeps time in a thread of its own and writes what it played to the capture file.
TEST(NullBackend, CapturesToFileAndLogsNoDeviceOnlyOnce) {
  std::vector<std::string> log;
  core::SetDebugLogHandler([&](std::string_view, std::string_view text) { log.emplace_back(text); });
  UseCaptureBackend(false);
  Start();
  bool device = UsingDevice();
  Stop();
  Start();
  Stop();
  if (!device) {
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("No audio output device")) << log[0];
  }
  core::SetDebugLogHandler(nullptr);

  auto path = std::filesystem::temp_directory_path() / ("vc_capture_" + std::to_string(getpid()) + ".wav");
  setenv("VOCENTRA_SOUND_CAPTURE", path.c_str(), 1);
  ASSERT_TRUE(Start());
  EXPECT_FALSE(UsingDevice());
  ASSERT_TRUE(LoadCueSounds());
  PlayCueSound(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the click lasts 63 ms
  // Streamed into the file as it plays, not held until the end.
  EXPECT_GT(std::filesystem::file_size(path), 44u + kOutputRate / 2);
  Stop();
  unsetenv("VOCENTRA_SOUND_CAPTURE");
  // The header counts what was written.
  const auto size = std::filesystem::file_size(path);
  {
    std::ifstream head(path, std::ios::binary);
    unsigned char h[44] = {};
    head.read(reinterpret_cast<char*>(h), 44);
    const uint32_t data = h[40] | h[41] << 8 | h[42] << 16 | uint32_t{h[43]} << 24;
    EXPECT_EQ(data, size - 44);
  }

  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  Samples captured, cue;
  int rate = 0;
  ASSERT_TRUE(ParseWav(ss.str(), captured, rate));
  EXPECT_EQ(rate, kOutputRate);
  ASSERT_TRUE(ParseWav(*core::EmbeddedFile("sounds/AlertSoundA.wav"), cue, rate));
  EXPECT_NE(std::search(captured.begin(), captured.end(), cue.begin(), cue.end()), captured.end());
  std::filesystem::remove(path);
}

// The output opens on a thread of its own: what the start plays meanwhile is queued, not dropped,
// and a stop while it opens waits for it and leaves nothing playing.
TEST(NullBackend, WhatIsPlayedWhileTheOutputOpensIsKept) {
  UseCaptureBackend(false);
  const int id = OpenStream(kOutputRate);
  const Samples one_second(kOutputRate, 1000);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Start());
    const uint64_t generation = CutStream(id);
    WriteStream(id, generation, one_second.data(), one_second.size());
    EXPECT_TRUE(StreamPlaying(id));
    if (round % 2) {  // once it is open, the second of sound is still there to be heard
      UsingDevice();
      EXPECT_TRUE(StreamPlaying(id));
    }
    Stop();
    EXPECT_FALSE(StreamPlaying(id));
  }
}

}  // namespace
}  // namespace vc::platform::sound
