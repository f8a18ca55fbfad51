#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/build_settings.h"
#include "core/embedded.h"

namespace vc::core {

TEST(Embedded, FileComesBackByteForByte) {
  std::ifstream in(VC_SOURCE_DIR "/data/test/bom-crlf.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  auto data = EmbeddedFile("test/bom-crlf.txt");
  ASSERT_TRUE(data);
  EXPECT_EQ(*data, ss.str());
  EXPECT_TRUE(data->starts_with("\xef\xbb\xbfline one\r\n"));
  EXPECT_EQ(data->size(), ss.str().size());
}

TEST(Embedded, UnknownPathAndListing) {
  EXPECT_FALSE(EmbeddedFile("test/none.txt"));
  auto list = EmbeddedList("test/");
  EXPECT_NE(std::find(list.begin(), list.end(), "test/bom-crlf.txt"), list.end());
}

TEST(BuildSettings, DefaultAndEnvironmentOverride) {
  unsetenv("VOCENTRA_UPDATE_URL");
  EXPECT_NE(BuildSetting("VOCENTRA_UPDATE_URL").find(".invalid"), std::string::npos);
  setenv("VOCENTRA_UPDATE_URL", "https://127.0.0.1:1/x", 1);
  EXPECT_EQ(BuildSetting("VOCENTRA_UPDATE_URL"), "https://127.0.0.1:1/x");
  unsetenv("VOCENTRA_UPDATE_URL");
  EXPECT_EQ(BuildSetting("NO_SUCH_SETTING"), "");
}

}  // namespace vc::core
