// The custom map's title and identifier are read on the MIDI thread while the main thread renews
// the map: a reader sees one whole map or the other, never a part of one.
#include <atomic>
#include <thread>

#include "platform/fs.h"
#include "support.h"
#include "vdj/settings.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {
namespace {

using namespace testing;
using CustomMapThreads = VdjFilesTest;

std::string Map(const std::string& title, const std::string& id) {
  std::string map =
      "<mapper device=\"KEYBOARD\">\r\n<!-- (ckid)" + id + "(/ckid) -->\r\n<info>" + title + "</info>\r\n";
  for (int i = 0; i < 200; ++i) map += "\t<map value=\"F" + std::to_string(i) + "\" action=\"play\" />\r\n";
  return map + "</mapper>\r\n";
}

TEST_F(CustomMapThreads, ReadersSeeWholeMapsDuringRenewal) {
  ASSERT_TRUE(platform::fs::CreateFolder(vdj + "/Mappers"));
  platform::fs::WriteFileAtomic(Custom(), Map("Title One", "one"));
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, torn{0};
  std::thread reader([&] {
    while (!done) {
      const std::string title = vdj::GetCustomAccessKeysInfo();
      const std::string id = GetCustomAccessKeysId();
      if (title != "Title One" && title != "Title Two") ++torn;
      if (id != "one" && id != "two") ++torn;
      ++reads;
    }
  });
  for (int i = 0; i < 100; ++i) {
    platform::fs::WriteFileAtomic(Custom(), i % 2 ? Map("Title One", "one") : Map("Title Two", "two"));
    UpdateCustomAccessKeys();
  }
  while (reads < 10) std::this_thread::yield();
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace vc::vdjfiles
