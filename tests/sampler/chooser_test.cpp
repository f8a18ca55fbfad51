/*
 * Runs the sample bank chooser without a screen and checks what it returns, shows and deletes.
 * SelectSamplerBank handles its events itself until a choice, Escape or a close request ends it,
 * so every key, selection and box answer has to be queued before the call. Afterwards the tests
 * look at the returned text, the logged list rows and boxes, and the files left in the sampler
 * folder. Mode 2 returns the bank's name, modes 0 and 1 the path of its file, and an ended chooser
 * an empty string.
 */
#include <unistd.h>

#include "platform/fs.h"
#include "sampler/sampler.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "ui/window.h"

namespace vc::sampler {
namespace {
namespace hl = ui::headless;
namespace fs = platform::fs;

class ChooserTest : public testing::SamplerTest {
 protected:
  // Each bank tests one rule of the list. One has two elements on a line and counts 1 sample; None
  // has a path that is not the first attribute and counts 0. CAPS.XML and the folder Folder.xml
  // must not be listed at all.
  void SetUp() override {
    SamplerTest::SetUp();
    Put("One.xml",
        "<samplerbank>\n\t<sample path=\"One/a.wav\" /><sample path=\"One/b.wav\" />\n</samplerbank>\n");
    Put("None.xml", "<samplerbank>\n\t<sample col=\"0\" path=\"None/a.wav\" />\n</samplerbank>\n");
    Put("Recordings Bank.xml", "<samplerbank>\n\t<sample path=\"Recordings/r.wav\" />\n</samplerbank>\n");
    Put(".hidden.xml", "");
    Put("CAPS.XML", "<samplerbank>\n\t<sample path=\"x\" />\n</samplerbank>\n");
    fs::CreateFolders(sampler + "Folder.xml");
  }
};

TEST_F(ChooserTest, RowsAndWhatReturnGives) {
  // A number selects a row counted from 0, so "2" is One, behind .hidden and None.
  hl::QueueSet(kChooserList, "2");
  hl::QueueKey(13);
  EXPECT_EQ(SelectSamplerBank(2, 0), "One");
  const std::vector<std::string> rows = {".hidden : (0 Samples)", "None : (0 Samples)", "One : (1 Samples)",
                                         "Recordings Bank : (1 Samples)"};
  EXPECT_EQ(LoggedFills(kChooserList).back(), rows);
  EXPECT_TRUE(LoggedTitle(kChooserWindow, "Select Sample Bank."));

  hl::QueueSet(kChooserList, "3");
  hl::QueueKey(13);
  EXPECT_EQ(SelectSamplerBank(0, 0), sampler + "Recordings Bank.xml");
  EXPECT_TRUE(LoggedTitle(kChooserWindow, "Select sample Bank to Open"));

  // No row highlighted: Return chooses nothing and the chooser stays; Escape; a close request.
  for (int mode : {2, 1}) {
    hl::QueueKey(13);
    hl::QueueSet(kChooserList, "0");
    // This second Return is the one that chooses. Had the first ended the chooser, the call would
    // not have returned the .hidden bank.
    hl::QueueKey(13);
    EXPECT_EQ(SelectSamplerBank(mode, 0), mode == 2 ? ".hidden" : sampler + ".hidden.xml");
  }
  hl::QueueSet(kChooserList, "1");
  hl::QueueKey(27);
  EXPECT_EQ(SelectSamplerBank(0, 0), "");
  hl::QueueSet(kChooserList, "1");
  hl::QueueClose(kChooserWindow);
  EXPECT_EQ(SelectSamplerBank(0, 0), "");
}

TEST_F(ChooserTest, ANameHoldingTheRowMarkStillNamesItsOwnBank) {
  Put("A.xml", "<samplerbank>\n</samplerbank>\n");
  Put("A : (x.xml", "<samplerbank>\n</samplerbank>\n");
  // The row holds " : (" twice. Cutting it at the first would give "A", which is a bank too, so
  // the wrong one would be returned here and deleted below. A row can be selected by its text as
  // well as by its number.
  hl::QueueSet(kChooserList, "A : (x : (0 Samples)");
  hl::QueueKey(13);
  EXPECT_EQ(SelectSamplerBank(2, 0), "A : (x");
  hl::QueueSet(kChooserList, "A : (x : (0 Samples)");
  // The answer is queued ahead of the key because the question opens while the Delete key is being
  // handled.
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueKey(127);
  hl::QueueKey(27);
  SelectSamplerBank(1, 0);
  EXPECT_TRUE(fs::Exists(sampler + "A.xml"));
  EXPECT_FALSE(fs::Exists(sampler + "A : (x.xml"));
}

TEST_F(ChooserTest, DeletingABankDeletesOnlyItsOwnUnsharedSamples) {
  // Only a.wav and sub/b.wav may go: shared.wav is also named by Other, and c.wav lies outside the
  // folder Mine. The backslash in the first path must not hide that it is inside.
  Put("Mine.xml",
      "<samplerbank>\n\t<sample path=\"Mine\\a.wav\" />\n\t<sample path=\"Mine/sub/b.wav\" />\n"
      "\t<sample path=\"Mine/shared.wav\" />\n\t<sample path=\"Audio/c.wav\" />\n</samplerbank>\n");
  Put("Other.xml", "<samplerbank>\n\t<sample path=\"Mine/shared.wav\" />\n</samplerbank>\n");
  for (const char* f : {"Mine/a.wav", "Mine/sub/b.wav", "Mine/shared.wav", "Audio/c.wav"}) Put(f, f);
  hl::QueueSet(kChooserList, "Mine : (4 Samples)");
  hl::QueueAnswer(ui::Answer::No);
  hl::QueueKey(127);
  // The same row can be selected again only because the No before it left the bank alone.
  hl::QueueSet(kChooserList, "Mine : (4 Samples)");
  hl::QueueAnswer(ui::Answer::Yes);
  // Yes answers the question, and this Ok the message that reports the result.
  hl::QueueAnswer(ui::Answer::Ok);
  hl::QueueKey(127);
  hl::QueueKey(27);
  SelectSamplerBank(1, 0);
  EXPECT_FALSE(fs::Exists(sampler + "Mine.xml"));
  EXPECT_FALSE(fs::Exists(sampler + "Mine/a.wav"));
  EXPECT_FALSE(fs::Exists(sampler + "Mine/sub"));  // emptied, so removed
  EXPECT_TRUE(fs::Exists(sampler + "Mine/shared.wav"));
  EXPECT_TRUE(fs::Exists(sampler + "Audio/c.wav"));
  EXPECT_TRUE(BoxShown("Are you sure you want to delete Mine sampler bank?. this will also remove"));
  EXPECT_EQ(hl::Boxes().back().text,
            "sample bank Mine deleted. Samples that lie outside its own folder, or that other sample banks "
            "use, were "
            "kept.");
  // The list was filled again, without the deleted bank.
  const auto fills = LoggedFills(kChooserList);
  // One fill on opening and one after the deletion; the refused deletion causes none.
  ASSERT_EQ(fills.size(), 2u);
  for (const std::string& row : fills.back()) EXPECT_EQ(row.find("Mine"), std::string::npos);
}

TEST_F(ChooserTest, ABankFolderThatLinksOutOfTheSamplerFolderKeepsItsFiles) {
  fs::CreateFolders(root + "/music");
  testing::WriteAll(root + "/music/song.wav", "song");
  // By its path song.wav lies in the bank's own folder, but that folder is a link to root/music.
  // The deletion has to go by where the file really is.
  ASSERT_EQ(::symlink((root + "/music").c_str(), (sampler + "Linked").c_str()), 0);
  Put("Linked.xml", "<samplerbank>\n\t<sample path=\"Linked/song.wav\" />\n</samplerbank>\n");
  hl::QueueSet(kChooserList, "Linked : (1 Samples)");
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueKey(127);
  hl::QueueKey(27);
  SelectSamplerBank(1, 0);
  EXPECT_FALSE(fs::Exists(sampler + "Linked.xml"));
  EXPECT_EQ(testing::ReadAll(root + "/music/song.wav"), "song");
  EXPECT_EQ(hl::Boxes().back().text.rfind("sample bank Linked deleted. Samples that lie outside", 0), 0u);
}

TEST_F(ChooserTest, DeletionMessages) {
  struct Case {
    const char* bank;
    const char* expected;
  };
  Put("Clean.xml", "<samplerbank>\n\t<sample path=\"Clean/a.wav\" />\n</samplerbank>\n");
  Put("Clean/a.wav", "a");
  Put("Climb.xml", "<samplerbank>\n\t<sample path=\"../../outside.wav\" />\n</samplerbank>\n");
  testing::WriteAll(vdj + "/outside.wav", "keep");
  Put("Gone.xml", "<samplerbank>\n\t<sample path=\"Gone/missing.wav\" />\n</samplerbank>\n");
  // The folder exists and only the file in it is missing, so the message is about the sample.
  fs::CreateFolder(sampler + "Gone");
  const Case cases[] = {{"Clean", "sample bank Clean deleted successfully"},
                        {"Climb", "sample bank Climb deleted, but some samples could not be deleted."},
                        {"Gone", "sample bank Gone deleted, but some samples could not be deleted."}};
  // Escape ends the chooser in each round, so the next bank is deleted from a freshly opened one.
  // Boxes pile up over the rounds, and therefore only the last is compared.
  for (const Case& c : cases) {
    hl::QueueSet(kChooserList, std::string(c.bank) + " : (1 Samples)");
    hl::QueueAnswer(ui::Answer::Yes);
    hl::QueueKey(127);
    hl::QueueKey(27);
    SelectSamplerBank(1, 0);
    EXPECT_EQ(hl::Boxes().back().text, c.expected);
  }
  EXPECT_FALSE(fs::Exists(sampler + "Clean"));
  EXPECT_EQ(testing::ReadAll(vdj + "/outside.wav"), "keep");
  EXPECT_TRUE(fs::IsFolder(sampler + "Gone"));  // its sample was missing, so its folder stays
}

// Right after opening no row is highlighted: Delete asks nothing and deletes nothing, not even the
// bank file an empty name would point at.
TEST_F(ChooserTest, DeleteWithNoRowHighlightedDoesNothing) {
  Put(".xml", "<samplerbank>\n\t<sample path=\"x.wav\" />\n</samplerbank>\n");
  // Left ready so that a question, if one were asked, would be answered with Yes and the bank file
  // would be gone.
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueKey(127);
  hl::QueueKey(27);
  EXPECT_EQ(SelectSamplerBank(1, 0), "");
  EXPECT_TRUE(hl::Boxes().empty());
  EXPECT_TRUE(fs::Exists(sampler + ".xml"));
}

TEST_F(ChooserTest, ACloseRequestOfTheParentEndsTheChooserAndIsHandedBack) {
  ui::WindowSpec parent;
  parent.id = 100;
  ASSERT_TRUE(ui::OpenWindow(parent));
  // With a row highlighted, the empty result below can only come from the close request.
  hl::QueueSet(kChooserList, "1");
  hl::QueueClose(100);
  EXPECT_EQ(SelectSamplerBank(0, 100), "");
  EXPECT_FALSE(ui::IsWindow(kChooserWindow));
  // The chooser took the event off the queue in its own loop, so it has to put it back for the
  // parent's loop to find. The parent window itself stays open until that loop acts on it.
  ui::Event ev = ui::WaitEvent(0);
  EXPECT_EQ(ev.type, ui::EventType::Close);
  EXPECT_EQ(ev.window, 100);
  EXPECT_TRUE(ui::IsWindow(100));
}

}  // namespace
}  // namespace vc::sampler
