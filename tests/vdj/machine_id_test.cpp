/*
 * Checks how GetMachineId reconciles two copies of an identifier, mid.dat in the data folder and a
 * spare in the program folder. Each table case lays down a combination of absent, empty, short and
 * good files, calls the function once and compares the returned value and both files. The home
 * copy decides when it is usable, a good spare fills in for an absent or empty one, and a short
 * home copy is extended by ten new characters. Failures show up through the recorded exits and the
 * headless boxes, so both are reset for each test.
 */
#include "vdj/machine_id.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "../support/temp_dir.h"
#include "base/hooks.h"
#include "platform/fs.h"
#include "ui/headless/headless.h"

namespace vc::vdj {
namespace {

namespace fs = platform::fs;

class MachineIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty path the folders below would be made at the root of the file system.
    ASSERT_FALSE(temp_.path().empty());
    root_ = temp_.path();
    home_ = root_ + "/VirtualDJ";
    prog_ = root_ + "/program";
    fs::CreateFolder(home_);
    fs::CreateFolder(prog_);
    exits_.clear();
    core::SetFatalExitHandler([this](int status) { exits_.push_back(status); });
    ui::headless::Reset();
  }
  // The handler holds this fixture's address, so it is removed before the fixture goes away.
  void TearDown() override { core::SetFatalExitHandler(nullptr); }
  std::string HomeFile() const { return home_ + "/mid.dat"; }
  std::string LocalFile() const { return prog_ + "/mid.dat"; }
  // No value leaves the file absent, while an empty string writes an empty file; the cases tell
  // the two apart.
  static void Put(const std::string& path, const std::optional<std::string>& content) {
    if (content) {
      ASSERT_TRUE(fs::WriteFileAtomic(path, *content));
    }
  }

  vc::test::TempDir temp_;
  std::string root_, home_, prog_;
  std::vector<int> exits_;
};

bool IsNewPart(const std::string& s) {
  return s.size() == 10 && s.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

struct Case {
  const char* name;
  std::optional<std::string> home, local;
  // Expected identifier; "" means a new one made of the prefix and ten new characters.
  std::string id;
  std::string new_prefix;
  // Expected content afterwards; "=" stands for "the identifier and one line feed".
  std::optional<std::string> home_after, local_after;
};

TEST_F(MachineIdTest, CopiesAndFreshIdentifiers) {
  const std::string e = "=";
  const Case cases[] = {
      {"neither copy", std::nullopt, std::nullopt, "", "", e, e},
      {"home only", "A1B2C3D4E5\n", std::nullopt, "A1B2C3D4E5", "", "A1B2C3D4E5\n", "A1B2C3D4E5\n"},
      {"local only", std::nullopt, "0123456789\n", "0123456789", "", "0123456789\n", "0123456789\n"},
      {"home empty", "", "0123456789\n", "0123456789", "", "0123456789\n", "0123456789\n"},
      {"both differ, home wins", "AAAAA\n", "BBBBBB\n", "AAAAA", "", "AAAAA\n", "BBBBBB\n"},
      {"short home beats good local", "AB\n", "0123456789\n", "", "AB", e, e},
      {"short local refilled", "ABCDEF1234\n", "AB\n", "ABCDEF1234", "", "ABCDEF1234\n", "ABCDEF1234\n"},
      {"any five characters", "ab-c d\n", "ZZZZZZ\n", "ab-c d", "", "ab-c d\n", "ZZZZZZ\n"},
      {"tester form, further lines", "12345678-\nmore\r\n", std::nullopt, "12345678-", "",
       "12345678-\nmore\r\n", "12345678-\nmore\r\n"},
      {"CR LF line end, no final line end", "ABCDEFG\r\nX", "ABCDEFG\r\nX", "ABCDEFG", "", "ABCDEFG\r\nX",
       "ABCDEFG\r\nX"},
      {"empty first line", "\nABCDEFGHIJ\n", std::nullopt, "", "", e, e},
      {"four characters in two-byte letters", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n", std::nullopt, "",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", e, e},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files of the previous case would otherwise stand in for a copy this case wants absent.
    fs::DeleteFile(HomeFile());
    fs::DeleteFile(LocalFile());
    Put(HomeFile(), c.home);
    Put(LocalFile(), c.local);

    std::string id = detail::GetMachineId(home_, prog_);
    if (c.id.empty()) {
      // Sizes are in bytes: AB gives 2 + 10 = 12, and the four two-byte letters give 8 + 10 = 18.
      // Those letters are 8 bytes long but still count as four characters, one short of the five
      // that make an identifier good.
      ASSERT_EQ(id.size(), c.new_prefix.size() + 10) << id;
      EXPECT_EQ(id.substr(0, c.new_prefix.size()), c.new_prefix);
      EXPECT_TRUE(IsNewPart(id.substr(c.new_prefix.size()))) << id;
    } else {
      EXPECT_EQ(id, c.id);
    }
    auto expect_file = [&](const std::string& path, const std::optional<std::string>& want) {
      auto got = fs::ReadFile(path);
      ASSERT_TRUE(got) << path;
      EXPECT_EQ(*got, want == "=" ? id + "\n" : *want) << path;
    };
    expect_file(HomeFile(), c.home_after);
    expect_file(LocalFile(), c.local_after);
    EXPECT_TRUE(exits_.empty());
    EXPECT_TRUE(ui::headless::Boxes().empty());
  }
}

TEST_F(MachineIdTest, LaterCallsReturnTheSameIdentifier) {
  std::string first = detail::GetMachineId(home_, prog_);
  EXPECT_EQ(detail::GetMachineId(home_ + "/", prog_), first);  // a trailing separator is not doubled
  fs::DeleteFile(HomeFile());
  EXPECT_EQ(detail::GetMachineId(home_, prog_), first);  // restored from the spare
  fs::DeleteFile(HomeFile());
  fs::DeleteFile(LocalFile());
  // With both copies gone nothing is left to restore, so a different identifier is made.
  EXPECT_NE(detail::GetMachineId(home_, prog_), first);
}

TEST_F(MachineIdTest, UnwritableProgramFolderStillGivesAnIdentifier) {
  std::string id = detail::GetMachineId(home_, root_ + "/no-such-folder");
  EXPECT_TRUE(IsNewPart(id));
  EXPECT_EQ(fs::ReadFile(HomeFile()), id + "\n");
  EXPECT_TRUE(exits_.empty());
}

TEST_F(MachineIdTest, UnwritableHomeFolderShowsErrorAndExits) {
  std::string id = detail::GetMachineId(root_ + "/missing", prog_);
  EXPECT_EQ(id, "");
  EXPECT_EQ(exits_.size(), 1u);
  ASSERT_EQ(ui::headless::Boxes().size(), 1u);
  EXPECT_EQ(ui::headless::Boxes()[0].title, "Error 13");
  EXPECT_EQ(ui::headless::Boxes()[0].text,
            "Unable to access Virtual DJ data folder. Please contact support group.");
  // The spare is not written either, so no identifier remains that the caller did not receive.
  EXPECT_FALSE(fs::Exists(LocalFile()));
}

TEST_F(MachineIdTest, EmptyFolderExitsSilently) {
  Put(LocalFile(), "0123456789\n");
  EXPECT_EQ(detail::GetMachineId("", prog_), "");
  EXPECT_EQ(exits_.size(), 1u);
  EXPECT_TRUE(ui::headless::Boxes().empty());
  // Even a good spare is neither used nor changed when the home folder's name is empty.
  EXPECT_EQ(fs::ReadFile(LocalFile()), "0123456789\n");
}

}  // namespace
}  // namespace vc::vdj
