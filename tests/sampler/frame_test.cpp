// The sampler's windows inside the running program: the main window's menu items open them, and
// what they change reaches the program's files.
#include "../app/frame_fixture.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "core/globals.h"
#include "sampler/quick_select.h"
#include "sampler/sampler.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::app {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using testing::FrameTest;

std::string KeyMap(const std::string& docs) {
  return fs::ReadFile(docs + "/Mappers/KEYBOARD - AccessKeys.xml").value_or("");
}

TEST_F(FrameTest, AQuickSelectedBankReachesTheKeyboardMapAndSurvivesARestart) {
  ASSERT_TRUE(fs::CreateFolders(docs_ + "/Sampler"));
  ASSERT_TRUE(fs::WriteFileAtomic(docs_ + "/Sampler/MyBank.xml", "<samplerbank>\n</samplerbank>\n"));
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  EXPECT_EQ(KeyMap(docs_).find("sampler_bank &quot;MyBank&quot;"), std::string::npos);
  std::string error;
  // Row "3" is the slot of key 3; the chooser's only row is MyBank.
  ASSERT_TRUE(
      hl::LoadScriptText("menu 160\nset 443 3\nkey 13\nset 1005 0\nkey 13\nkey 27\nclose 100\n", &error))
      << error;
  RunMainWindow();
  Shutdown();
  EXPECT_NE(KeyMap(docs_).find("sampler_bank &quot;MyBank&quot;"), std::string::npos);

  // What the next run does with the slots (one process cannot start the frame twice: it holds its
  // single-instance lock): defaults, the stored preferences, then the keyboard maps.
  core::ResetGlobals();
  fs::DeleteFile(docs_ + "/Mappers/KEYBOARD - AccessKeys.xml");
  sampler::LoadQuickSelectSamplerBankDefaults();
  LoadSettings();
  const auto slots = core::G().QuickSelectSamplerBanks.Get();
  ASSERT_EQ(slots.size(), 10u);
  EXPECT_EQ(slots[2].id, "SamplerBankQS3");
  EXPECT_EQ(slots[2].value, "MyBank");
  EXPECT_EQ(slots[3].value, "VIDEO & SCRATCH");
  vdjfiles::XtractVDJFiles(1, 0);
  EXPECT_NE(KeyMap(docs_).find("sampler_bank &quot;MyBank&quot;"), std::string::npos);
}

TEST_F(FrameTest, ACloseRequestWhileTheEditorsChooserIsOpenEndsTheProgram) {
  ASSERT_TRUE(fs::CreateFolders(docs_ + "/Sampler"));
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  std::string error;
  // The step after the close request is never played when the request reaches the main loop.
  ASSERT_TRUE(hl::LoadScriptText("menu 165\nkey 111\nclose 100\nkey 27\n", &error)) << error;
  RunMainWindow();
  EXPECT_EQ(hl::PendingSteps(), 1u);
  EXPECT_FALSE(ui::IsWindow(sampler::kChooserWindow));
  EXPECT_FALSE(ui::IsWindow(sampler::kEditorWindow));
  Shutdown();
  EXPECT_FALSE(fs::Exists(docs_ + "/Devices/Kestrovan.xml"));
}

}  // namespace
}  // namespace vc::app
