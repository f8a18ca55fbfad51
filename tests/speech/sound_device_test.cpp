// Sound and speech through a real audio device: RtAudio's JACK output on a JACK server with the
// dummy driver, started by the test under a server name of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// One server name per test binary, not per run: a server that had to be killed leaves its entry in
// JACK's registry of eight, and only a server of the same name takes that entry back.
class JackServer {
 public:
  JackServer() {
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string name = "vc-sound-" + std::to_string(std::hash<std::string>()(exe) % 100000);
    log_ = (std::filesystem::temp_directory_path() / (name + "-jackd.log")).string();
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    const char* argv[] = {"jackd", "--no-realtime", "-n", name.c_str(), "-d",   "dummy",
                          "-r",    "44100",         "-p", "512",        nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&pid_, "jackd", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // SIGTERM, and SIGKILL only when the server has not ended in time.
  ~JackServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int waited = 0;
      while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (waited >= 5000) {
          kill(pid_, SIGKILL);
          waitpid(pid_, nullptr, 0);
          break;
        }
        std::this_thread::sleep_for(20ms);
        waited += 20;
      }
    }
    unsetenv("JACK_DEFAULT_SERVER");
    std::remove(log_.c_str());
  }
  bool Spawned() const { return pid_ > 0; }
  bool Running() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
  }
  // What the server printed, for a failure message.
  std::string Log() const {
    std::ifstream in(log_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.empty() ? "(jackd printed nothing)" : text;
  }

 private:
  pid_t pid_ = -1;
  std::string log_;
};

TEST(SoundDevice, CueAndSpeechPlayInRealTimeOnTheDevice) {
  JackServer jack;
  if (!jack.Spawned()) GTEST_SKIP() << "jackd is not installed";
  sound::UseCaptureBackend(false);
  bool device = false;
  for (int i = 0; i < 50 && !device && jack.Running(); ++i) {  // the server takes a moment to come up
    std::this_thread::sleep_for(100ms);
    sound::Start();
    device = sound::UsingDevice();
    if (!device) sound::Stop();
  }
  ASSERT_TRUE(device) << (jack.Running() ? "the JACK server runs but gave no sound device; it printed:\n"
                                         : "the JACK server did not start; it printed:\n")
                      << jack.Log();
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
