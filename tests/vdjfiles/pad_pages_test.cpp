// The built-in pad pages and their writing rule.
#include "platform/fs.h"
#include "support.h"
#include "vdj/install.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {
namespace {

using namespace testing;
namespace fs = platform::fs;

// The tests walk this list, so a page that is missing here goes unchecked.
const char* const kPages[] = {"KestroVan.xml",         "hotcues.xml",
                              "equalizer.xml",         "Dub Loop.xml",
                              "Kestrovan Effects.xml", "Kestrovan Mic Sampler aux Effects.xml",
                              "Accessibility.xml"};

class PadPages : public VdjFilesTest {
 protected:
  void SetUp() override {
    VdjFilesTest::SetUp();
    // Pages are written only into an existing Pads folder, so the fixture has to create it.
    ASSERT_TRUE(fs::CreateFolder(vdj + "/Pads"));
  }
  std::string Pad(const std::string& name) const { return vdj + "/Pads/" + name; }
};

TEST_F(PadPages, WrittenByteForByte) {
  XtractPadPages(0);
  for (const char* page : kPages) {
    const std::string shipped = Shipped(std::string("pads/") + page);
    // Shipped gives an empty string for an unknown path, so a wrong name is caught before the
    // comparison.
    ASSERT_FALSE(shipped.empty()) << page;
    EXPECT_TRUE(ReadAll(Pad(page)) == shipped) << page;
  }
  const std::string hotcues = ReadAll(Pad("hotcues.xml"));
  // The page mixes bare LF with CR LF. Finding both shows that no line ending was converted on the
  // way.
  EXPECT_NE(hotcues.find("[quantize_setcue]\n-\n"), std::string::npos);
  EXPECT_NE(hotcues.find("&apos;distance&apos;]\r\nDisplay"), std::string::npos);
  EXPECT_EQ(hotcues.substr(hotcues.size() - 9), "</page>\r\n");
}

TEST_F(PadPages, OnlyPagesOfAnotherSizeAreReplacedUnlessForced) {
  const std::string eq = Shipped("pads/equalizer.xml");
  std::string same_size = eq;
  // One changed character at an unchanged length gives a page that a comparison of sizes cannot
  // tell from the shipped one.
  same_size[60] = same_size[60] == 'x' ? 'y' : 'x';
  // 0 and 2 behave alike here, and each round lays out its starting files anew: one page a byte
  // too long, one a byte too short and one empty.
  for (int force : {0, 2}) {
    WriteAll(Pad("equalizer.xml"), same_size);
    WriteAll(Pad("hotcues.xml"), Shipped("pads/hotcues.xml") + " ");
    WriteAll(Pad("KestroVan.xml"), Shipped("pads/KestroVan.xml").substr(1));
    WriteAll(Pad("Dub Loop.xml"), "");
    XtractPadPages(force);
    EXPECT_EQ(ReadAll(Pad("equalizer.xml")), same_size) << force;
    EXPECT_EQ(ReadAll(Pad("hotcues.xml")), Shipped("pads/hotcues.xml")) << force;
    EXPECT_EQ(ReadAll(Pad("KestroVan.xml")), Shipped("pads/KestroVan.xml")) << force;
    EXPECT_EQ(ReadAll(Pad("Dub Loop.xml")), Shipped("pads/Dub Loop.xml")) << force;
  }
  // Only 1 replaces the page of equal size too.
  XtractPadPages(1);
  EXPECT_EQ(ReadAll(Pad("equalizer.xml")), eq);
}

TEST_F(PadPages, AFolderInTheWayIsSkipped) {
  ASSERT_TRUE(fs::CreateFolder(Pad("hotcues.xml")));
  XtractPadPages(1);
  EXPECT_TRUE(fs::IsFolder(Pad("hotcues.xml")));
  for (const char* page : kPages)
    if (std::string(page) != "hotcues.xml") {
      // The blocked page must not keep the others from being written.
      EXPECT_TRUE(fs::FileSize(Pad(page)) > 0) << page;
    }
}

TEST_F(PadPages, ObsoletePageGoesOnlyWhenItHoldsSomething) {
  // The old page stays while it is empty; a single byte is enough to have it deleted.
  WriteAll(Pad("KestroVan Custom.xml"), "");
  XtractPadPages(0);
  EXPECT_TRUE(fs::Exists(Pad("KestroVan Custom.xml")));
  WriteAll(Pad("KestroVan Custom.xml"), "x");
  XtractPadPages(0);
  EXPECT_FALSE(fs::Exists(Pad("KestroVan Custom.xml")));
}

TEST_F(PadPages, NoPadsFolderWritesAndDeletesNothing) {
  fs::DeleteTree(vdj + "/Pads");
  XtractPadPages(1);
  EXPECT_FALSE(fs::Exists(vdj + "/Pads"));
  vdj::state().VDJDocsPath = "";
  XtractPadPages(0);
  // The exact list shows that the missing folder alone asked for no exit, while the empty
  // documents path asked for one with code 1.
  EXPECT_EQ(recorder().exits, std::vector<int>{1});
  EXPECT_TRUE(recorder().log.empty());
}

}  // namespace
}  // namespace vc::vdjfiles
