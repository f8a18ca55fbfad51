// The announced browser items through the whole program: the editor from its menu item, the mapper
// VirtualDJ reads, and the order kept across a restart.
#include <libxml/parser.h>

#include "app/commands.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "app/program.h"
#include "browserinfo/browserinfo.h"
#include "core/globals.h"
#include "frame_fixture.h"
#include "language/text.h"
#include "vdj/install.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::app {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using testing::FrameTest;

constexpr int kBrowserTagsMenu = id::kBrowserTagsEditor;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The queries VirtualDJ is asked for, as the mapper holds them (escaped).
std::string MapperQueries(const std::string& order) {
  return lang::ReplaceAll(vdjfiles::BrowserTagsToScript(order), "<", "&lt;");
}

bool ParsesAsXml(const std::string& text) {
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "mapper.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const bool ok = doc != nullptr;
  xmlFreeDoc(doc);
  return ok;
}

class BrowserTagsTest : public FrameTest {
 protected:
  void Run(const std::string& steps) {
    std::string error;
    ASSERT_TRUE(hl::LoadScriptText(steps + "\nclose 100\n", &error)) << error;
    RunMainWindow();
  }
  std::string Mapper() { return fs::ReadFile(docs_ + "/Mappers/Kestrovan.xml").value_or(""); }
};

TEST_F(BrowserTagsTest, EditedOrderReachesTheMapperAndSurvivesARestart) {
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  const size_t places = Count(Mapper(), MapperQueries("<TY><TI><AR><BP><LE><YR>"));
  ASSERT_GT(places, 0u);
  Run("menu " + std::to_string(kBrowserTagsMenu) +
      "\nset 601 Year\nkey 45\nkey 97\nset 604 Genre\nkey 13\nset 601 Artist\nkey 30\nkey 27");
  const std::string order = "<TY><AR><TI><BP><LE><GN>";
  EXPECT_EQ(core::G().BrowserTags.Get(), order);
  const std::string mapper = Mapper();
  EXPECT_EQ(Count(mapper, MapperQueries(order)), places);  // every placeholder carries the new order
  EXPECT_EQ(Count(mapper, "get_browsed_song 'year'"), 0u);
  EXPECT_TRUE(Spoken("Year removed"));
  Shutdown();
  EXPECT_FALSE(fs::Exists(docs_ + "/Mappers/Kestrovan.xml"));

  // A new process: the stored order opens in the editor, and the first-use hint is not given again.
  core::ResetGlobals();
  vdj::state().VDJDocsPath = docs_;
  LoadSettings();
  EXPECT_EQ(core::G().BrowserTags.Get(), order);
  hl::Reset();
  platform::synth::ClearRecording();
  std::string error;
  ASSERT_TRUE(hl::LoadScriptText("key 27\n", &error)) << error;
  EXPECT_EQ(browserinfo::EditBrowserTags(core::G().BrowserTags.Get()), order);
  EXPECT_FALSE(Spoken("press 'F1' at any time"));
  EXPECT_TRUE(Spoken("Browser Track Information Announcement Editor window Closed."));
}

// A stored order with script text in it (it came back after every restart and broke the mapper).
TEST_F(BrowserTagsTest, StoredOrderIsFilteredBeforeItReachesTheMapper) {
  vdj::state().VDJDocsPath = docs_;
  core::G().BrowserTags.Set("<TY>\"`get_text x`<GN>");
  ASSERT_TRUE(SaveSettings());
  core::ResetGlobals();
  platform::midi::fake::AddSource("Kestrovan");
  Start();
  EXPECT_EQ(core::G().BrowserTags.Get(), "<TY><GN>");
  const std::string mapper = Mapper();
  EXPECT_TRUE(ParsesAsXml(mapper));
  EXPECT_GT(Count(mapper, MapperQueries("<TY><GN>")), 0u);
  EXPECT_EQ(Count(mapper, "`get_text x`"), 0u);
  // At each of the four places the two queries stand alone before the text's closing quote.
  const std::string queries = MapperQueries("<TY><GN>");
  EXPECT_EQ(Count(mapper, queries + "&quot;") + Count(mapper, queries + " &quot;"), 4u);
  Shutdown();
}

}  // namespace
}  // namespace vc::app
