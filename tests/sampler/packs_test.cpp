#include "sampler/packs.h"

#include <archive.h>
#include <archive_entry.h>
#include <stdlib.h>

#include "platform/fs.h"
#include "platform/zip.h"
#include "sampler/sampler.h"
#include "support.h"
#include "ui/headless/headless.h"

namespace vc::sampler {
namespace {
namespace hl = ui::headless;
namespace fs = platform::fs;

// One entry of a hand-made archive: a file with data, a folder, or a link to target.
struct RawEntry {
  enum Kind { File, Folder, Link };
  RawEntry(std::string n, std::string d, Kind k = File, std::string t = "")
      : name(std::move(n)), data(std::move(d)), kind(k), target(std::move(t)) {}
  std::string name;
  std::string data;
  Kind kind;
  std::string target;
};

// Writes entries as a zip archive with libarchive itself, so the archive can hold what the
// program's writer never makes (links, folders, names that climb).
void MakeZip(const std::string& path, const std::vector<RawEntry>& entries) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const RawEntry& r : entries) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, r.name.c_str());
    archive_entry_set_perm(e, 0644);
    if (r.kind == RawEntry::Link) {
      archive_entry_set_filetype(e, AE_IFLNK);
      archive_entry_set_symlink(e, r.target.c_str());
      archive_entry_set_size(e, 0);
    } else if (r.kind == RawEntry::Folder) {
      archive_entry_set_filetype(e, AE_IFDIR);
      archive_entry_set_size(e, 0);
    } else {
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_size(e, static_cast<la_int64_t>(r.data.size()));
    }
    archive_write_header(a, e);
    if (r.kind == RawEntry::File) archive_write_data(a, r.data.data(), r.data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

std::vector<std::string> EntryNames(const std::string& path) {
  std::vector<std::string> out;
  platform::zip::Reader r;
  if (!r.Open(path)) return out;
  while (r.Next()) out.push_back(r.Name());
  return out;
}

class PacksTest : public testing::SamplerTest {
 protected:
  void SetUp() override {
    SamplerTest::SetUp();
    out = root + "/packs";
    fs::CreateFolders(out);
    bank =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<samplerbank>\n\t<sample path=\"MyBank/Horn.wav\" "
        "col=\"0\" "
        "row=\"0\" />\n\t<sample path=\"MyBank\\Kick &amp; Snare.wav\" col=\"1\" row=\"0\" "
        "/>\n</samplerbank>\n";
    Put("MyBank.xml", bank);
    Put("MyBank/Horn.wav", std::string("horn\0bytes", 10));
    Put("MyBank/Kick & Snare.wav", "kick");
    Put("Another.xml", "<samplerbank>\n</samplerbank>\n");
  }
  void TearDown() override {
    unsetenv("VOCENTRA_SAMPLER_IMPORT_MAX_BYTES");
    unsetenv("VOCENTRA_SAMPLER_IMPORT_MAX_ENTRIES");
    SamplerTest::TearDown();
  }
  // Export of the chooser's row `row` into `out`.
  void Export(int row) {
    hl::QueueSet(kChooserList, std::to_string(row));
    hl::QueueKey(13);
    hl::QueuePathAnswer(out);
    ExportSamplerBank();
  }
  void Import(const std::string& pack) {
    hl::QueuePathAnswer(pack);
    ImportSampleBank();
  }
  std::string out, bank;
};

TEST_F(PacksTest, RoundTrip) {
  Export(0);  // MyBank: Another names no sample
  const std::string pack = out + "/MyBank.msp";
  ASSERT_FALSE(hl::Boxes().empty());
  EXPECT_EQ(hl::Boxes().back().text, "Success. Your Sample bank was saved to  " + pack);
  const std::vector<std::string> names = {"MyBank.xml", "MyBank/Horn.wav", "MyBank/Kick & Snare.wav"};
  EXPECT_EQ(EntryNames(pack), names);
  EXPECT_EQ(state().BankExportFolder, out + "/");

  // Deleted with the chooser, then imported again.
  hl::QueueSet(kChooserList, "1");
  hl::QueueAnswer(ui::Answer::Yes);
  hl::QueueKey(127);
  hl::QueueKey(27);
  SelectSamplerBank(1, 0);
  ASSERT_FALSE(fs::Exists(sampler + "MyBank.xml"));
  ASSERT_FALSE(fs::Exists(sampler + "MyBank"));
  Import(pack);
  EXPECT_EQ(hl::Boxes().back().text, "Sample Bank Imported Successfully.");
  EXPECT_EQ(Get("MyBank.xml"), bank);
  EXPECT_EQ(Get("MyBank/Horn.wav"), std::string("horn\0bytes", 10));
  EXPECT_EQ(Get("MyBank/Kick & Snare.wav"), "kick");
  EXPECT_EQ(state().BankImportFolder, out + "/");
}

TEST_F(PacksTest, ExportOfABankNamingAPathOutsideLeavesTheOlderPack) {
  Export(0);
  const std::string pack = out + "/MyBank.msp";
  const std::string older = testing::ReadAll(pack);
  ASSERT_FALSE(older.empty());
  testing::WriteAll(vdj + "/outside.wav", "secret");
  Put("MyBank.xml", bank + "<sample path=\"../outside.wav\" />\n");
  hl::Reset();
  Export(0);
  EXPECT_EQ(testing::ReadAll(pack), older);
  ASSERT_FALSE(hl::Boxes().empty());
  EXPECT_EQ(hl::Boxes().back().title, "Error");
  EXPECT_EQ(hl::Boxes().back().text,
            "One Or more of the sample banks sampler files could Not be exported.\rA sample of this bank "
            "lies outside "
            "the Sampler folder, so the bank was not exported.");
  // A missing sample: the same box, and no archive at all.
  Put("Missing.xml", "<samplerbank>\n<sample path=\"Missing/none.wav\" />\n</samplerbank>\n");
  Export(0);  // Missing, MyBank
  EXPECT_FALSE(fs::Exists(out + "/Missing.msp"));
  EXPECT_EQ(hl::Boxes().back().text.rfind("One Or more of the sample banks", 0), 0u);
  const auto listed = fs::ListFolder(out).value_or(std::vector<fs::Entry>{});
  for (const auto& e : listed) EXPECT_EQ(e.name, "MyBank.msp");
}

// The export's chooser says what it is for and offers the banks that name a sample; with none it
// opens nothing and says so, naming the folder it looked in.
TEST_F(PacksTest, TheExportOffersBanksWithSamplesAndSaysWhenThereIsNone) {
  hl::QueueKey(27);
  ExportSamplerBank();
  EXPECT_TRUE(LoggedTitle(kChooserWindow, "Select the sample bank to export."));
  EXPECT_EQ(LoggedFills(kChooserList).back(), std::vector<std::string>{"MyBank : (2 Samples)"});
  for (const auto& b : hl::Boxes()) EXPECT_NE(b.kind, "folder");
  EXPECT_TRUE(fs::ListFolder(out)->empty());
  // A cancelled folder chooser: the next one opens in Documents again.
  hl::QueueSet(kChooserList, "0");
  hl::QueueKey(13);
  hl::QueuePathAnswer("");
  ExportSamplerBank();
  ASSERT_FALSE(hl::Boxes().empty());
  EXPECT_EQ(hl::Boxes().back().kind, "folder");
  EXPECT_EQ(hl::Boxes().back().preset, docs);
  EXPECT_EQ(state().BankExportFolder, "");

  const std::string nothing = "There is no sample bank to export: no sample bank in the Sampler folder (" +
                              sampler + ") names a sample.";
  for (bool empty_folder : {false, true}) {
    fs::DeleteTree(sampler + "MyBank");
    fs::DeleteFile(sampler + "MyBank.xml");
    if (empty_folder) fs::DeleteFile(sampler + "Another.xml");
    hl::Reset();
    ui_log = root + (empty_folder ? "/ui-empty-folder.log" : "/ui-empty-bank.log");
    hl::SetLogFile(ui_log);
    ExportSamplerBank();
    ASSERT_EQ(hl::Boxes().size(), 1u) << empty_folder;
    EXPECT_EQ(hl::Boxes()[0].title, "Export Sample Bank");
    EXPECT_EQ(hl::Boxes()[0].text, nothing);
    EXPECT_FALSE(LoggedTitle(kChooserWindow, "Select the sample bank to export.")) << "no chooser opened";
    EXPECT_TRUE(fs::ListFolder(out)->empty());
  }
}

TEST_F(PacksTest, AHostilePackWritesNothingOutsideTheSamplerFolder) {
  setenv("VOCENTRA_SAMPLER_IMPORT_MAX_BYTES", "1048576", 1);
  const std::string pack = out + "/hostile.zip";
  MakeZip(pack, {{"../escape.wav", "e"},
                 {"/abs.wav", "a"},
                 {"..\\back.wav", "b"},
                 {"C:/drive.wav", "c"},
                 {".hidden.wav", "h"},
                 {"link", "", RawEntry::Link, root},
                 {"link/through.wav", "t"},
                 {"Evil/", "", RawEntry::Folder},
                 {"Evil/big.wav", std::string(2 << 20, 'x')},
                 {"Evil.xml", "<samplerbank>\n\t<sample path=\"../../outside.wav\" />\n</samplerbank>\n"},
                 {"Evil/ok.wav", "ok"}});
  const auto before = Tree();
  Import(pack);
  EXPECT_EQ(
      hl::Boxes().back().text,
      "One or more of the sample files failed to Import.\rFiles that would have been written outside the "
      "Sampler folder, or that were no plain files, were refused.\rThe sample bank pack holds more than an "
      "import may unpack.");
  std::vector<std::string> added;
  for (const std::string& p : Tree())
    if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
  // Only inside Sampler, and no link: the file meant to go through the link went into a folder.
  const std::string s = "/Documents/VirtualDJ/Sampler/";
  const std::vector<std::string> expected = {s + "Evil", s + "Evil.xml", s + "Evil/ok.wav", s + "link",
                                             s + "link/through.wav"};
  EXPECT_EQ(added, expected);
  EXPECT_TRUE(fs::IsFolder(sampler + "link"));
  EXPECT_FALSE(fs::IsSymlink(sampler + "link"));
}

TEST_F(PacksTest, AnExistingLinkInsideTheSamplerFolderIsNotWrittenThrough) {
  ASSERT_EQ(::symlink(root.c_str(), (sampler + "away").c_str()), 0);
  const std::string pack = out + "/through.msp";
  MakeZip(pack, {{"away/x.wav", "x"}, {"Fine.xml", "f"}});
  Import(pack);
  EXPECT_FALSE(fs::Exists(root + "/x.wav"));
  EXPECT_EQ(Get("Fine.xml"), "f");
  EXPECT_EQ(hl::Boxes().back().text.rfind("One or more of the sample files failed to Import.", 0), 0u);
}

TEST_F(PacksTest, OverwriteIsAskedOnceAndNoChangesNothing) {
  const std::string pack = out + "/over.msp";
  Put("Empty.wav", "");
  MakeZip(pack, {{"Empty.wav", "new"}, {"MyBank/Horn.wav", "new horn"}, {"MyBank.xml", "new bank"}});
  hl::QueuePathAnswer(pack);
  hl::QueueAnswer(ui::Answer::No);
  ImportSampleBank();
  EXPECT_EQ(Get("MyBank.xml"), bank);
  EXPECT_EQ(Get("Empty.wav"), "");
  EXPECT_EQ(hl::Boxes().back().text,
            "This SampleBank or one of it's samples already exists. Do you want to overwrite them?");
  hl::QueuePathAnswer(pack);
  hl::QueueAnswer(ui::Answer::Yes);
  ImportSampleBank();
  EXPECT_EQ(Get("MyBank.xml"), "new bank");
  EXPECT_EQ(Get("Empty.wav"), "new");
  int questions = 0;
  for (const auto& b : hl::Boxes()) questions += b.text.find("Do you want to overwrite") != std::string::npos;
  EXPECT_EQ(questions, 2);
}

TEST_F(PacksTest, APackWithMoreEntriesThanTheCapIsNotUnpacked) {
  setenv("VOCENTRA_SAMPLER_IMPORT_MAX_ENTRIES", "2", 1);
  const std::string pack = out + "/many.msp";
  MakeZip(pack, {{"A.xml", "a"}, {"A/1.wav", "1"}, {"A/2.wav", "2"}});
  const auto before = Tree();
  Import(pack);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(
      hl::Boxes().back().text,
      "One or more of the sample files failed to Import.\rThe sample bank pack holds more than an import may "
      "unpack.");
  // Within the cap it unpacks.
  setenv("VOCENTRA_SAMPLER_IMPORT_MAX_ENTRIES", "3", 1);
  Import(pack);
  EXPECT_EQ(Get("A/2.wav"), "2");
}

TEST(PackEntryNames, Refused) {
  for (const char* bad : {"", "/a", "../a", "a/../b", "a/..", "..", ".a", "./a", "C:/a", "c:a"})
    EXPECT_TRUE(IsRefusedEntryName(bad)) << bad;
  for (const char* ok : {"a", "Bank/a.wav", "Bank/..a.wav", "Bank/a..wav", "1:2"})
    EXPECT_FALSE(IsRefusedEntryName(ok)) << ok;
}

}  // namespace
}  // namespace vc::sampler
