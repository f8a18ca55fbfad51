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

// Bytes deflate cannot shrink, so only the byte cap stops them.
std::string Noise(size_t n) {
  std::string out(n, '\0');
  uint32_t x = 2463534242u;
  for (char& c : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return out;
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
                 {"Evil/big.wav", Noise(2 << 20)},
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

// A name no system takes (longer than PATH_MAX) is refused like a climbing one, before any folder
// of it is made; checking it must not hold the import up (the time is measured in readers_bench).
TEST_F(PacksTest, AnEntryNameLongerThanAPathIsRefused) {
  std::string hostile;
  while (hostile.size() < 64000) hostile += "a/";
  hostile += "x.wav";
  const std::string pack = out + "/long.msp";
  MakeZip(pack, {{hostile, "h"}, {"Fine.xml", "f"}, {"a/b.wav", "b"}});
  ASSERT_EQ(EntryNames(pack).front(), hostile);
  Import(pack);
  EXPECT_EQ(hl::Boxes().back().text,
            "One or more of the sample files failed to Import.\rFiles that would have been written outside "
            "the Sampler folder, or that were no plain files, were refused.");
  EXPECT_EQ(Get("Fine.xml"), "f");
  EXPECT_EQ(Get("a/b.wav"), "b");
  EXPECT_FALSE(fs::Exists(sampler + "a/a"));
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

// A pack that is no zip, is empty, is cut (after an entry, or inside one) unpacks nothing and says
// why; before, a pack cut after an entry was a success with the bank's samples missing.
TEST_F(PacksTest, ADamagedIncompleteOrForeignPackIsReportedAndUnpacksNothing) {
  const std::string whole = out + "/whole.msp";
  MakeZip(whole, {{"Cut.xml",
                   "<samplerbank>\n\t<sample path=\"Cut/a.wav\" />\n\t<sample path=\"Cut/b.wav\" />\n"
                   "</samplerbank>\n"},
                  {"Cut/a.wav", Noise(3000)},
                  {"Cut/b.wav", Noise(3000)}});
  const std::string bytes = testing::ReadAll(whole);
  const std::size_t last_entry = bytes.rfind("PK\x03\x04");
  ASSERT_NE(last_entry, std::string::npos);
  ASSERT_GT(last_entry, 0u);
  const std::string failed = "One or more of the sample files failed to Import.\r";
  const struct {
    const char* what;
    std::string bytes;
    std::string box;
  } cases[] = {
      {"cut after an entry", bytes.substr(0, last_entry),
       failed + "The sample bank pack is damaged or incomplete."},
      {"cut inside an entry", bytes.substr(0, last_entry + 100),
       failed + "The sample bank pack is damaged or incomplete."},
      {"no zip", "<samplerbank>\n</samplerbank>\n",
       failed + "The file is not a sample bank pack (a zip archive), or it is empty. Nothing was imported."},
      {"empty file", "",
       failed + "The file is not a sample bank pack (a zip archive), or it is empty. Nothing was imported."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pack = out + "/broken.msp";
    testing::WriteAll(pack, c.bytes);
    const auto before = Tree();
    hl::Reset();
    Import(pack);
    EXPECT_EQ(Tree(), before);
    ASSERT_FALSE(hl::Boxes().empty());
    EXPECT_EQ(hl::Boxes().back().text, c.box);
  }
  // An archive with no entry at all.
  const std::string empty = out + "/empty.msp";
  MakeZip(empty, {});
  hl::Reset();
  Import(empty);
  EXPECT_EQ(hl::Boxes().back().text.rfind(failed + "The file is not", 0), 0u);
  // The whole pack unpacks.
  hl::Reset();
  Import(whole);
  EXPECT_EQ(hl::Boxes().back().text, "Sample Bank Imported Successfully.");
  EXPECT_EQ(Get("Cut/b.wav"), Noise(3000));
}

// A whole pack whose bank names a sample it does not bring is no success: the bank would play
// nothing in that pad, so the box names what is missing.
TEST_F(PacksTest, ABankNamingASampleThePackLacksIsNoSuccess) {
  const std::string pack = out + "/lacking.msp";
  MakeZip(pack,
          {{"Lacking.xml",
            "<samplerbank>\n\t<sample path=\"Lacking/here.wav\" />\n\t<sample path=\"Lacking\\gone.wav\" "
            "/>\n\t<sample path=\"../../elsewhere.wav\" />\n</samplerbank>\n"},
           {"Lacking/here.wav", "here"}});
  Import(pack);
  EXPECT_EQ(Get("Lacking/here.wav"), "here");
  EXPECT_EQ(
      hl::Boxes().back().text,
      "One or more of the sample files failed to Import.\rSamples that the imported bank names are missing: "
      "Lacking/gone.wav");
}

// An entry that unpacks to more than 200 times its packed size is not written; entries that
// pack as samples do are. The total an import may write is 1 GiB unless the setting says less.
TEST_F(PacksTest, EntriesOfAnAbsurdRatioAreRefused) {
  const std::string pack = out + "/bomb.msp";
  std::vector<RawEntry> entries = {
      {"Bomb.xml", "<samplerbank>\n\t<sample path=\"Bomb/fine.wav\" />\n</samplerbank>\n"},
      {"Bomb/fine.wav", Noise(1 << 20)},
      {"Bomb/quiet.wav", std::string(100000, '\0')}};  // small: under the floor
  const std::string zeros(1 << 20, '\0');
  for (int i = 0; i < 64; ++i) entries.push_back({"Bomb/zeros" + std::to_string(i) + ".wav", zeros});
  MakeZip(pack, entries);
  ASSERT_LT(fs::FileSize(pack), 2 << 20);  // 64 MiB of zeros in a pack of about 1 MiB of noise
  Import(pack);
  EXPECT_EQ(
      hl::Boxes().back().text,
      "One or more of the sample files failed to Import.\rFiles that would unpack to more than 200 times "
      "their packed size were refused.");
  EXPECT_EQ(Get("Bomb/fine.wav"), Noise(1 << 20));
  EXPECT_EQ(Get("Bomb/quiet.wav"), std::string(100000, '\0'));
  for (const std::string& p : Tree()) EXPECT_EQ(p.find("zeros"), std::string::npos) << p;
  unsetenv("VOCENTRA_SAMPLER_IMPORT_MAX_BYTES");
  EXPECT_EQ(ImportByteCap(), int64_t{1} << 30);
}

TEST(PackEntryNames, Refused) {
  const std::string longest = "Bank/" + std::string(4091, 'x');  // PATH_MAX bytes
  for (const std::string bad : {"", "/a", "../a", "a/../b", "a/..", "..", ".a", "./a", "C:/a", "c:a"})
    EXPECT_TRUE(IsRefusedEntryName(bad)) << bad;
  EXPECT_TRUE(IsRefusedEntryName(longest + "y"));
  for (const std::string ok : {"a", "Bank/a.wav", "Bank/..a.wav", "Bank/a..wav", "1:2"})
    EXPECT_FALSE(IsRefusedEntryName(ok)) << ok;
  EXPECT_FALSE(IsRefusedEntryName(longest));
}

}  // namespace
}  // namespace vc::sampler
