// Sound and speech through a real audio device: RtAudio's JACK output on a JACK server with the
// dummy driver, started by the test under a server name of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/sound.h"
#include "platform/synth.h"
#include "speech/speech.h"

extern char** environ;

namespace vc {
namespace {

namespace sound = platform::sound;
namespace synth = platform::synth;
using namespace std::chrono_literals;

class JackServer {
 public:
  JackServer() {
    std::string name = "vc_sound_test_" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    const char* argv[] = {"jackd", "--no-realtime", "-d", "dummy", "-r", "44100", "-p", "512", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "jackd", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~JackServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    unsetenv("JACK_DEFAULT_SERVER");
  }
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

TEST(SoundDevice, CueAndSpeechPlayInRealTimeOnTheDevice) {
  JackServer jack;
  if (!jack.Running()) GTEST_SKIP() << "jackd cannot be started";
  sound::UseCaptureBackend(false);
  bool device = false;
  for (int i = 0; i < 50 && !device; ++i) {  // the server takes a moment to come up
    std::this_thread::sleep_for(100ms);
    sound::Start();
    device = sound::UsingDevice();
    if (!device) sound::Stop();
  }
  ASSERT_TRUE(device);
  ASSERT_TRUE(sound::LoadCueSounds());
  sound::PlayCueSound(0);
  sound::PlayCueSound(1);

  synth::UseSystemEngine();
  speech::SetSpeechDefaults();
  ASSERT_TRUE(speech::InitSpeech());
  speech::SetSpeechRate(5);
  auto start = std::chrono::steady_clock::now();
  speech::Speak("Hello there, this is a test of the sound output.");
  EXPECT_TRUE(speech::IsSpeaking());
  while (speech::IsSpeaking() && std::chrono::steady_clock::now() - start < 20s)
    std::this_thread::sleep_for(10ms);
  auto took = std::chrono::steady_clock::now() - start;
  // The device plays at its own pace: about three seconds of speech last about three seconds.
  EXPECT_GT(took, 1500ms);
  EXPECT_LT(took, 8000ms);
  synth::UseSystemEngine();
  sound::Stop();
  EXPECT_FALSE(sound::UsingDevice());
}

}  // namespace
}  // namespace vc
