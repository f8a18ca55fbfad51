#include <unistd.h>

#include "platform/fs.h"
#include "sampler/bank_file.h"
#include "sampler/sampler.h"
#include "sampler/texts.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "ui/window.h"
#include "vdj/install.h"

namespace vc::sampler {
namespace {
namespace hl = ui::headless;
namespace fs = platform::fs;
using testing::Fixture;

class EditorTest : public testing::SamplerTest {
 protected:
  void SetUp() override {
    SamplerTest::SetUp();
    source = root + "/music/Horn.wav";
    fs::CreateFolders(root + "/music");
    static constexpr char kBytes[] = "RIFF\0\x01\x02 sample bytes\r\n";
    testing::WriteAll(source, std::string(kBytes, sizeof kBytes - 1));
  }
  // Queues: N with the name, then the creation box answered.
  static void QueueNewBank(const std::string& name) {
    hl::QueueTextAnswer(name);
    hl::QueueAnswer(ui::Answer::Ok);
    hl::QueueKey(110);
  }
  void QueueAdd(const std::string& path) {
    hl::QueuePathAnswer(path);
    hl::QueueKey(97);
  }
  // Opens the bank at row `row` of the chooser.
  static void QueueOpen(int row) {
    hl::QueueKey(111);
    hl::QueueSet(kChooserList, std::to_string(row));
    hl::QueueKey(13);
  }
  // The list's rows start with their slot number, counted from 1.
  static void SelectRow(int row) { hl::QueueSet(kEditorList, std::to_string(row + 1)); }
  std::string source;
};

TEST_F(EditorTest, NewBankWithOneSample) {
  QueueNewBank("MyBank");
  QueueAdd(source);
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_EQ(Get("MyBank/Horn.wav"), testing::ReadAll(source));
  EXPECT_EQ(Get("MyBank.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<samplerbank>\n"
            "\t<sample path=\"MyBank/Horn.wav\" col=\"0\" row=\"0\" />\n</samplerbank>\n");
  EXPECT_TRUE(BoxShown("Sample bank created successfully, now start adding samples by pressing 'A'."));
  EXPECT_EQ(state().SampleStartFolder, root + "/music/");
  EXPECT_FALSE(ui::IsWindow(kEditorWindow));
  // The chooser started in Documents.
  ASSERT_EQ(hl::Boxes().back().kind, "file");
  EXPECT_EQ(hl::Boxes().back().preset, docs);
}

TEST_F(EditorTest, TheListShowsSlotNameAndStatus) {
  Put("B.xml",
      "<samplerbank>\n<sample path=\"B/one.wav\" />\n<sample path=\"B/two.mp3\" />\n<sample path=\"B/empty\" "
      "/>\n"
      "</samplerbank>\n");
  Put("B/one.wav", "1");
  Put("B/empty", "");
  QueueOpen(0);
  hl::QueueKey(27);
  OpenSamplerEditor();
  const auto fills = LoggedFills(kEditorList);
  ASSERT_FALSE(fills.empty());
  const std::vector<std::string> expected = {"1\none\nAvailable", "2\ntwo\nMissing", "3\nempty\nMissing"};
  EXPECT_EQ(fills.back(), expected);
  EXPECT_TRUE(LoggedTitle(kEditorWindow, "Samplebank Editor: B"));
}

TEST_F(EditorTest, RefusedNamesCreateNothingAnywhere) {
  const auto before = Tree();
  for (const char* name : {"../evil", "a : (b", "a/b", "x\\y"}) {
    hl::QueueTextAnswer(name);
    hl::QueueAnswer(ui::Answer::Ok);
    hl::QueueKey(110);
  }
  hl::QueueKey(97);  // still no bank
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_EQ(Tree(), before);
  for (const std::string& t : BoxTexts())
    EXPECT_EQ(t.rfind("This name cannot be used for a sample bank.", 0), 0u) << t;
  EXPECT_EQ(BoxTexts().size(), 4u);
  EXPECT_TRUE(Spoke("You Need to Create or Open a sample bank first."));
}

TEST_F(EditorTest, CancelledAndExistingNames) {
  Put("Old.xml", "<samplerbank>\n<sample path=\"Old/a.wav\" />\n</samplerbank>\n");
  Put("Empty.xml", "");
  fs::CreateFolder(sampler + "Folder");
  for (const char* name : {"", "Old", "Folder"}) {
    hl::QueueTextAnswer(name);
    hl::QueueAnswer(ui::Answer::Ok);
    hl::QueueKey(110);
  }
  QueueNewBank("Empty");  // a bank file of 0 bytes without a folder does not count
  hl::QueueKey(27);
  OpenSamplerEditor();
  const std::vector<std::string> expected = {
      "Sample bank creation was cancelled.", "Error. Sample bank already exists.",
      "Error. Sample bank already exists.",
      "Sample bank created successfully, now start adding samples by pressing 'A'."};
  EXPECT_EQ(BoxTexts(), expected);
  // Left empty with Escape: its (empty) bank file and the new folder are gone.
  EXPECT_FALSE(fs::Exists(sampler + "Empty.xml"));
  EXPECT_FALSE(fs::Exists(sampler + "Empty"));
  EXPECT_TRUE(fs::IsFolder(sampler + "Folder"));
}

TEST_F(EditorTest, EscapeOnAnEmptyNewBankLeavesNothingButTheCloseBoxKeepsIt) {
  const auto before = Tree();
  QueueNewBank("Gone");
  QueueAdd(source);
  SelectRow(0);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueKey(127);
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_EQ(Tree(), before);

  hl::Reset();
  QueueNewBank("Kept");
  hl::QueueClose(kEditorWindow);
  OpenSamplerEditor();
  EXPECT_TRUE(fs::IsFolder(sampler + "Kept"));
}

TEST_F(EditorTest, EscapeOnAnOpenedBankEmptiedNeverRemovesItsFolder) {
  // The folder was not made by this editor: only the bank file goes.
  Put("Shared.xml",
      "<samplerbank>\n\t<sample path=\"Audio\\Horn.wav\" col=\"0\" row=\"0\" />\n</samplerbank>\n");
  Put("Audio/Horn.wav", "horn");
  Put("Audio/Other.wav", "other");
  QueueOpen(0);
  SelectRow(0);
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueKey(127);
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_FALSE(fs::Exists(sampler + "Shared.xml"));
  EXPECT_EQ(Get("Audio/Horn.wav"), "horn");  // not in the bank's own folder
  EXPECT_EQ(Get("Audio/Other.wav"), "other");
}

TEST_F(EditorTest, MovingASampleUpAndBackLeavesARealGridBankByteForByte) {
  std::vector<std::pair<std::string, std::string>> banks = {{"Grid A", Fixture("Grid A.xml")}};
  const std::string real = VC_SHARED_FIXTURES "/sampler/Loopmasters A.xml";
  if (fs::IsFile(real)) banks.emplace_back("Loopmasters A", testing::ReadAll(real));
  for (const auto& [name, text] : banks) {
    hl::Reset();
    const auto old = fs::ListFolder(sampler).value_or(std::vector<fs::Entry>{});
    for (const auto& e : old) fs::DeleteTree(sampler + e.name);
    Put(name + ".xml", text);
    QueueOpen(0);
    SelectRow(1);
    hl::PressKey(ui::key::Up, ui::kShift);
    hl::PressKey(ui::key::Down, ui::kShift);
    hl::QueueKey(27);
    OpenSamplerEditor();
    EXPECT_EQ(Get(name + ".xml"), text) << name;
    EXPECT_EQ(hl::PendingSteps(), 0u);
  }
  if (banks.size() == 1) GTEST_SKIP() << "the shared fixtures are not here; the own grid bank was checked";
}

TEST_F(EditorTest, MoveUpWritesTheExchangeAndSpeaksAtTheEnds) {
  Put("Grid A.xml", Fixture("Grid A.xml"));
  QueueOpen(0);
  SelectRow(0);
  hl::QueueKey(30);  // at the top
  SelectRow(3);
  hl::QueueKey(31);  // at the bottom
  SelectRow(1);
  hl::QueueKey(30);
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_TRUE(Spoke("at top of list"));
  EXPECT_TRUE(Spoke("at bottom of list"));
  auto samples = ReadSamplerBankFile(sampler + "Grid A.xml");
  ASSERT_EQ(samples.size(), 4u);
  EXPECT_EQ(samples[0].fileName, "Snare.vdjsample");
  EXPECT_EQ(samples[0].col, "0");
  EXPECT_EQ(samples[0].row, "0");
  EXPECT_EQ(samples[1].fileName, "Kick.vdjsample");
  EXPECT_EQ(samples[1].row, "1");
}

TEST_F(EditorTest, DeletingASampleKeepsFilesOtherBanksUse) {
  Put("Mine.xml",
      "<samplerbank>\n\t<sample path=\"Mine/own.wav\" />\n\t<sample path=\"Mine/shared.wav\" />\n"
      "\t<sample path=\"Mine/twice.wav\" />\n\t<sample path=\"Mine/twice.wav\" />\n\t<sample "
      "path=\"Mine/last.wav\" />\n"
      "</samplerbank>\n");
  Put("Other.xml", "<samplerbank>\n\t<sample path=\"Mine\\shared.wav\" />\n</samplerbank>\n");
  for (const char* f : {"own", "shared", "twice", "last"}) Put(std::string("Mine/") + f + ".wav", f);
  QueueOpen(0);  // Mine, listed before Other
  for (int i = 0; i < 3; ++i) {
    SelectRow(0);
    hl::QueueAnswer(ui::Answer::Yes);
    hl::QueueKey(127);
  }
  SelectRow(0);
  hl::QueueAnswer(ui::Answer::No);
  hl::QueueKey(127);
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_FALSE(fs::Exists(sampler + "Mine/own.wav"));
  EXPECT_TRUE(fs::Exists(sampler + "Mine/shared.wav"));
  EXPECT_TRUE(fs::Exists(sampler + "Mine/twice.wav"));  // the bank still names it once
  EXPECT_EQ(Get("Mine.xml"),
            "<samplerbank>\n\t<sample path=\"Mine/twice.wav\" />\n\t<sample path=\"Mine/last.wav\" />\n"
            "</samplerbank>\n");
  EXPECT_TRUE(BoxShown("Are you sure you want to remove 'own.wav' sample from the sample bank?."));
}

// Banks share folders: adding a sample whose name another bank's file already has in the folder
// asks first. Yes replaces it, No keeps both (the new one under a free name), Cancel adds nothing;
// the same bytes again are only named once more.
TEST_F(EditorTest, AddingASampleOverAnotherBanksFileAsks) {
  const std::string shared = "\t<sample path=\"Video/Horn.wav\" />\n";
  const struct {
    const char* what;
    bool same_bytes;
    ui::Answer answer;
    const char* old_file_after;  // "" when replaced by the source
    const char* added;           // the entry's path in the bank, "" for none
  } cases[] = {
      {"replaced", false, ui::Answer::Yes, "", "Video/Horn.wav"},
      {"both kept", false, ui::Answer::No, "the other bank's horn", "Video/Horn (3).wav"},
      {"cancelled", false, ui::Answer::Cancel, "the other bank's horn", ""},
      {"same bytes", true, ui::Answer::Ok, "", "Video/Horn.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::DeleteTree(sampler + "Video");
    const std::string bank = "<samplerbank>\n" + shared + "</samplerbank>\n";
    Put("Mine.xml", "<samplerbank>\n\t<sample path=\"Video/Other.wav\" />\n</samplerbank>\n");
    Put("VIDEO & SCRATCH.xml", bank);
    Put("Video/Other.wav", "other");
    Put("Video/Horn (2).wav", "an earlier copy");  // a free name is one nothing holds
    Put("Video/Horn.wav", c.same_bytes ? testing::ReadAll(source) : "the other bank's horn");
    hl::Reset();
    QueueOpen(0);  // Mine, listed first, whose folder is Video
    QueueAdd(source);
    if (!c.same_bytes) hl::QueueAnswer(c.answer);
    hl::QueueKey(27);
    OpenSamplerEditor();
    std::vector<std::string> questions;
    for (const auto& b : hl::Boxes())
      if (b.kind == "message") questions.push_back(b.text);
    if (c.same_bytes) {
      EXPECT_TRUE(questions.empty());
    } else {
      ASSERT_EQ(questions.size(), 1u);
      EXPECT_EQ(questions[0], Say("LangSampleEditorReplaceOrKeepBoth", "Video/Horn.wav"));
    }
    EXPECT_EQ(Get("Video/Horn.wav"), *c.old_file_after ? c.old_file_after : testing::ReadAll(source));
    EXPECT_EQ(Get("Video/Horn (2).wav"), "an earlier copy");
    EXPECT_EQ(Get("VIDEO & SCRATCH.xml"), bank);
    const std::string mine = Get("Mine.xml");
    if (*c.added) {
      EXPECT_NE(mine.find(std::string("path=\"") + c.added + "\""), std::string::npos) << mine;
      if (std::string(c.added) != "Video/Horn.wav") {
        EXPECT_EQ(Get(c.added), testing::ReadAll(source));
      }
    } else {
      EXPECT_EQ(mine, "<samplerbank>\n\t<sample path=\"Video/Other.wav\" />\n</samplerbank>\n");
    }
  }
}

// The same over a real bank of the shared Video folder: No keeps its sample and adds the new one
// beside it, and the bank's own lines stay as they were.
TEST_F(EditorTest, AddingASampleToARealSharedFolderBankKeepsItsSample) {
  const std::string real = VC_SHARED_FIXTURES "/sampler/VIDEO & SCRATCH.xml";
  if (!fs::IsFile(real)) GTEST_SKIP() << "the shared fixtures are not here; the own banks were checked";
  const std::string text = testing::ReadAll(real);
  Put("VIDEO & SCRATCH.xml", text);
  Put("Video/Ahhh - Scratch.vdjsample", "scratch");
  Put("Video/321.vdjsample", "the bank's countdown");
  const std::string other = root + "/music/321.vdjsample";
  testing::WriteAll(other, "another countdown");
  QueueOpen(0);
  QueueAdd(other);
  hl::QueueAnswer(ui::Answer::No);
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_TRUE(BoxShown(Say("LangSampleEditorReplaceOrKeepBoth", "Video/321.vdjsample")));
  EXPECT_EQ(Get("Video/321.vdjsample"), "the bank's countdown");
  EXPECT_EQ(Get("Video/321 (2).vdjsample"), "another countdown");
  const std::string after = Get("VIDEO & SCRATCH.xml");
  const std::string kept = text.substr(0, text.find("</samplerbank>"));
  EXPECT_EQ(after.substr(0, kept.size()), kept);
  EXPECT_NE(after.find("Video/321 (2).vdjsample"), std::string::npos) << after;
}

TEST_F(EditorTest, AFullBankTakesNoMoreSamples) {
  std::string text = "<samplerbank>\n";
  for (int i = 0; i < 33; ++i) text += "\t<sample path=\"Full/" + std::to_string(i) + ".wav\" />\n";
  Put("Full.xml", text + "</samplerbank>\n");
  QueueOpen(0);
  hl::QueueKey(97);
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_TRUE(Spoke("You have reached the maximum samples for this sample bank."));
  for (const auto& b : hl::Boxes()) EXPECT_NE(b.kind, "file");
}

TEST_F(EditorTest, OpeningABankWithoutSamplesLeavesNoBank) {
  Put("Nothing.xml", "<samplerbank>\n</samplerbank>\n");
  QueueOpen(0);
  hl::QueueKey(97);
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_TRUE(Spoke("You Need to Create or Open a sample bank first."));
  EXPECT_TRUE(fs::Exists(sampler + "Nothing.xml"));
}

// A bank file over the size limit is refused with a box and left as it is; the bank open before
// stays open, and one of the largest size opens.
TEST_F(EditorTest, BankOverTheSizeLimitIsRefusedUnread) {
  const auto bank_of = [](int64_t size) {
    const std::string head = "<samplerbank>\n\t<sample path=\"A/a.wav\" />\n<!--";
    const std::string tail = "-->\n</samplerbank>\n";
    return head + std::string(static_cast<std::size_t>(size) - head.size() - tail.size(), ' ') + tail;
  };
  const std::string over = bank_of(vdj::kLargestSharedFile + 1);
  Put("Largest.xml", bank_of(vdj::kLargestSharedFile));
  Put("Over.xml", over);
  QueueOpen(0);  // Largest
  QueueOpen(1);  // Over
  SelectRow(0);
  hl::QueueKey(31);  // a move in the bank still open: Largest is written, Over never
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_TRUE(BoxShown(Say("LangSampleBankTooLarge", "Over")));
  EXPECT_FALSE(BoxShown(Say("LangSampleBankTooLarge", "Largest")));
  EXPECT_EQ(Get("Over.xml"), over);
  EXPECT_TRUE(Spoke("at bottom of list"));
}

TEST_F(EditorTest, FailuresAreShown) {
  // A bank file that is a link to a file elsewhere can be read but is never written through.
  const std::string text =
      "<samplerbank>\n\t<sample path=\"B/a.wav\" />\n\t<sample path=\"B/b.wav\" />\n</samplerbank>\n";
  testing::WriteAll(root + "/elsewhere.xml", text);
  ASSERT_EQ(::symlink((root + "/elsewhere.xml").c_str(), (sampler + "B.xml").c_str()), 0);
  fs::CreateFolder(sampler + "B");
  QueueOpen(0);
  QueueAdd(root + "/music/none.wav");  // a copy that fails
  SelectRow(0);
  hl::QueueKey(31);
  hl::QueueKey(27);
  OpenSamplerEditor();
  EXPECT_TRUE(BoxShown("failed to copy file."));
  EXPECT_TRUE(BoxShown("Error. The sample bank file of B could not be written."));
  EXPECT_EQ(testing::ReadAll(root + "/elsewhere.xml"), text);
  EXPECT_TRUE(fs::IsSymlink(sampler + "B.xml"));
}

TEST_F(EditorTest, HelpAndAForeignCloseRequest) {
  ui::WindowSpec main;
  main.id = 100;
  ASSERT_TRUE(ui::OpenWindow(main));
  hl::QueueKey(378);
  hl::QueueKey(111);    // the chooser, over the editor
  hl::QueueClose(100);  // SIGTERM arrives as the main window's close request
  OpenSamplerEditor();
  EXPECT_EQ(hl::Boxes().front().title, "Help");
  EXPECT_NE(hl::Boxes().front().text.find("Press 'N' to Create a New Sample Bank.\r"), std::string::npos);
  EXPECT_FALSE(ui::IsWindow(kChooserWindow));
  EXPECT_FALSE(ui::IsWindow(kEditorWindow));
  // The request reaches the main window's loop too.
  ui::Event ev = ui::WaitEvent(0);
  EXPECT_EQ(ev.type, ui::EventType::Close);
  EXPECT_EQ(ev.window, 100);
}

}  // namespace
}  // namespace vc::sampler
