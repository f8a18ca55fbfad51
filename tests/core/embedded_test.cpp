/*
 * Compares the files built into the program with their sources under data/, and checks how build
 * settings are looked up. An unknown file gives no value, while an unknown setting gives an empty
 * text.
 */
#include "base/embedded.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/build_settings.h"

namespace vc::core {

std::string OnDisk(const std::string& path) {
  // Binary mode keeps CR LF as it is where text mode would translate it.
  std::ifstream in(VC_SOURCE_DIR "/data/" + path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A text with a byte-order mark and CR LF lines, and a binary file with NUL bytes.
TEST(Embedded, FilesComeBackByteForByte) {
  for (const std::string path : {"language/es.lang", "sounds/AlertSoundA.wav"}) {
    auto data = EmbeddedFile(path);
    ASSERT_TRUE(data) << path;
    EXPECT_EQ(*data, OnDisk(path)) << path;
  }
  EXPECT_TRUE(EmbeddedFile("language/es.lang")->starts_with("\xef\xbb\xbf\r\n"));
  EXPECT_NE(EmbeddedFile("sounds/AlertSoundA.wav")->find('\0'), std::string::npos);
}

TEST(Embedded, UnknownPathAndListing) {
  EXPECT_FALSE(EmbeddedFile("language/none.lang"));
  auto list = EmbeddedList("sounds/");
  EXPECT_EQ(list, (std::vector<std::string>{"sounds/AlertSoundA.wav", "sounds/AlertSoundB.wav"}));
}

TEST(BuildSettings, DefaultAndEnvironmentOverride) {
  // The environment belongs to the whole process, so the variable is removed first to see the
  // default, and again after the override for later tests. Names under ".invalid" are reserved and
  // never resolve.
  unsetenv("VOCENTRA_UPDATE_URL");
  EXPECT_NE(BuildSetting("VOCENTRA_UPDATE_URL").find(".invalid"), std::string::npos);
  setenv("VOCENTRA_UPDATE_URL", "https://127.0.0.1:1/x", 1);
  EXPECT_EQ(BuildSetting("VOCENTRA_UPDATE_URL"), "https://127.0.0.1:1/x");
  unsetenv("VOCENTRA_UPDATE_URL");
  EXPECT_EQ(BuildSetting("NO_SUCH_SETTING"), "");
}

}  // namespace vc::core
