#pragma once
// A temporary VirtualDJ folder (see ../vdj/support.h) with the audio library's state fresh, the
// routing tables loaded and the local wall clock fixed at kNow.
#include <string>

#include "../vdj/support.h"
#include "audio/audio.h"

namespace vc::audio::testing {

inline constexpr int64_t kNow = 1700000000;

class AudioTest : public vdj::testing::VdjTest {
 protected:
  void SetUp() override {
    vdj::testing::VdjTest::SetUp();
    ResetState();
    LoadAudioRoutingTables();
    state().local_now = [this] { return now; };
  }
  void TearDown() override {
    ResetState();
    vdj::testing::VdjTest::TearDown();
  }
  static std::string Fixture(const std::string& name) {
    return vdj::testing::ReadAll(std::string(AUDIO_TEST_FIXTURES) + "/" + name);
  }
  std::string DeviceLog() const { return vdj + "/DetectedAudioDevices.log"; }
  std::string Report() const { return vdj + "/Log Report.txt"; }

  int64_t now = kNow;
};

}  // namespace vc::audio::testing
