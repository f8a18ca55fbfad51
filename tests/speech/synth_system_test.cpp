// The platform's own synthesizer (macOS's), speaking for real on the machine's sound output.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/synth.h"

namespace vc {
namespace {

namespace synth = platform::synth;

// Long enough to still be sounding when a test replaces or stops it.
constexpr const char* kLong =
    "Deck one loaded, the track plays at one hundred and twenty beats per minute, and the loop is four beats "
    "long.";

// Polls the condition every 10 ms until it holds or the limit passes. The last call after the loop
// catches a change that came during the final sleep.
bool Within(std::chrono::milliseconds limit, const std::function<bool()>& what) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (what()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return what();
}

// Each test gets the system engine anew, and a blank at the end stops speech that would otherwise
// run on into the next test.
class SystemSynthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    synth::UseSystemEngine();
    ASSERT_TRUE(synth::Create());
  }
  void TearDown() override { synth::StartSpeaking(" "); }
};

TEST_F(SystemSynthTest, ListsVoicesOnceEachAndTakesOneOfThem) {
  const auto voices = synth::AvailableVoices();
  ASSERT_FALSE(voices.empty());
  // A set drops duplicates, so equal sizes mean that no voice is listed twice.
  EXPECT_EQ(std::set<std::string>(voices.begin(), voices.end()).size(), voices.size());
  EXPECT_TRUE(synth::SetVoice(voices.back()));
  EXPECT_FALSE(synth::SetVoice("no.such.voice"));
}

TEST_F(SystemSynthTest, RateAndVolumeReadBackAsSet) {
  // 212.5 and 0.25 have exact binary float values, so comparing with == is sound here.
  synth::SetRate(212.5f);
  synth::SetVolume(0.25f);
  EXPECT_EQ(synth::Rate(), 212.5f);
  EXPECT_EQ(synth::Volume(), 0.25f);
}

TEST_F(SystemSynthTest, ANewTextReplacesTheOldAndABlankStops) {
  ASSERT_TRUE(synth::StartSpeaking(kLong));
  // Speech starts with a delay. Without this wait, the later check for silence could pass before
  // anything had sounded.
  ASSERT_TRUE(Within(std::chrono::seconds(3), [] { return synth::IsSpeaking(); }));
  ASSERT_TRUE(synth::StartSpeaking("Deck two."));
  // A short text that replaced the long one is over long before the long one would be.
  EXPECT_TRUE(Within(std::chrono::seconds(4), [] { return !synth::IsSpeaking(); }));
  ASSERT_TRUE(synth::StartSpeaking(kLong));
  ASSERT_TRUE(Within(std::chrono::seconds(3), [] { return synth::IsSpeaking(); }));
  ASSERT_TRUE(synth::StartSpeaking(" "));
  EXPECT_TRUE(Within(std::chrono::seconds(1), [] { return !synth::IsSpeaking(); }));
}

}  // namespace
}  // namespace vc
