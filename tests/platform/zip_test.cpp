#include "platform/zip.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstring>

#include "../support/temp_dir.h"
#include "platform/fs.h"

namespace vc::platform::zip {
namespace {

using test::TempDir;

std::string Sample(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>((i * 7 + i / 13) & 0xFF);
  return s;
}

TEST(Zip, WrittenArchiveReadsBackInOrder) {
  TempDir dir;
  const std::string sample = Sample(200000);
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "kick.wav", sample));
  Writer w;
  ASSERT_TRUE(w.Create(dir / "bank.msp"));
  EXPECT_TRUE(w.AddData("My Bank.xml", "<bank/>\r\n"));
  EXPECT_TRUE(w.AddFile("My Bank/kick \xc3\xa9.wav", dir / "kick.wav"));
  EXPECT_TRUE(w.AddData("empty.txt", ""));
  EXPECT_FALSE(w.AddFile("missing.wav", dir / "missing.wav"));  // the archive stays usable
  EXPECT_FALSE(fs::Exists(dir / "bank.msp"));                   // only in place once closed
  ASSERT_TRUE(w.Close());

  // Deflate at level 6 shrinks this repetitive sample; stored entries would not.
  EXPECT_LT(fs::FileSize(dir / "bank.msp"), static_cast<int64_t>(sample.size() / 2));

  Reader r;
  ASSERT_TRUE(r.Open(dir / "bank.msp"));
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.Name(), "My Bank.xml");
  EXPECT_TRUE(r.IsFile());
  EXPECT_EQ(r.Read().value_or(""), "<bank/>\r\n");
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.Name(), "My Bank/kick \xc3\xa9.wav");
  ASSERT_TRUE(fs::CreateFolder(dir / "out"));
  EXPECT_EQ(r.ExtractTo(dir / "out/kick.wav"), static_cast<int64_t>(sample.size()));
  EXPECT_EQ(fs::ReadFile(dir / "out/kick.wav").value_or(""), sample);
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.Name(), "empty.txt");
  EXPECT_EQ(r.ExtractTo(dir / "out/empty.txt"), 0);
  EXPECT_EQ(fs::FileSize(dir / "out/empty.txt"), 0);
  EXPECT_FALSE(r.Next());

  // Opening again walks from the start.
  ASSERT_TRUE(r.Open(dir / "bank.msp"));
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.Name(), "My Bank.xml");
}

// An archive made elsewhere: a folder entry, a symbolic link and a file, written with libarchive itself.
void WriteForeignArchive(const std::string& path) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  auto add = [&](const char* name, mode_t type, const char* data, const char* link) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name);
    archive_entry_set_filetype(e, type);
    archive_entry_set_perm(e, 0755);
    if (link) archive_entry_set_symlink(e, link);
    archive_entry_set_size(e, data ? static_cast<la_int64_t>(strlen(data)) : 0);
    archive_write_header(a, e);
    if (data) archive_write_data(a, data, strlen(data));
    archive_entry_free(e);
  };
  add("Bank/", AE_IFDIR, nullptr, nullptr);
  add("Bank/link", AE_IFLNK, nullptr, "/etc/passwd");
  add("Bank/a.wav", AE_IFREG, "abc", nullptr);
  archive_write_close(a);
  archive_write_free(a);
}

TEST(Zip, FoldersAndLinksAreNotFiles) {
  TempDir dir;
  WriteForeignArchive(dir / "other.zip");
  Reader r;
  ASSERT_TRUE(r.Open(dir / "other.zip"));
  std::vector<std::pair<std::string, bool>> seen;
  while (r.Next()) {
    seen.emplace_back(r.Name(), r.IsFile());
    if (r.IsFile()) {
      EXPECT_EQ(r.Read().value_or(""), "abc");
    } else {
      EXPECT_FALSE(r.Read());
      EXPECT_EQ(r.ExtractTo(dir / "x"), -1);
      EXPECT_FALSE(fs::Exists(dir / "x"));
    }
  }
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{
                      {"Bank/", false}, {"Bank/link", false}, {"Bank/a.wav", true}}));
}

TEST(Zip, ByteCapStopsAnEntryAsItArrives) {
  TempDir dir;
  const std::string big = Sample(2 * 1024 * 1024);
  Writer w;
  ASSERT_TRUE(w.Create(dir / "pack.msp"));
  ASSERT_TRUE(w.AddData("big.wav", big));
  ASSERT_TRUE(w.AddData("small.wav", "abc"));
  ASSERT_TRUE(w.Close());

  const int64_t cap = 1024 * 1024;
  Reader r;
  ASSERT_TRUE(r.Open(dir / "pack.msp"));
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.Size(), static_cast<int64_t>(big.size()));
  EXPECT_EQ(r.ExtractTo(dir / "big.wav", cap), -1);
  EXPECT_FALSE(fs::Exists(dir / "big.wav"));
  EXPECT_EQ(fs::ListFolder(dir.path())->size(), 1u);  // no temporary left either
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.Size(), 3);
  EXPECT_EQ(r.ExtractTo(dir / "small.wav", 3), 3);  // exactly at the cap is allowed

  ASSERT_TRUE(r.Open(dir / "pack.msp"));
  ASSERT_TRUE(r.Next());
  EXPECT_FALSE(r.Read(cap));
  ASSERT_TRUE(r.Next());
  EXPECT_FALSE(r.Read(2));
  ASSERT_TRUE(r.Open(dir / "pack.msp"));
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.Read(-1).value_or("").size(), big.size());
}

// The ratio is counted against the packed bytes read so far: zeros stop once more than 200 times
// what they took has come out; a small entry, and one that packs as samples do, pass.
TEST(Zip, RatioStopsAnEntryAsItArrives) {
  TempDir dir;
  Writer w;
  ASSERT_TRUE(w.Create(dir / "pack.msp"));
  ASSERT_TRUE(w.AddData("zeros.wav", std::string(4 << 20, '\0')));
  ASSERT_TRUE(w.AddData("few zeros.wav", std::string(200 * Reader::kRatioFloor, '\0')));
  ASSERT_TRUE(w.AddData("sample.wav", Sample(1 << 20)));
  ASSERT_TRUE(w.Close());
  Reader r;
  ASSERT_TRUE(r.Open(dir / "pack.msp"));
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.ExtractTo(dir / "zeros.wav", -1, 200), -1);
  EXPECT_TRUE(r.RatioExceeded());
  EXPECT_FALSE(fs::Exists(dir / "zeros.wav"));
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.ExtractTo(dir / "few zeros.wav", -1, 200), 200 * Reader::kRatioFloor);
  EXPECT_FALSE(r.RatioExceeded());
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.ExtractTo(dir / "sample.wav", -1, 200), 1 << 20);
  EXPECT_FALSE(r.Next());
  EXPECT_FALSE(r.Damaged());  // the skipped data of the first entry is no damage
  // Without a ratio the zeros come out whole.
  ASSERT_TRUE(r.Open(dir / "pack.msp"));
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.ExtractTo(dir / "zeros.wav", -1), 4 << 20);
}

// A walk that ends at the archive's own end is whole; one cut after an entry (where a reader of
// entries alone sees no more entries) or inside one is damaged.
TEST(Zip, ACutArchiveIsDamaged) {
  TempDir dir;
  Writer w;
  ASSERT_TRUE(w.Create(dir / "pack.msp"));
  ASSERT_TRUE(w.AddData("a.wav", Sample(5000)));
  ASSERT_TRUE(w.AddData("b.wav", Sample(5000)));
  ASSERT_TRUE(w.Close());
  const std::string bytes = fs::ReadFile(dir / "pack.msp").value_or("");
  const std::size_t second = bytes.rfind("PK\x03\x04");
  ASSERT_NE(second, std::string::npos);
  const struct {
    const char* what;
    std::string bytes;
    int entries;
    bool damaged;
  } cases[] = {{"whole", bytes, 2, false},
               {"cut after an entry", bytes.substr(0, second), 1, true},
               {"cut inside an entry", bytes.substr(0, second + 60), 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fs::WriteFileAtomic(dir / "cut.msp", c.bytes));
    Reader r;
    ASSERT_TRUE(r.Open(dir / "cut.msp"));
    int entries = 0;
    while (r.Next()) ++entries;
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(r.Damaged(), c.damaged);
  }
}

TEST(Zip, FailuresLeaveNothingHalfMade) {
  TempDir dir;
  ASSERT_TRUE(fs::WriteFileAtomic(dir / "old.msp", "previous archive"));
  {
    Writer w;
    ASSERT_TRUE(w.Create(dir / "old.msp"));
    EXPECT_TRUE(w.AddData("a.txt", "new"));
  }  // dropped without Close: the old file stays, no temporary remains
  EXPECT_EQ(fs::ReadFile(dir / "old.msp").value_or(""), "previous archive");
  EXPECT_EQ(fs::ListFolder(dir.path())->size(), 1u);

  Writer w;
  EXPECT_FALSE(w.Create(dir / "no-such-folder/a.msp"));
  EXPECT_FALSE(w.AddData("a.txt", "x"));
  EXPECT_FALSE(w.Close());

  Reader r;
  EXPECT_FALSE(r.Open(dir / "missing.zip"));
  EXPECT_FALSE(r.Open(dir.path()));
  EXPECT_FALSE(r.Open(dir / "old.msp"));  // not an archive
  {
    Writer none;
    ASSERT_TRUE(none.Create(dir / "empty.zip"));
    ASSERT_TRUE(none.Close());
  }
  EXPECT_TRUE(r.Open(dir / "empty.zip"));  // an archive without entries
  EXPECT_FALSE(r.Next());
  fs::DeleteFile(dir / "empty.zip");

  // Extracting onto a folder fails and leaves no partial file beside it.
  {
    Writer ok;
    ASSERT_TRUE(ok.Create(dir / "good.zip"));
    ASSERT_TRUE(ok.AddData("f", "data"));
    ASSERT_TRUE(ok.Close());
  }
  ASSERT_TRUE(fs::CreateFolder(dir / "target"));
  ASSERT_TRUE(r.Open(dir / "good.zip"));
  ASSERT_TRUE(r.Next());
  EXPECT_EQ(r.ExtractTo(dir / "target"), -1);
  EXPECT_TRUE(fs::IsFolder(dir / "target"));
  EXPECT_EQ(fs::ListFolder(dir.path())->size(), 3u);  // old.msp, good.zip, target
}

}  // namespace
}  // namespace vc::platform::zip
