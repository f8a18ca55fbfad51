// The MIDI input over the in-process fake transport: source search, the MIDI thread's queue and
// closing. The test thread plays the transport's thread.
#include "link/midi_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/hooks.h"
#include "language/language.h"
#include "platform/midi.h"
#include "ui/headless/headless.h"

namespace vc::link {
namespace {

namespace fake = vc::platform::midi::fake;
using Bytes = std::vector<unsigned char>;

Bytes Display(const std::string& text, std::size_t size, unsigned char kind = 0x08) {
  Bytes b = {0xF0, 0x21, 0x3F, 0x11, kind, 0x00};
  for (std::size_t i = 0; i < size; ++i)
    b.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : ' ');
  b.push_back(0xF7);
  return b;
}

class MidiInput : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::RemoveAllSources();
    SetMessageHandler([this](const std::string&, const std::string& payload, int) {
      std::unique_lock lock(mutex);
      if (block_first && received.empty()) cv.wait(lock, [this] { return !block_first; });
      received.push_back(payload);
      cv.notify_all();
    });
    SetCueSoundPlayer([this](int sound) {
      std::lock_guard lock(mutex);
      cues.push_back(sound);
      cv.notify_all();
    });
  }
  void TearDown() override {
    CloseMidi();
    SetMessageHandler(nullptr);
    SetCueSoundPlayer(nullptr);
    fake::RemoveAllSources();
  }
  bool WaitFor(std::size_t messages, std::size_t clicks = 0) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(10),
                       [&] { return received.size() >= messages && cues.size() >= clicks; });
  }
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::string> received;
  std::vector<int> cues;
  bool block_first = false;
};

TEST_F(MidiInput, FindsTheBusByItsExactNamesInOrder) {
  struct Row {
    std::vector<const char*> sources;
    int expected;  // index + 1 of the source that is used, 0 for none
  };
  const Row rows[] = {
      {{"Bus 1", "KestroVan"}, 2},
      {{"KestroVan", "Bus 1"}, 1},
      {{"Kestrovan", "Other", "Kestrovan"}, 3},
      {{"kestrovan", "KESTROVAN"}, 2},
      {{"Bus 1"}, 1},
      {{"kestrovan ", "Kestrovan Bus", "Bus 2"}, 0},
      {{}, 0},
  };
  for (const auto& r : rows) {
    fake::RemoveAllSources();
    for (const char* s : r.sources) fake::AddSource(s);
    EXPECT_EQ(FindVdjSource(), r.expected) << (r.sources.empty() ? "" : r.sources[0]);
  }
  fake::RemoveAllSources();
  fake::AddSource("Bus 1");
  EXPECT_EQ(FindMidiSource("Bus 1"), 1);
  EXPECT_EQ(FindMidiSource("bus 1"), 0);
}

TEST_F(MidiInput, NoBusMeansNoInput) {
  fake::AddSource("Something else");
  EXPECT_FALSE(OpenMidiInput());
  EXPECT_EQ(ConnectedSourceName(), "");
}

TEST_F(MidiInput, StartUpWithoutABusShowsTheInstructionsAndEnds) {
  ui::headless::Reset();
  std::vector<int> exits;
  core::SetFatalExitHandler([&](int status) { exits.push_back(status); });
  fake::AddSource("Bus 2");
  EXPECT_EQ(InitMidiPorts(), 0);
  core::SetFatalExitHandler(nullptr);
  ASSERT_EQ(ui::headless::Boxes().size(), 1u);
  EXPECT_EQ(ui::headless::Boxes()[0].title, "Error");
  // Each platform's own steps: on Linux a JACK or ALSA port, not the macOS MIDI set-up.
#ifdef __APPLE__
  EXPECT_EQ(ui::headless::Boxes()[0].text, lang::Text("LangErrorNoMidiPortOSX"));
#else
  EXPECT_EQ(ui::headless::Boxes()[0].text, lang::Text("LangErrorNoMidiPortLinux"));
  EXPECT_NE(ui::headless::Boxes()[0].text.find("JACK"), std::string::npos);
  EXPECT_EQ(ui::headless::Boxes()[0].text.find("IAC"), std::string::npos);
#endif
  EXPECT_EQ(
      ui::headless::Boxes()[0].text.rfind("Cannot find a virtual midi port on this computer.\r\n\r\n1. ", 0),
      0u);
  EXPECT_EQ(exits.size(), 1u);
  // With a bus, start-up just goes on.
  fake::AddSource("Kestrovan");
  EXPECT_EQ(InitMidiPorts(), 0);
  EXPECT_EQ(ConnectedSourceName(), "Kestrovan");
  EXPECT_EQ(ui::headless::Boxes().size(), 1u);
}

// A machine without an ALSA sequencer: no transport, and nothing printed on the terminal.
TEST(AlsaTransport, MissingSequencerIsQuiet) {
  if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has an ALSA sequencer";
  ::testing::internal::CaptureStderr();
  auto input = vc::platform::midi::CreateInput(vc::platform::midi::Api::Alsa, "KestrovanMIDI");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(input, nullptr);
}

TEST(OwnPortName, DropsTheClientPart) {
  namespace pm = vc::platform::midi;
  struct Row {
    pm::Api api;
    const char* listed;
    const char* own;
  };
  const Row rows[] = {
      {pm::Api::Jack, "vdj-sim:Kestrovan", "Kestrovan"},
      {pm::Api::Jack, "a2j:Bus 1", "Bus 1"},
      {pm::Api::Jack, "client:port:with colon", "port:with colon"},
      {pm::Api::Alsa, "VirMIDI:Kestrovan 128:0", "Kestrovan"},
      {pm::Api::Alsa, "Midi Through:Midi Through Port-0 14:0", "Midi Through Port-0"},
      {pm::Api::Alsa, "vdj:Bus 1 20:1", "Bus 1"},
      // CoreMIDI: a bus of the IAC driver carries the device's name in front, a virtual source
      // its bare name; nothing else is cut.
      {pm::Api::CoreMidi, "IAC Driver Bus 1", "Bus 1"},
      {pm::Api::CoreMidi, "IAC Driver Kestrovan", "Kestrovan"},
      {pm::Api::CoreMidi, "Kestrovan", "Kestrovan"},
      {pm::Api::CoreMidi, "IAC Driver Bus 10", "Bus 10"},
      {pm::Api::CoreMidi, "IAC Driver KestroVan", "KestroVan"},
      {pm::Api::CoreMidi, "IAC Driver kestrovan ", "kestrovan "},
      {pm::Api::CoreMidi, "IAC Driver ", "IAC Driver "},
      {pm::Api::CoreMidi, "IAC DriverBus 1", "IAC DriverBus 1"},
      {pm::Api::CoreMidi, "iac driver Bus 1", "iac driver Bus 1"},
      {pm::Api::CoreMidi, "USB Keyboard Bus 1", "USB Keyboard Bus 1"},
      {pm::Api::CoreMidi, "IAC Bus:Kestrovan", "IAC Bus:Kestrovan"},
  };
  for (const auto& r : rows) EXPECT_EQ(pm::OwnPortName(r.api, r.listed), r.own) << r.listed;
}

TEST_F(MidiInput, ReceivesOnTheMidiThreadInOrder) {
  fake::AddSource("Bus 1");
  fake::AddSource("Kestrovan");
  ASSERT_TRUE(OpenMidiInput());
  EXPECT_EQ(ConnectedSourceName(), "Kestrovan");
  EXPECT_FALSE(fake::Send("Bus 1", Display("wrong bus", 20)));

  Bytes split = Display("split in two", 200);
  ASSERT_TRUE(fake::Send("Kestrovan", Bytes(split.begin(), split.begin() + 90)));
  ASSERT_TRUE(fake::Send("Kestrovan", {0x90, 0x40, 0x7F}));  // a click between the halves is its own message
  ASSERT_TRUE(fake::Send("Kestrovan", {0xF8}));
  ASSERT_TRUE(fake::Send("Kestrovan", Bytes(split.begin() + 90, split.end())));
  ASSERT_TRUE(WaitFor(0, 1));
  // The click cut the first half off: the MIDI standard ends a message at a new status byte.
  ASSERT_TRUE(fake::Send("Kestrovan", split));
  ASSERT_TRUE(WaitFor(1));
  EXPECT_EQ(received, (std::vector<std::string>{"split in two"}));
  EXPECT_EQ(cues, (std::vector<int>{0}));
}

TEST_F(MidiInput, ASlowHandlerNeverBlocksTheTransport) {
  fake::AddSource("Kestrovan");
  ASSERT_TRUE(OpenMidiInput());
  block_first = true;
  // The handler holds the first message; the transport goes on delivering meanwhile.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(fake::Send("Kestrovan", Display("m" + std::to_string(i), 20)));
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(received.empty());
    block_first = false;
  }
  cv.notify_all();
  ASSERT_TRUE(WaitFor(200));
  for (int i = 0; i < 200; ++i) EXPECT_EQ(received[i], "m" + std::to_string(i));
}

TEST_F(MidiInput, NothingArrivesAfterClose) {
  fake::AddSource("Kestrovan");
  ASSERT_TRUE(OpenMidiInput());
  ASSERT_TRUE(fake::Send("Kestrovan", Display("before", 20)));
  ASSERT_TRUE(WaitFor(1));
  CloseMidi();
  EXPECT_FALSE(fake::IsOpen("Kestrovan"));
  EXPECT_FALSE(fake::Send("Kestrovan", {0x90, 0x40, 0x7F}));
  EXPECT_EQ(ConnectedSourceName(), "");
  std::lock_guard lock(mutex);
  EXPECT_EQ(received, (std::vector<std::string>{"before"}));
  EXPECT_TRUE(cues.empty());
}

// The bus goes away mid-set and comes back (restarted): the loss and the return are told, and
// what VirtualDJ sends after the return is received again.
TEST_F(MidiInput, ABusThatGoesAwayIsToldAndConnectedAgainWhenItReturns) {
  std::vector<BusEvent> events;
  SetBusHandler([&](BusEvent e) {
    std::lock_guard lock(mutex);
    events.push_back(e);
    cv.notify_all();
  });
  auto wait_events = [&](std::size_t n) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(10), [&] { return events.size() >= n; });
  };
  fake::AddSource("Kestrovan");
  ASSERT_TRUE(OpenMidiInput());
  ASSERT_TRUE(fake::Send("Kestrovan", Display("before", 20)));
  ASSERT_TRUE(WaitFor(1));

  fake::RemoveSource("Kestrovan");
  ASSERT_TRUE(wait_events(1));
  EXPECT_EQ(ConnectedSourceName(), "");
  // Another bus alone is no return; VirtualDJ's comes back under its second name.
  fake::AddSource("Other");
  fake::AddSource("KestroVan");
  ASSERT_TRUE(wait_events(2));
  EXPECT_EQ(events, (std::vector<BusEvent>{BusEvent::Lost, BusEvent::Found}));
  EXPECT_EQ(ConnectedSourceName(), "KestroVan");
  ASSERT_TRUE(fake::Send("KestroVan", Display("after", 20)));
  ASSERT_TRUE(WaitFor(2));
  EXPECT_EQ(received, (std::vector<std::string>{"before", "after"}));

  // A bus that stays is never told about; closing ends the watch.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  CloseMidi();
  fake::RemoveSource("KestroVan");
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  SetBusHandler(nullptr);
  std::lock_guard lock(mutex);
  EXPECT_EQ(events.size(), 2u);
}

// A client whose close blocks inside the transport (a JACK server stopped under it) is let go off
// every lock: the loss is told, the returned bus is received while that close is still blocked,
// and the shutdown's close goes on without waiting for it.
TEST_F(MidiInput, ACloseThatBlocksInTheTransportHoldsNothingElse) {
  struct Release {
    ~Release() { fake::HoldCloses(false); }
  } release;  // on every way out, so no close stays blocked after the test
  std::vector<BusEvent> events;
  SetBusHandler([&](BusEvent e) {
    std::lock_guard lock(mutex);
    events.push_back(e);
    cv.notify_all();
  });
  auto wait_events = [&](std::size_t n) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(10), [&] { return events.size() >= n; });
  };
  fake::AddSource("Kestrovan");
  ASSERT_TRUE(OpenMidiInput());
  ASSERT_TRUE(fake::Send("Kestrovan", Display("before", 20)));
  ASSERT_TRUE(WaitFor(1));

  fake::HoldCloses(true);
  fake::RemoveSource("Kestrovan");
  ASSERT_TRUE(wait_events(1));
  EXPECT_EQ(ConnectedSourceName(), "");
  fake::AddSource("Kestrovan");
  ASSERT_TRUE(wait_events(2));
  EXPECT_EQ(events, (std::vector<BusEvent>{BusEvent::Lost, BusEvent::Found}));
  ASSERT_TRUE(fake::Send("Kestrovan", Display("after", 20)));
  ASSERT_TRUE(WaitFor(2));

  // The new connection's close blocks too.
  auto closing = std::async(std::launch::async, [] { CloseMidi(); });
  const bool returned = closing.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  fake::HoldCloses(false);
  closing.wait();
  EXPECT_TRUE(returned) << "the shutdown's close waited for a blocked close";
  // The close left to itself still ends once the transport lets it.
  for (int i = 0; i < 250 && fake::IsOpen("Kestrovan"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(fake::IsOpen("Kestrovan"));
  SetBusHandler(nullptr);
  std::lock_guard lock(mutex);
  EXPECT_EQ(received, (std::vector<std::string>{"before", "after"}));
}

}  // namespace
}  // namespace vc::link
