/*
 * Runs the two operations on recorded samples, saving them as a new bank and clearing them,
 * against real files in a temporary folder. A test lays out recordings and a bank file, queues the
 * answer the headless ui will give, makes the call, then checks the disk and the boxes shown. The
 * answer has to be queued first, because the question is asked during the call. Refusals are
 * checked by comparing the folder tree before and after.
 */
#include <unistd.h>

#include "platform/fs.h"
#include "sampler/sampler.h"
#include "support.h"
#include "ui/headless/headless.h"

namespace vc::sampler {
namespace {
namespace hl = ui::headless;
namespace fs = platform::fs;

class RecordingsTest : public testing::SamplerTest {
 protected:
  // The path goes in unescaped, so a caller writes &amp; itself. The filesize is 100 whatever the
  // file really holds.
  std::string Line(const std::string& path, const std::string& col) const {
    return "\t<sample path=\"" + path + "\" filesize=\"100\" col=\"" + col + "\" row=\"0\" />";
  }
  std::string Bank(const std::vector<std::string>& lines) const {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<samplerbank>\r\n";
    for (const auto& l : lines) text += l + "\r\n";
    return text + "</samplerbank>\r\n";
  }
};

TEST_F(RecordingsTest, MovesWhatItCanAndKeepsTheOtherLines) {
  Put("Recordings/big.wav", std::string(100, 'b'));
  Put("Recordings/small.wav", std::string(10, 's'));
  const std::string small_line = Line("Recordings/small.wav", "1");
  const std::string missing_line = Line(sampler + "Recordings/none.wav", "2");
  // Absolute and relative paths are mixed on purpose. The 10-byte small.wav stays while a 60-byte
  // file in the next test moves, although both lines say 100, so the claimed size does not decide.
  Put("Recordings Bank.xml", Bank({Line(sampler + "Recordings/big.wav", "7"), small_line, missing_line}));
  hl::QueueTextAnswer("Keep");
  SaveRecordingsAsSamplerBank();
  EXPECT_EQ(Get("Keep/big.wav"), std::string(100, 'b'));
  EXPECT_FALSE(fs::Exists(sampler + "Recordings/big.wav"));
  // The moved line has its absolute path turned into one relative to the Sampler folder, and keeps
  // col 7.
  EXPECT_EQ(
      Get("Keep.xml"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<samplerbank>\r\n"
      "\t<sample path=\"Keep/big.wav\" filesize=\"100\" col=\"7\" row=\"0\" />\r\n</samplerbank>\r\n\n");
  // Lines left behind must survive byte for byte, including small_line's relative and
  // missing_line's absolute path.
  EXPECT_EQ(Get("Recordings Bank.xml"), Bank({small_line, missing_line}));
  EXPECT_EQ(Get("Recordings/small.wav"), std::string(10, 's'));
  ASSERT_FALSE(hl::Boxes().empty());
  EXPECT_EQ(hl::Boxes().back().title, "Success.");
  // The 2 counts small.wav, which exists, as well as none.wav, which does not.
  EXPECT_EQ(
      hl::Boxes().back().text,
      "Keep Sampler Bank created successfully.\r2 recordings were not moved and stay in the 'Record Bank'.");
}

TEST_F(RecordingsTest, EverythingMovedRemovesTheRecordBank) {
  Put("Recordings/a b & c.wav", std::string(60, 'a'));
  // The name is escaped in the bank but plain on disk, so it must be unescaped to find the file
  // and escaped again in the new bank.
  Put("Recordings Bank.xml", Bank({Line("Recordings/a b &amp; c.wav", "0")}));
  hl::QueueTextAnswer("Set & Two");
  SaveRecordingsAsSamplerBank();
  EXPECT_FALSE(fs::Exists(sampler + "Recordings Bank.xml"));
  EXPECT_NE(Get("Set & Two.xml").find("path=\"Set &amp; Two/a b &amp; c.wav\""), std::string::npos);
  EXPECT_EQ(hl::Boxes().back().text, "Set & Two Sampler Bank created successfully.");
}

TEST_F(RecordingsTest, NothingOutsideRecordingsMoves) {
  testing::WriteAll(root + "/outside.wav", std::string(100, 'o'));
  Put("Other/in.wav", std::string(100, 'i'));
  fs::CreateFolder(sampler + "Recordings");
  // The link's target has 100 bytes, as big.wav has above, so its size is not what keeps it in
  // place.
  ASSERT_EQ(::symlink((root + "/outside.wav").c_str(), (sampler + "Recordings/link.wav").c_str()), 0);
  // The lines climb out with "..", name another folder, name a link, and lack the usual
  // attributes; not one may lead to a move.
  const std::string text = Bank({Line("Recordings/../../../outside.wav", "0"), Line("Other/in.wav", "1"),
                                 Line("Recordings/link.wav", "2"), "<sample path=\"Recordings/x.wav\" />"});
  Put("Recordings Bank.xml", text);
  const auto before = Tree();
  hl::QueueTextAnswer("New");
  SaveRecordingsAsSamplerBank();
  EXPECT_EQ(Tree(), before);
  EXPECT_TRUE(hl::Boxes().size() == 1u);  // only the name box: nothing to move, nothing said
}

TEST_F(RecordingsTest, RefusalsChangeNothing) {
  Put("Recordings/r.wav", std::string(100, 'r'));
  Put("Recordings Bank.xml", Bank({Line("Recordings/r.wav", "0")}));
  Put("Taken.xml", "");
  fs::CreateFolder(sampler + "Folder");
  // One snapshot serves all the cases, since each must leave the tree as it was.
  const auto before = Tree();
  struct Case {
    const char* name;
    const char* box;  // "" for none
  };
  // An empty name ends quietly. "Taken" collides with a bank file and "Folder" with a bare folder,
  // so either one blocks the name.
  const Case cases[] = {
      {"", ""},
      {"../evil", "This name cannot be used for a sample bank."},
      {"a : (b", "This name cannot be used for a sample bank."},
      {"Taken", "Sampler Bank already exists. or I can't create a Bank called Taken"},
      {"Folder", "Sampler Bank already exists. or I can't create a Bank called Folder"},
  };
  for (const Case& c : cases) {
    // Drops the previous case's boxes, so that index 0 is the name box and index 1 the error.
    hl::Reset();
    hl::QueueTextAnswer(c.name);
    SaveRecordingsAsSamplerBank();
    EXPECT_EQ(Tree(), before) << c.name;
    if (*c.box) {
      ASSERT_EQ(hl::Boxes().size(), 2u) << c.name;
      // rfind with position 0 is a prefix test: the message may go on after the expected part.
      EXPECT_EQ(hl::Boxes()[1].text.rfind(c.box, 0), 0u) << hl::Boxes()[1].text;
      EXPECT_EQ(hl::Boxes()[1].title, "Error");
    } else {
      EXPECT_EQ(hl::Boxes().size(), 1u);
    }
  }
  hl::Reset();
  fs::DeleteFile(sampler + "Recordings Bank.xml");
  // Nothing is called "Fresh", which leaves the deleted bank file as the only obstacle.
  hl::QueueTextAnswer("Fresh");
  SaveRecordingsAsSamplerBank();
  EXPECT_EQ(hl::Boxes().back().text, "Can't Open Record Bank.xml file.");
}

TEST_F(RecordingsTest, Clear) {
  Put("Recordings/a.wav", "a");
  Put("Recordings/b.mp3", "b");
  Put("Recordings Bank.xml", "x");
  // The three rounds share one folder: a No keeps everything, a Yes empties it, and the last Yes
  // succeeds only in part.
  hl::QueueAnswer(ui::Answer::No);
  ClearRecordingsSamplerBank();
  EXPECT_TRUE(fs::Exists(sampler + "Recordings/a.wav"));
  EXPECT_EQ(hl::Boxes()[0].title, "Delete Sample record bank and files.");

  hl::QueueAnswer(ui::Answer::Yes);
  ClearRecordingsSamplerBank();
  EXPECT_FALSE(fs::Exists(sampler + "Recordings"));
  EXPECT_FALSE(fs::Exists(sampler + "Recordings Bank.xml"));

  // A file without a dot and a sub-folder stay, and so do the folder and the bank file.
  Put("Recordings/c.wav", "c");
  Put("Recordings/nodot", "n");
  Put("Recordings/sub/d.wav", "d");
  Put("Recordings Bank.xml", "x");
  hl::QueueAnswer(ui::Answer::Yes);
  ClearRecordingsSamplerBank();
  // c.wav is gone even though the box reports a failure: a partial clear does not put files back.
  EXPECT_FALSE(fs::Exists(sampler + "Recordings/c.wav"));
  EXPECT_TRUE(fs::Exists(sampler + "Recordings/nodot"));
  EXPECT_TRUE(fs::Exists(sampler + "Recordings Bank.xml"));
  EXPECT_EQ(hl::Boxes().back().text, "Could not delete all files in the 'Recordings' folder.");
}

TEST_F(RecordingsTest, ClearNeverFollowsALinkedRecordingsFolder) {
  fs::CreateFolders(root + "/music");
  testing::WriteAll(root + "/music/song.mp3", "song");
  // song.mp3 has an extension like the files Clear deletes, so it would be lost if the link were
  // followed.
  ASSERT_EQ(::symlink((root + "/music").c_str(), (sampler + "Recordings").c_str()), 0);
  hl::QueueAnswer(ui::Answer::Yes);
  ClearRecordingsSamplerBank();
  EXPECT_EQ(testing::ReadAll(root + "/music/song.mp3"), "song");
  EXPECT_EQ(hl::Boxes().back().text, "Could not delete all files in the 'Recordings' folder.");
}

}  // namespace
}  // namespace vc::sampler
