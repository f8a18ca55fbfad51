/*
 * Tests the debug log and the masking of secrets in it. Entries go to a log file that already
 * exists, looked for first in the program folder and then in the documents folder; "finish" also
 * gathers VirtualDJ's report, its settings and the installation report. The fixture builds these
 * folders under a temporary one and gives the log its sources as callbacks, which hand back fixed
 * texts or count their calls. The masking is also tested alone, on pairs of input and expected
 * output.
 */
#include "app/debuglog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../support/temp_dir.h"
#include "platform/fs.h"

namespace vc::app {
namespace fs = platform::fs;
namespace {

// The log's folders, switch and sources are global, so SetUp sets them anew for each test and
// TearDown switches the log off again.
class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tmp_.path();
    prog_ = root_ + "/prog";
    docs_ = root_ + "/docs";
    vdj_ = root_ + "/docs/VirtualDJ";
    fs::CreateFolders(prog_);
    // Also creates the documents folder, which is the parent of this one.
    fs::CreateFolders(vdj_);
    SetDebugLogFolders(prog_, docs_);
    SetDebugLogEnabled(true);
    g_vdj = vdj_;
    g_midi_off_calls = 0;
    // The callbacks capture nothing and reach the test's values through static members; these
    // outlive a single test, which is why the path and the counter are set again above.
    DebugLogSources src;
    src.vdj_docs_path = [] { return g_vdj; };
    src.midi_log_off = [] { ++g_midi_off_calls; };
    src.read_settings = [] {
      return std::string("<settings><internetPassword>hunter2</internetPassword><x>1</x></settings>");
    };
    src.installation_info = [] { return std::string("INSTALLATION REPORT"); };
    SetDebugLogSources(src);
  }
  void TearDown() override { SetDebugLogEnabled(false); }
  std::string Read(const std::string& p) { return fs::ReadFile(p).value_or("<missing>"); }

  test::TempDir tmp_;
  std::string root_, prog_, docs_, vdj_;
  static inline std::string g_vdj;
  static inline int g_midi_off_calls = 0;
};

TEST_F(DebugLogTest, WritesOnlyIntoAnExistingLogAndPrefersTheProgramFolder) {
  // With no log file in either folder the entry is dropped, and no file is created for it.
  DebugLog("Add", "nowhere");
  EXPECT_FALSE(fs::Exists(prog_ + "/Kestrovan Debug.log"));
  EXPECT_FALSE(fs::Exists(docs_ + "/Kestrovan Debug.log"));

  fs::WriteFileAtomic(docs_ + "/Kestrovan Debug.log", "");
  DebugLog("add", "one");
  // The command's case does not matter, and an empty text still gives a line: "one\n" and then
  // "\n". The unknown command after it adds nothing.
  DebugLog("ADD", "");
  DebugLog("remove", "ignored");
  EXPECT_EQ(Read(docs_ + "/Kestrovan Debug.log"), "one\n\n");

  fs::WriteFileAtomic(prog_ + "/Kestrovan Debug.log", "");
  DebugLog("Add", "two");
  EXPECT_EQ(Read(prog_ + "/Kestrovan Debug.log"), "two\n");
  // Once the program folder has a log, the one in the documents folder gets no more entries.
  EXPECT_EQ(Read(docs_ + "/Kestrovan Debug.log"), "one\n\n");
}

TEST_F(DebugLogTest, AFolderOfTheLogsNameIsNoLog) {
  // Existing under the right name is not enough: a folder is passed over and the log in the
  // documents folder is used.
  fs::CreateFolder(prog_ + "/Kestrovan Debug.log");
  fs::WriteFileAtomic(docs_ + "/Kestrovan Debug.log", "");
  DebugLog("Add", "x");
  EXPECT_EQ(Read(docs_ + "/Kestrovan Debug.log"), "x\n");
}

TEST_F(DebugLogTest, StartEntryIsDatedOnlyInTheProgramFolder) {
  fs::WriteFileAtomic(docs_ + "/Kestrovan Debug.log", "");
  DebugLog("Start", "text never logged");
  // The start entry has its own CR LF, and the LF that ends every entry follows it. The text given
  // with the command is not used.
  EXPECT_EQ(Read(docs_ + "/Kestrovan Debug.log"), "*** Debug Log Started ***\r\n\n");
  fs::WriteFileAtomic(prog_ + "/Kestrovan Debug.log", "");
  DebugLog("start", "");
  std::string entry = Read(prog_ + "/Kestrovan Debug.log");
  // "*** Debug Log Started dd/mm/yy hh:mm:ss***" CR LF LF
  ASSERT_EQ(entry.size(), std::string("*** Debug Log Started 15/12/26 09:31:07***\r\n\n").size()) << entry;
  // The fixed part takes 22 characters, so the day is at 22 and 23, the slashes at 24 and 27, the
  // hour at 31 and 32 and the first colon at 33. The digits depend on the clock and are not
  // compared.
  EXPECT_EQ(entry.substr(0, 22), "*** Debug Log Started ");
  EXPECT_EQ(entry[24], '/');
  EXPECT_EQ(entry[27], '/');
  EXPECT_EQ(entry[33], ':');
}

TEST_F(DebugLogTest, DisabledDoesNothing) {
  // While the log is off, "finish" must neither call the MIDI callback nor remove the report,
  // although a log file exists.
  SetDebugLogEnabled(false);
  fs::WriteFileAtomic(prog_ + "/Kestrovan Debug.log", "");
  fs::WriteFileAtomic(vdj_ + "/Log Report.txt", "report");
  DebugLog("add", "x");
  DebugLog("finish", "");
  EXPECT_EQ(Read(prog_ + "/Kestrovan Debug.log"), "");
  EXPECT_EQ(g_midi_off_calls, 0);
  EXPECT_TRUE(fs::Exists(vdj_ + "/Log Report.txt"));
}

TEST_F(DebugLogTest, FinishCollectsReportSettingsAndInstallationMasked) {
  fs::WriteFileAtomic(prog_ + "/Kestrovan Debug.log", "");
  // The three lines end in LF, in CR LF and in nothing; in the log each of them has to end in CR
  // LF.
  fs::WriteFileAtomic(vdj_ + "/Log Report.txt", "line a\nline b\r\nline c");
  DebugLog("Finish", "dropped");
  std::string log = Read(prog_ + "/Kestrovan Debug.log");
  EXPECT_EQ(g_midi_off_calls, 1);
  EXPECT_EQ(log.rfind("INSTALLATION REPORT\n", 0), 0u);
  EXPECT_NE(log.find("\r\n\r\n***** VDJ Log Data *****\r\nline a\r\nline b\r\nline c\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("***** VDJ Settings XML Data *****\r\n<settings>"), std::string::npos);
  // The password that the settings callback returns must appear nowhere in the log, while the
  // element beside it stays as it is.
  EXPECT_EQ(log.find("hunter2"), std::string::npos);
  EXPECT_NE(log.find("<internetPassword>********</internetPassword><x>1</x>"), std::string::npos);
  EXPECT_EQ(log.find("dropped"), std::string::npos);
  // The report is removed once its text is in the log.
  EXPECT_FALSE(fs::Exists(vdj_ + "/Log Report.txt"));
}

TEST_F(DebugLogTest, FinishWithoutALogKeepsTheReport) {
  fs::WriteFileAtomic(vdj_ + "/Log Report.txt", "report");
  DebugLog("finish", "");
  // The MIDI log is switched off even without a debug log, but the report stays, as its text was
  // copied nowhere.
  EXPECT_EQ(g_midi_off_calls, 1);
  EXPECT_TRUE(fs::Exists(vdj_ + "/Log Report.txt"));
}

TEST_F(DebugLogTest, EmptyReportAddsNoSectionAndStays) {
  fs::WriteFileAtomic(prog_ + "/Kestrovan Debug.log", "");
  fs::WriteFileAtomic(vdj_ + "/Log Report.txt", "");
  DebugLog("finish", "");
  EXPECT_EQ(Read(prog_ + "/Kestrovan Debug.log").find("VDJ Log Data"), std::string::npos);
  // An empty report is not copied and so is not removed either.
  EXPECT_TRUE(fs::Exists(vdj_ + "/Log Report.txt"));
}

// The mask is eight asterisks whatever the value's length, and an empty value stays empty. Names
// that merely contain a secret's word, such as dontLogin or keyDisplay, keep their values.
TEST(MaskSecrets, MasksSecretValuesAndNothingElse) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"<internetLogin>dj@example</internetLogin>", "<internetLogin>********</internetLogin>"},
      {"<internetLogin />", "<internetLogin />"},
      {"<dontLogin>yes</dontLogin>", "<dontLogin>yes</dontLogin>"},
      {"<deezerLoginStatus>1</deezerLoginStatus>", "<deezerLoginStatus>1</deezerLoginStatus>"},
      {"<broadcastVideoKey>abc</broadcastVideoKey>", "<broadcastVideoKey>********</broadcastVideoKey>"},
      {"<server name=\"a\" login=\"me\" password=\"pw\" port=\"8000\" />",
       "<server name=\"a\" login=\"********\" password=\"********\" port=\"8000\" />"},
      {"<p key=\"s3cret\" url=\"rtmp://x\" />", "<p key=\"********\" url=\"rtmp://x\" />"},
      {"<keyDisplay>musical</keyDisplay><a password=\"\" />",
       "<keyDisplay>musical</keyDisplay><a password=\"\" />"},
      {"plain text < not a tag", "plain text < not a tag"},
      // Single quotes are as valid as double ones, and a '>' inside a value does not end the tag.
      {"<server name='a' password='pw' login = \"me\" />",
       "<server name='a' password='********' login = \"********\" />"},
      {"<server password=\"a>b\" name=\"x\"/><broadcastVideoKey>k</broadcastVideoKey>",
       "<server password=\"********\" name=\"x\"/><broadcastVideoKey>********</broadcastVideoKey>"},
      {"<!-- it's --><a token='t'/>", "<!-- it's --><a token='********'/>"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskSecrets(c.in), c.out) << c.in;
}

// Each entry is 50 equal letters and a line feed, 51 bytes, so two threads with 200 entries each
// have to give 400 * 51 = 20400 bytes.
TEST_F(DebugLogTest, EntriesFromTwoThreadsStayWhole) {
  fs::WriteFileAtomic(prog_ + "/Kestrovan Debug.log", "");
  auto writer = [](char c) {
    for (int i = 0; i < 200; ++i) DebugLog("add", std::string(50, c));
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  std::string log = Read(prog_ + "/Kestrovan Debug.log");
  EXPECT_EQ(log.size(), 400u * 51u);
  // Cuts the log into pieces of 51 bytes. Each must be an entry of one thread; letters mixed
  // within a line or a shifted line feed would fail. The order of the threads is left open.
  for (size_t i = 0; i + 51 <= log.size(); i += 51) {
    std::string line = log.substr(i, 51);
    EXPECT_TRUE(line == std::string(50, 'a') + "\n" || line == std::string(50, 'b') + "\n") << i;
  }
}

}  // namespace
}  // namespace vc::app
