// The headless backend reads VOCENTRA_UI_SCRIPT and VOCENTRA_UI_LOG when it is first used (this
// program's environment is set by ctest; nothing may call headless::Reset() before).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fs.h"
#include "ui/headless/headless.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace {

TEST(HeadlessEnvironment, ScriptAndLogComeFromTheEnvironment) {
  const char* log = std::getenv("VOCENTRA_UI_LOG");
  ASSERT_NE(log, nullptr);
  vc::platform::fs::DeleteFile(log);
  EXPECT_EQ(vc::ui::MessageBox("", "Continue?", vc::ui::Buttons::YesNo), vc::ui::Answer::Yes);
  EXPECT_EQ(vc::ui::InputBox("", "Name"), std::optional<std::string>("from the script file"));
  EXPECT_EQ(vc::ui::headless::PendingSteps(), 1u);
  std::string text = vc::platform::fs::ReadFile(log).value_or("");
  EXPECT_NE(text.find(R"("text":"Continue?","preset":"","answer":"yes","answered":true})"), std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("answer":"from the script file")"), std::string::npos) << text;
}

}  // namespace
