/*
 * Runs the update check end to end against a local TLS server that plays the update service. SetUp
 * builds a temporary folder tree, points the check's inputs at it and replaces the exits, boxes,
 * speech and debug log with recorders. A test then sets the reply with Serve, queues box answers
 * with ResetBoxes, calls Run and compares what was recorded. The reply, the globals and the
 * recorders carry over from one Run to the next, so tests with several runs reset what they
 * compare.
 */
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "../support/local_tls.h"
#include "../support/temp_dir.h"
#include "base/hooks.h"
#include "core/globals.h"
#include "local_server.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "stand_in_opener.h"
#include "test_support.h"
#include "ui/headless/headless.h"
#include "update/update_check.h"

namespace vc::update {
namespace {

namespace fs = platform::fs;
using ui::Answer;
using vc::test::LocalServer;
using vc::test::LocalTls;

// The text of the box tells which path the check took: this one when the updater can be run, the
// next when only the download page can be offered, the third for a pre-release.
const std::string kNewVersionDownload = "A New Update is Available, Do you want to apply the update now?";
const std::string kNewVersion = "A new update is available, Do you want to go to the download page now?";
const std::string kNewTestVersion =
    "New Pre-release test download available. \r\nNote. If you have an upcoming gig or performance. "
    "\r\nDon't update until after, to avoid any bugs or issues during the gig / performance.";
// Meets the updater's conditions by itself (HTTPS, longer than 10 characters), so a case that
// falls back to the page does so for another reason or brings its own address.
const std::string kDL = "https://downloads.example.org/vocentra-2206213.zip";
// A fixed clock keeps the test-mode dates independent of the real time. It is low enough that kNow
// + 3600 still fits the int32_t of TestModeUntil.
constexpr int64_t kNow = 1'700'000'000;
using test::kOpener;

// Holds the server, the inputs of the check and everything it did. The server's handler and the
// callbacks capture this, so they must be gone before the fixture is.
class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, so no test runs with half of its surroundings.
    ASSERT_TRUE(LocalTls::Get().ctx());
    ASSERT_FALSE(temp_.path().empty());
    root_ = temp_.path();
    for (const char* sub : {"VirtualDJ", "program", "Documents"})
      ASSERT_TRUE(fs::CreateFolder(root_ + "/" + sub));
    // The handler looks up reply_ at each request, so Serve can change the answer without a new
    // server or address. An empty reply sends nothing back, which the time-out test relies on.
    server_ = std::make_unique<LocalServer>(
        [this](const std::string&) {
          std::lock_guard<std::mutex> lock(mutex_);
          return reply_.empty() ? std::string() : LocalServer::Reply(200, reply_);
        },
        LocalTls::Get().ctx());
    rt_.service_url = server_->Url("/svc");
    // The test channel is asked only when mid.dat holds this same id.
    rt_.tester_machine_id = "1234ABCD-";
    rt_.program_folder = Program();
    rt_.documents_folder = root_ + "/Documents";
    rt_.home_folder = "/home/dj";
    // Reaches the updater as its second argument.
    rt_.executable_name = "vocentra";
    // The desktop's opener is looked up through the search path: ours comes first.
    ASSERT_TRUE(fs::CreateFolder(root_ + "/bin"));
    ASSERT_TRUE(opener_.Install(root_ + "/bin", RecordFile()));
    rt_.now = kNow;
    // Makes the client accept the local server's certificate.
    rt_.http.ca_file = LocalTls::Get().ca_file();
    rt_.http.total_timeout_ms = 5000;
    inputs_.VDJDocsPath = root_ + "/VirtualDJ";
    // The switch and the log handler below write to the same log_, so a test can check their
    // order, as in "enabled" before "Start:".
    inputs_.DebugLogEnabled = [this] { return debug_enabled_; };
    inputs_.SetDebugLogEnabled = [this](bool on) {
      debug_enabled_ = on;
      log_.push_back(on ? "enabled" : "disabled");
    };
    // An entry is the action, a colon and the text; an action without text leaves the bare colon,
    // as in "Finish:".
    core::SetDebugLogHandler([this](std::string_view action, std::string_view text) {
      log_.push_back(std::string(action) + ":" + std::string(text));
    });
    test::RecordExits(exits_);
    test::ResetBoxes();
    // The globals outlive a test, and tests here change the language, the test-mode date and the
    // stored web message.
    core::ResetGlobals();
    speech::SetSpeechDefaults();
    platform::synth::UseRecordingEngine();
    speech::InitSpeech();
    // Whatever setting up the speech may have spoken is dropped, so SpokenTexts holds only what
    // the check says.
    platform::synth::ClearRecording();
  }
  void TearDown() override {
    // The server goes first, since its handler uses the mutex and the reply; the two handlers
    // below are cleared because they would otherwise keep pointing into a destroyed fixture.
    server_.reset();
    core::SetDebugLogHandler(nullptr);
    core::SetFatalExitHandler(nullptr);
  }

  std::string Program() const { return root_ + "/program"; }
  std::string RecordFile() const { return root_ + "/recorded.txt"; }
  // Sets the answer to every later request until the next call. The lock is the one the handler
  // takes, as a request may be served on another thread.
  void Serve(std::string reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = std::move(reply);
  }
  // Puts a program that records its arguments where the check looks for the updater. The mode is
  // set explicitly, so that it can be executed whatever mode the copy got.
  void PutUpdater() {
    ASSERT_TRUE(fs::CopyFile(VC_RECORD_ARGS, Program() + "/rezarazoz"));
    ASSERT_EQ(::chmod((Program() + "/rezarazoz").c_str(), 0755), 0);
  }
  int Run() { return detail::CheckForUpdate(inputs_, rt_); }
  // The request line of the only request made.
  std::string RequestLine() {
    auto requests = server_->Requests();
    // Anything but exactly one request gives a count instead, which fails the comparison with a
    // readable text. Tests that loop therefore start a new server for each case.
    if (requests.size() != 1) return "requests: " + std::to_string(requests.size());
    return requests[0].substr(0, requests[0].find("\r\n"));
  }
  // What the started program (updater or opener) recorded, one text a line; "" when not started.
  // It runs detached: when a start is expected, give it a moment to write.
  std::string Recorded(bool expected) {
    const std::string path = RecordFile();
    // Waits at most 500 times 10 ms, 5 seconds; when no start is expected it reads at once.
    for (int i = 0; expected && i < 500 && !fs::Exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto text = fs::ReadFile(path);
    // Removed after reading, so the next case cannot take this record for its own.
    if (text) fs::DeleteFile(path);
    return text.value_or("");
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& b : ui::headless::Boxes()) out.push_back(b.text);
    return out;
  }

  vc::test::TempDir temp_;
  test::StandInOpener opener_;
  std::string root_;
  // Guards reply_ only.
  std::mutex mutex_;
  std::string reply_;
  std::unique_ptr<LocalServer> server_;
  detail::Runtime rt_;
  CheckInputs inputs_;
  bool debug_enabled_ = false;
  std::vector<std::string> log_;
  std::vector<int> exits_;
};

// One reply and answer with everything that must follow. A non-empty recorded also means that an
// exit with code 0 is expected.
struct OfferCase {
  const char* name;
  std::string reply;
  bool updater;
  Answer answer;
  std::vector<std::string> boxes;  // texts of the boxes shown, in order
  std::string recorded;            // what the updater or the opener received ("" not started)
  std::vector<std::string> log;
};

// The running version is 2206212, as the request lines below show, so 2206213 is the smallest
// newer one. The updater is offered only if its file is there, the size is above 10000 and the
// address is HTTPS and longer than 10 characters; otherwise a newer version leads to the download
// page.
TEST_F(CheckTest, OffersOfUpdaterAndDownloadPage) {
  // The working folder, then one argument a line: address, executable name, build name, size and a
  // last "no". A pre-release changes the build name and takes its size from TFS.
  const std::string updater_args =
      "cwd=" + Program() + "\n" + kDL + "\nvocentra\nqantormacos64\n5000000\nno\n";
  // The opener inherits the test's own working folder, unlike the updater, which is started in the
  // program folder.
  const std::string page =
      "cwd=" + platform::paths::CurrentFolder() + "\n" + rt_.service_url + "/downloads/\n";
  const std::vector<std::string> run_log = {"Add:User has selected To run updater.", "Finish:"};
  const std::vector<std::string> page_log = {"Add:User has selected To Goto download update webpage.",
                                             "Finish:"};
  const std::string updater_reply = "<CV:2206213:><FS:5000000:><DL:" + kDL + ":>";
  // The short form is a bare version without size or address, so it leads to the page even with
  // the updater present. The size " +5000000 --force" must arrive as 5000000: text in the reply
  // cannot add to the updater's arguments. With PRD on, TV 2206300 is offered although CV is
  // equal, while TV 2206212 is not newer and the normal build is offered. Cases that expect no box
  // still answer Yes, so a box shown by mistake would also start something.
  const OfferCase cases[] = {
      {"updater accepted", updater_reply, true, Answer::Yes, {kNewVersionDownload}, updater_args, run_log},
      {"updater declined", updater_reply, true, Answer::No, {kNewVersionDownload}, "", {}},
      {"no updater: download page", updater_reply, false, Answer::Yes, {kNewVersion}, page, page_log},
      {"download page declined", updater_reply, false, Answer::No, {kNewVersion}, "", {}},
      {"FS of exactly 10000",
       "<CV:2206213:><FS:10000:><DL:" + kDL + ":>",
       true,
       Answer::No,
       {kNewVersion},
       "",
       {}},
      {"DL of exactly 10 characters",
       "<CV:2206213:><FS:5000000:><DL:https://ab:>",
       true,
       Answer::No,
       {kNewVersion},
       "",
       {}},
      {"plain-HTTP DL",
       "<CV:2206213:><FS:5000000:><DL:http://downloads.example.org/x.zip:>",
       true,
       Answer::No,
       {kNewVersion},
       "",
       {}},
      {"CV equal", "<CV:2206212:><FS:5000000:><DL:" + kDL + ":>", true, Answer::Yes, {}, "", {}},
      {"CV below", "<CV:2206211:><FS:5000000:><DL:" + kDL + ":>", true, Answer::Yes, {}, "", {}},
      {"CV empty", "<CV::><FS:5000000:><DL:" + kDL + ":>", true, Answer::Yes, {}, "", {}},
      {"short form newer: page only", "2206213", true, Answer::Yes, {kNewVersion}, page, page_log},
      {"short form same", "2206212", true, Answer::Yes, {}, "", {}},
      {"error page", "<html><body>Internal error</body></html>", true, Answer::Yes, {}, "", {}},
      {"pre-release for everyone",
       "<CV:2206212:><FS:5000000:><DL:" + kDL + ":><PRD:ON:><TV:2206300:><TFS:20000:>",
       true,
       Answer::Yes,
       {kNewTestVersion},
       "cwd=" + Program() + "\n" + kDL + "\nvocentra\nqantormacos64pr\n20000\nno\n",
       run_log},
      {"size passed as the number read",
       "<CV:2206213:><FS: +5000000 --force:><DL:" + kDL + ":>",
       true,
       Answer::Yes,
       {kNewVersionDownload},
       updater_args,
       run_log},
      {"pre-release not newer: normal build, normal name",
       "<CV:2206213:><FS:5000000:><DL:" + kDL + ":><PRD:ON:><TV:2206212:><TFS:20000:>",
       true,
       Answer::Yes,
       {kNewVersionDownload},
       updater_args,
       run_log},
  };
  for (const OfferCase& c : cases) {
    SCOPED_TRACE(c.name);
    // An updater left by the case before would change which offer is made.
    fs::DeleteFile(Program() + "/rezarazoz");
    if (c.updater) PutUpdater();
    Serve(c.reply);
    test::ResetBoxes({c.answer});
    log_.clear();
    exits_.clear();

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(BoxTexts(), c.boxes);
    for (const auto& b : ui::headless::Boxes()) {
      EXPECT_EQ(b.title, "New Version Available");
      // Shows that the offer was a yes/no question.
      EXPECT_TRUE(b.answer == "yes" || b.answer == "no") << b.answer;
    }
    EXPECT_EQ(Recorded(!c.recorded.empty()), c.recorded);
    EXPECT_EQ(log_, c.log);
    // The program ends only after something was started; a declined offer lets start-up go on.
    EXPECT_EQ(exits_, c.recorded.empty() ? std::vector<int>{} : std::vector<int>{0});
  }
}

// Each value that goes into the query comes from a different place: globals, mid.dat and the home
// folder. A space in the user name becomes an underscore; characters such as & and #, which would
// cut the query, and the UTF-8 bytes of other letters are percent-encoded.
TEST_F(CheckTest, NormalChannelQueryIsEncoded) {
  core::G().LanguageID.Set("es");
  core::G().TotalConnectedSeconds = 98765;
  core::G().ConnectCount = 12;
  // The line end must not reach the mid parameter.
  ASSERT_TRUE(fs::WriteFileAtomic(root_ + "/VirtualDJ/mid.dat", "0123456789\n"));
  const struct {
    const char* home;
    const char* un;
  } cases[] = {
      {"/home/dj smith", "dj_smith"},
      {"/home/a&b=c#d?e/", "a%26b%3Dc%23d%3Fe"},
      {"/home/J\xc3\xbcrgen", "J%C3%BCrgen"},
      {"/", "Unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home);
    server_ = std::make_unique<LocalServer>([](const std::string&) { return LocalServer::Reply(200, "0"); },
                                            LocalTls::Get().ctx());
    // The slash at the end must not double the one before "download"; other tests give the address
    // without it.
    rt_.service_url = server_->Url("/svc/");
    rt_.home_folder = c.home;
    Run();
    EXPECT_EQ(RequestLine(),
              std::string("GET /svc/download/checkupdate.php?n=qantormacos64&mid=0123456789&l=es&v=2206212"
                          "&tt=98765&tr=12&sr=internal&un=") +
                  c.un + "&b=0 HTTP/1.1");
  }
}

// Two things are needed for the test channel: the tester's machine id and a stored date other than
// 0. A date that has passed still counts here, unlike for the offer of a test build in the next
// test.
TEST_F(CheckTest, TestChannelOnlyForTheTesterInTestMode) {
  const std::string test_line =
      "GET /svc/download/testcheckupdate.php?n=qantormacos64&mid=1234ABCD-&l=en&v=2206212&tt=0&tr=0 HTTP/1.1";
  const struct {
    const char* name;
    int32_t test_mode_until;
    const char* mid;
    bool test_channel;
  } cases[] = {
      {"tester in test mode", static_cast<int32_t>(kNow + 3600), "1234ABCD-", true},
      {"test mode ended, date still stored", static_cast<int32_t>(kNow - 3600), "1234ABCD-", true},
      {"test mode off", 0, "1234ABCD-", false},
      {"another machine in test mode", static_cast<int32_t>(kNow + 3600), "0123456789", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_ = std::make_unique<LocalServer>([](const std::string&) { return LocalServer::Reply(200, "0"); },
                                            LocalTls::Get().ctx());
    rt_.service_url = server_->Url("/svc");
    core::G().TestModeUntil = c.test_mode_until;
    ASSERT_TRUE(fs::WriteFileAtomic(root_ + "/VirtualDJ/mid.dat", std::string(c.mid) + "\n"));
    Run();
    if (c.test_channel) {
      EXPECT_EQ(RequestLine(), test_line);
    } else {
      EXPECT_EQ(RequestLine(), std::string("GET /svc/download/checkupdate.php?n=qantormacos64&mid=") + c.mid +
                                   "&l=en&v=2206212&tt=0&tr=0&sr=internal&un=dj&b=0 HTTP/1.1");
    }
  }
}

// CV is equal and PRD absent, so only the running test mode can lead to the offer of TV 2206300.
TEST_F(CheckTest, TestBuildWhileTestModeLasts) {
  PutUpdater();
  const std::string reply = "<CV:2206212:><FS:5:><DL:" + kDL + ":><TV:2206300:><TFS:20000:><TM:1:>";
  Serve(reply);
  core::G().TestModeUntil = static_cast<int32_t>(kNow + 60);
  test::ResetBoxes({Answer::No});
  Run();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNewTestVersion});
  // The reply's TM takes effect for the rest of the run, not for this check.
  EXPECT_EQ(core::G().TestModeUntil, 1);

  // Set again because the first run left 1 here. The end must lie after the current time: an equal
  // one no longer counts.
  core::G().TestModeUntil = static_cast<int32_t>(kNow);  // ends now: over
  test::ResetBoxes();
  Run();
  EXPECT_TRUE(BoxTexts().empty());
}

// A message is shown when its text differs from the stored one, or when MS is exactly "ON"; the
// lower-case "on" does not repeat it.
TEST_F(CheckTest, WebMessageShownOncePerText) {
  // The replies carry version 1, below the running one, so a box can only be the message.
  auto run = [&](const std::string& reply) {
    Serve(reply);
    test::ResetBoxes();
    Run();
    return BoxTexts();
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(run("<CV:1:><WM:Gig tonight? Update after.:>"), V{"Gig tonight? Update after."});
  EXPECT_EQ(ui::headless::Boxes()[0].title, "");
  EXPECT_EQ(core::G().WebMessageString.Get(), "Gig tonight? Update after.");
  EXPECT_EQ(core::G().SWWebMessage, 0);
  EXPECT_EQ(run("<CV:1:><WM:Gig tonight? Update after.:>"), V{});
  EXPECT_EQ(run("<CV:1:><WM:Gig tonight? Update after.:><MS:ON:>"), V{"Gig tonight? Update after."});
  EXPECT_EQ(run("<CV:1:><WM:Gig tonight? Update after.:><MS:on:>"), V{});
  EXPECT_EQ(run("<CV:1:><WM:Another:>"), V{"Another"});
  // Without "<CV:" it is not read.
  EXPECT_EQ(run("1<WM:Short form:><MS:ON:>"), V{});
  EXPECT_EQ(core::G().WebMessageString.Get(), "Another");
  EXPECT_EQ(core::G().SWWebMessage, 0);
}

TEST_F(CheckTest, EffectsComeBeforeTheOfferWhateverTheAnswer) {
  // There is no size or address, so the offer is the download page. Declining it must not undo the
  // date or the debug switch.
  Serve("<CV:2206213:><WM:Note:><TM:1900000000:><DB:on:>");
  test::ResetBoxes({Answer::Ok, Answer::No});
  Run();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Note", kNewVersion}));
  EXPECT_EQ(core::G().TestModeUntil, 1900000000);
  EXPECT_TRUE(debug_enabled_);
  EXPECT_TRUE(exits_.empty());
}

// The steps build on each other: each starts with the switch and the files as the step before left
// them.
TEST_F(CheckTest, DebugLogSwitch) {
  const std::string docs_log = root_ + "/Documents/Kestrovan Debug.log";
  const std::string program_log = Program() + "/Kestrovan Debug.log";
  using V = std::vector<std::string>;

  // Only the lower-case "on" switches; "On" is ignored.
  Serve("<CV:1:><DB:On:>");
  Run();
  EXPECT_FALSE(fs::Exists(docs_log));
  EXPECT_EQ(log_, V{});

  ASSERT_TRUE(fs::WriteFileAtomic(docs_log, "old entries\n"));
  Serve("<CV:1:><DB:on:>");
  Run();
  EXPECT_TRUE(debug_enabled_);
  EXPECT_EQ(log_, (V{"enabled", "Start:"}));  // switched on before the start line is written
  EXPECT_EQ(fs::ReadFile(docs_log), "");      // an existing log is emptied

  log_.clear();
  Run();  // already on: nothing
  EXPECT_EQ(log_, V{});

  ASSERT_TRUE(fs::WriteFileAtomic(docs_log, "entries\n"));
  ASSERT_TRUE(fs::WriteFileAtomic(program_log, "entries\n"));
  Serve("<CV:1:><DB:off:>");
  // Each run removes one log: the one in Documents first, the one in the program folder on the
  // next run, although logging is off by then.
  Run();
  EXPECT_FALSE(debug_enabled_);
  EXPECT_FALSE(fs::Exists(docs_log));
  EXPECT_TRUE(fs::Exists(program_log));
  Run();
  EXPECT_FALSE(fs::Exists(program_log));

  // Empty logs are kept.
  ASSERT_TRUE(fs::WriteFileAtomic(docs_log, ""));
  ASSERT_TRUE(fs::WriteFileAtomic(program_log, ""));
  Run();
  EXPECT_TRUE(fs::Exists(docs_log));
  EXPECT_TRUE(fs::Exists(program_log));

  // A Documents folder that cannot hold the log leaves logging off.
  log_.clear();
  // The folder was never created.
  rt_.documents_folder = root_ + "/missing";
  Serve("<CV:1:><DB:on:>");
  Run();
  EXPECT_FALSE(debug_enabled_);
  EXPECT_EQ(log_, V{});
}

TEST_F(CheckTest, NoReplyIsSilent) {
  PutUpdater();
  using V = std::vector<std::string>;
  // A service address that is not HTTPS is never asked.
  LocalServer plain([](const std::string&) { return LocalServer::Reply(200, "2206213"); });
  rt_.service_url = plain.Url("/svc");
  Run();
  EXPECT_EQ(plain.Requests().size(), 0u);
  EXPECT_EQ(BoxTexts(), V{});

  // A certificate that is not trusted.
  Serve("2206213");
  rt_.service_url = server_->Url("/svc");
  rt_.http.ca_file = "";
  Run();
  EXPECT_EQ(BoxTexts(), V{});

  // A refused connection.
  int port;
  {
    // Opened only to get a port number; once it is closed at the end of the block, a connection
    // there is refused.
    LocalServer closed([](const std::string&) { return std::string(); });
    port = closed.port();
  }
  rt_.service_url = "https://127.0.0.1:" + std::to_string(port) + "/svc";
  Run();
  EXPECT_EQ(BoxTexts(), V{});
  EXPECT_TRUE(platform::synth::SpokenTexts().empty());
  EXPECT_TRUE(exits_.empty());
}

TEST_F(CheckTest, StalledServiceDelaysAtMostTheTimeOut) {
  Serve("");  // accepts, never answers
  rt_.http.total_timeout_ms = 1000;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run(), 0);
  auto elapsed = std::chrono::steady_clock::now() - start;
  // The time-out plus 2 seconds of slack for a slow machine.
  EXPECT_LT(elapsed, std::chrono::milliseconds(1000 + 2000));
  // The request did arrive, so the time was spent waiting for the reply and not on connecting.
  EXPECT_EQ(server_->Requests().size(), 1u);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CheckTest, UpdaterThatCannotStartIsReportedAndStartUpGoesOn) {
  // The file exists but cannot be run. The updater is still offered, so the offer depends on the
  // file being there and the failure shows only at the start.
  ASSERT_TRUE(fs::WriteFileAtomic(Program() + "/rezarazoz", "not a program"));
  Serve("<CV:2206213:><FS:5000000:><DL:" + kDL + ":>");
  test::ResetBoxes({Answer::Yes});
  Run();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kNewVersionDownload, "The updater could not be started."}));
  EXPECT_EQ(ui::headless::Boxes()[1].title, "Error");
  EXPECT_EQ(platform::synth::SpokenTexts(), std::vector<std::string>{"The updater could not be started."});
  EXPECT_TRUE(exits_.empty());
  // The log lines about running the updater are written only after a successful start.
  EXPECT_EQ(log_, std::vector<std::string>{});

  // The same for an opener that cannot start.
  fs::DeleteFile(Program() + "/rezarazoz");
  ::setenv("PATH", (root_ + "/empty").c_str(), 1);
  test::ResetBoxes({Answer::Yes});
  Run();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kNewVersion, "The download page could not be opened."}));
  EXPECT_TRUE(exits_.empty());
}

TEST_F(CheckTest, UnwritableVirtualDJFolderEndsBeforeTheRequest) {
  inputs_.VDJDocsPath = root_ + "/missing";
  Serve("2206213");
  Run();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "Unable to access Virtual DJ data folder. Please contact support group."});
  // The recorder returns instead of ending the process, so the missing request below also shows
  // that the check itself stops here.
  EXPECT_EQ(exits_.size(), 1u);
  EXPECT_EQ(server_->Requests().size(), 0u);
}

// A slash at the end is skipped and an empty result becomes "Unknown". The space is kept here; it
// turns into an underscore only in the query.
TEST(UserName, LastFieldOfTheHomeFolder) {
  const struct {
    const char* home;
    const char* name;
  } cases[] = {
      {"/Users/dj", "dj"}, {"/Users/dj/", "dj"}, {"/home/dj smith", "dj smith"},
      {"/", "Unknown"},    {"", "Unknown"},      {"dj", "dj"},
  };
  for (const auto& c : cases) EXPECT_EQ(detail::UserNameFromHome(c.home), c.name) << c.home;
}

}  // namespace
}  // namespace vc::update
