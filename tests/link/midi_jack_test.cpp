// The MIDI input over a real JACK server (dummy driver), with vdj-sim as VirtualDJ in a second
// process. The test starts the server under a private name and ends every process it starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/midi_input.h"

extern char** environ;

// A client of a stopped server is left behind on purpose (its close can block for ever), and the
// JACK library's threads with it.
extern "C" const char* __tsan_default_suppressions() { return "thread:libjack.so\n"; }

namespace vc::link {
namespace {

namespace fs = std::filesystem;

pid_t Spawn(const std::vector<std::string>& args, const std::string& log,
            const std::vector<std::string>& extra_env = {}) {
  std::vector<char*> env;
  // An extra entry replaces the inherited one of the same name (the first entry of a name wins).
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    bool replaced = false;
    for (const auto& x : extra_env)
      replaced =
          replaced || entry.substr(0, entry.find('=') + 1) == std::string_view(x).substr(0, x.find('=') + 1);
    if (!replaced) env.push_back(*e);
  }
  for (const auto& e : extra_env) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// SIGTERM, then SIGKILL only when it does not end in time. A JACK server must be given time to
// end cleanly: one killed leaves its entry in JACK's registry of servers, which has room for eight.
void Stop(pid_t& pid, int wait_ms = 3000) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int waited = 0; waited < wait_ms; waited += 20) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

template <class F>
bool PollFor(F done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

class MidiOverJack : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vc-link-jack-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // One name per test binary, not per run: a server that still had to be killed leaves an entry
    // that the next run of the same name takes over again.
    server = "vc-link-" +
             std::to_string(std::hash<std::string>()(fs::read_symlink("/proc/self/exe").string()) % 100000);
    setenv("JACK_NO_START_SERVER", "1", 1);
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv("VOCENTRA_MIDI_API", "jack", 1);
    ASSERT_NO_FATAL_FAILURE(StartServer());

    SetMessageHandler([this](const std::string& header, const std::string& payload, int length) {
      std::lock_guard lock(mutex);
      received.push_back({header, payload, length});
      cv.notify_all();
    });
  }

  void StartServer() {
    jackd = Spawn({"jackd", "--no-realtime", "-n", server, "-d", "dummy", "-p", "2048"},
                  (dir / "jackd.log").string());
    ASSERT_GT(jackd, 0);
    pid_t wait = Spawn({"jack_wait", "-w", "-s", server, "-t", "15"}, (dir / "wait.log").string());
    ASSERT_GT(wait, 0);
    int status = 0;
    waitpid(wait, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::ifstream log(dir / "jackd.log");
      std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      // "Too many servers already active": JACK's registry keeps an entry for every server that
      // was killed rather than stopped.
      FAIL() << "jackd did not start:\n" << text;
    }
  }

  // As a user stops it: SIGINT, and the server ends cleanly.
  void StopServer() {
    kill(jackd, SIGINT);
    waitpid(jackd, nullptr, 0);
    jackd = -1;
  }

  void TearDown() override {
    CloseMidi();
    SetMessageHandler(nullptr);
    for (pid_t& p : sims) Stop(p);
    Stop(jackd, 20000);
    std::error_code ec;
    if (!getenv("VC_KEEP_TEST_DIR")) fs::remove_all(dir, ec);
  }

  // A VirtualDJ stand-in on a port of that name: waits for the go file, sends one status display
  // of 200 text bytes, and keeps its port until the test is done.
  void StartSim(const std::string& port, const std::string& text, const std::string& go = "go") {
    fs::path script = dir / (port + ".txt");
    std::ofstream(script) << "wait-file " << (dir / go).string() << "\n"
                          << "display F0213F110800 200 " << text << "\n"
                          << "wait-file " << (dir / "done").string() << "\n";
    // In a sanitizer build the stand-in is instrumented too; a report printed inside its JACK
    // callback would make it miss its cycle, and its findings are not this test's subject.
    pid_t pid = Spawn({VDJ_SIM, "--api", "jack", "--port-name", port, script.string()},
                      (dir / "sim.log").string(), {"TSAN_OPTIONS=report_bugs=0"});
    ASSERT_GT(pid, 0);
    sims.push_back(pid);
  }

  bool WaitForMessages(std::size_t n) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(15), [&] { return received.size() >= n; });
  }

  struct Message {
    std::string header, payload;
    int length;
  };
  fs::path dir;
  std::string server;
  pid_t jackd = -1;
  std::vector<pid_t> sims;
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<Message> received;
};

// 200 characters with an apostrophe that must go and no blank at either end.
std::string LongText(char tag) {
  std::string t = std::string("Don't stop ") + tag;
  while (t.size() < 200) t += static_cast<char>('a' + t.size() % 26);
  return t;
}

TEST_F(MidiOverJack, KestrovanIsPreferredAndADisplayArrivesIntact) {
  std::string bus_text = LongText('B'), vdj_text = LongText('K');
  StartSim("Bus 1", bus_text);
  ASSERT_TRUE(PollFor([] { return FindMidiSource("Bus 1") > 0; }));
  EXPECT_EQ(FindVdjSource(), FindMidiSource("Bus 1"));

  StartSim("Kestrovan", vdj_text);
  ASSERT_TRUE(PollFor([] { return FindMidiSource("Kestrovan") > 0; }));
  ASSERT_TRUE(OpenMidiInput());
  EXPECT_EQ(ConnectedSourceName(), "Kestrovan");

  std::ofstream(dir / "go") << "";
  ASSERT_TRUE(WaitForMessages(1));
  // The Bus 1 stand-in sent too; only the connected source is heard.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::lock_guard lock(mutex);
  ASSERT_EQ(received.size(), 1u);
  std::string expected = vdj_text;
  expected.erase(expected.find('\''), 1);
  EXPECT_EQ(received[0].header, "F0213F110800");
  EXPECT_EQ(received[0].payload, expected);
  EXPECT_EQ(received[0].length, 199);
}

TEST_F(MidiOverJack, BusOneIsUsedWhenNoKestrovanExists) {
  StartSim("Bus 1", LongText('B'));
  ASSERT_TRUE(PollFor([] { return FindMidiSource("Bus 1") > 0; }));
  ASSERT_TRUE(OpenMidiInput());
  EXPECT_EQ(ConnectedSourceName(), "Bus 1");
  std::ofstream(dir / "go") << "";
  ASSERT_TRUE(WaitForMessages(1));
  std::lock_guard lock(mutex);
  EXPECT_EQ(received[0].payload.substr(0, 11), "Dont stop B");
}

// The server stopped under a connected bus, then started again with its sender: each time the loss
// is told, the bus is found again and a display sent after the return arrives; the close at the end
// returns at once. A client of the stopped server lists the old ports for ever, and its close can
// block inside the JACK library.
TEST_F(MidiOverJack, AStoppedServerIsToldAndItsReturnIsReceived) {
  std::vector<BusEvent> events;
  SetBusHandler([&](BusEvent e) {
    std::lock_guard lock(mutex);
    events.push_back(e);
    cv.notify_all();
  });
  StartSim("Kestrovan", LongText('0'), "go0");
  ASSERT_TRUE(PollFor([] { return FindMidiSource("Kestrovan") > 0; }));
  ASSERT_TRUE(OpenMidiInput());
  std::ofstream(dir / "go0") << "";
  ASSERT_TRUE(WaitForMessages(1));
  constexpr int kRestarts = 3;
  for (int n = 1; n <= kRestarts; ++n) {
    SCOPED_TRACE("restart " + std::to_string(n));
    StopServer();
    for (pid_t& p : sims) Stop(p);
    sims.clear();
    {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return events.size() == 2u * n - 1; }));
      EXPECT_EQ(events.back(), BusEvent::Lost);
    }
    EXPECT_EQ(ConnectedSourceName(), "");
    ASSERT_NO_FATAL_FAILURE(StartServer());
    const std::string go = "go" + std::to_string(n);
    StartSim("Kestrovan", LongText(static_cast<char>('0' + n)), go);
    {
      std::unique_lock lock(mutex);
      ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return events.size() == 2u * n; }));
      EXPECT_EQ(events.back(), BusEvent::Found);
    }
    EXPECT_EQ(ConnectedSourceName(), "Kestrovan");
    std::ofstream(dir / go) << "";
    ASSERT_TRUE(WaitForMessages(static_cast<std::size_t>(n) + 1));
    std::lock_guard lock(mutex);
    EXPECT_EQ(received.back().payload.substr(0, 11), std::string("Dont stop ") + static_cast<char>('0' + n));
  }
  // Once more with the bus connected: the close must not wait for the dead server.
  StopServer();
  auto began = std::chrono::steady_clock::now();
  CloseMidi();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(6));
  SetBusHandler(nullptr);
}

}  // namespace
}  // namespace vc::link
