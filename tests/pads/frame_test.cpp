// The quick-select editor from the real main window: the keyboard map and the preferences follow.
#include <gtest/gtest.h>

#include "../app/frame_fixture.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "core/globals.h"
#include "pads/pads.h"
#include "pads/quick_select.h"
#include "platform/fs.h"
#include "ui/headless/headless.h"

namespace vc::pads {
namespace {

namespace hl = ui::headless;
namespace fs = platform::fs;
using app::testing::FrameTest;

TEST_F(FrameTest, QuickSelectChoiceReachesTheKeyboardMapAndSurvivesARestart) {
  ASSERT_TRUE(fs::CreateFolder(docs_ + "/Pads"));  // the Pad Pages menu is offered only then
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  hl::QueueMenu(app::id::kQuickSelectPadPages);
  hl::QueueSet(id::kQuickSelectList, "3");
  hl::QueueKey(13);
  hl::QueueSet(id::kManagerList, "dmx");
  hl::QueueKey(13);
  hl::QueueKey(27);
  hl::QueueClose(id::kMainWindow);
  app::RunMainWindow();
  const std::string map = fs::ReadFile(docs_ + "/Mappers/KEYBOARD - AccessKeys.xml").value_or("");
  EXPECT_NE(map.find("Quick Select of dmx Pad Page"), std::string::npos);
  EXPECT_NE(map.find("Quick Select of hotcues Pad Page"), std::string::npos)
      << "the other slots as they were";
  app::Shutdown();

  // The next start reads the slot back from the preferences.
  core::ResetGlobals();
  LoadQuickSelectPadPageDefaults();
  EXPECT_EQ(core::G().QuickSelectPadPages.Get()[2].value, "sampler");
  app::LoadSettings();
  const auto slots = core::G().QuickSelectPadPages.Get();
  EXPECT_EQ(slots[2].id, "PadPageQS3");
  EXPECT_EQ(slots[2].value, "dmx");
  EXPECT_EQ(slots[1].value, "hotcues");
}

}  // namespace
}  // namespace vc::pads
