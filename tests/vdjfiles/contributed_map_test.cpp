// The contributed performance map: the built-in copy (menu item and first start), and the
// download of a newer published copy from a real HTTPS server on 127.0.0.1.
#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "../support/local_tls.h"
#include "../support/temp_dir.h"
#include "language/language.h"
#include "language/text.h"
#include "local_server.h"
#include "platform/fs.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "vdj/install.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {
namespace {

using namespace testing;
namespace fs = platform::fs;
namespace hl = ui::headless;
using vc::test::LocalServer;
using vc::test::LocalTls;

// Copy of the user's own map in the Mappers folder, made when the contributed map first replaces
// it. Later replacements must leave it alone, as it is then the only copy of that map.
constexpr const char* kBackup = "KEYBOARD - CustomAccessKeys.before-contributed.bak";

std::string Base64(std::string_view bytes) {
  // EVP_EncodeBlock writes four characters for every three bytes begun, and a closing NUL, which
  // the + 1 makes room for. A 32-byte key needs 4 * 11 + 1 = 45 bytes here.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The returned count leaves out the NUL, so the cut drops it: 44 characters remain for a 32-byte
  // key.
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// An Ed25519 key pair made for the test: the public key as the build setting holds it, and
// signatures as the service publishes them.
class Signer {
 public:
  // EVP_PKEY_keygen creates the key because key_ is still null. The context is needed only for
  // that step; the key belongs to this object until the destructor frees it, so a Signer is used
  // in place and not copied.
  Signer() {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &key_);
    EVP_PKEY_CTX_free(ctx);
  }
  ~Signer() { EVP_PKEY_free(key_); }
  // Gives the bare 32 key bytes in Base64, without any PEM or DER wrapping around them.
  std::string PublicKey() const {
    unsigned char raw[32];
    size_t len = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_, raw, &len);
    return Base64(std::string_view(reinterpret_cast<char*>(raw), len));
  }
  std::string Sign(std::string_view message) const {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so the digest argument must be null, and the message has to be
    // signed in one EVP_DigestSign call rather than fed in pieces.
    EVP_DigestSignInit(md, nullptr, nullptr, nullptr, key_);
    unsigned char sig[64];
    size_t len = sizeof sig;
    EVP_DigestSign(md, sig, &len, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    EVP_MD_CTX_free(md);
    // The line end makes the signature look like a published text file, so the check that reads it
    // has to accept 88 Base64 characters followed by a newline.
    return Base64(std::string_view(reinterpret_cast<char*>(sig), len)) + "\n";
  }

 private:
  EVP_PKEY* key_ = nullptr;
};

// A published map of the given version, with Windows key names.
std::string PublishedMap(const std::string& version, const std::string& device = "KEYBOARD",
                         const std::string& id = "zentq") {
  // The version goes in twice, in the title and in the ckversion comment; the mapper tag's own
  // version attribute is fixed and has nothing to do with it. The defaults give a map that can be
  // installed, and tests change one argument to get one that is refused. CTRL+ALT+Q is there to
  // show the key conversion.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mapper device=\"" + device +
         "\" version=\"830\" date=\"2023-01-01\">\r\n<info> Grayowl Performance V" + version +
         "</info>\r\n<!-- (ckid)" + id + "(/ckid)  -->\r\n<!-- (ckversion)" + version +
         "(/ckversion) -->\r\n\t <map value=\"ONINIT\" action=\"set $numpadmode 0\" />\r\n"
         "\t<map value=\"CTRL+ALT+Q\" action=\"deck left pitch -1%\" />\r\n</mapper>\r\n";
}
// The CRLF line ends let a test see the break tag put before each of them. The closing html tag is
// in small letters on purpose: HelpPageNeedsItsOwnSignature swaps it for capitals to get a page
// that is refused.
const std::string kHelp =
    "<html>\r\n<h1>Grayowl Performance KeyMap</h1>\r\n<b>CTRL + ALT + Q</b>  :  Pitch down.\r\n</html>\r\n";

// Gives each test a Mappers folder and a clean record of message boxes, so a box seen in a test
// was raised by that test.
class ContributedMap : public VdjFilesTest {
 protected:
  void SetUp() override {
    VdjFilesTest::SetUp();
    hl::Reset();
    ASSERT_TRUE(fs::CreateFolder(vdj + "/Mappers"));
  }
  std::string Installed() const { return ReadAll(Custom()); }
  // Joins title and text with a bar, so that one comparison covers both and also shows how many
  // boxes there were and in which order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& b : hl::Boxes()) texts.push_back(b.title + "|" + b.text);
    return texts;
  }
};

TEST_F(ContributedMap, WrittenIntoAFreshFolder) {
  EXPECT_TRUE(WriteContributedKeyMap("zentq"));
  EXPECT_TRUE(hl::Boxes().empty());
  const std::string map = Installed();
  // What is written is the built-in text after key conversion, plus one newline. The download
  // tests expect the same newline after a published map.
  EXPECT_EQ(map, ConvertKeyMapForMac(detail::ContributedMapText()) + "\n");
  EXPECT_EQ(map.find("\"CTRL+ALT+"), std::string::npos);
  EXPECT_NE(map.find("set $dmmvt 1 &amp; mic_talkover 33% 1000ms"), std::string::npos);
  EXPECT_EQ(GetCustomAccessKeysId(), "zentq");
  // The built-in copy is version 5.0. The versions 4.2, 4.9, 5.1 and 5.2 in the other tests are
  // chosen around this number, so a newer built-in map means moving them as well.
  EXPECT_FLOAT_EQ(GetCustomAccessKeysVersion(), 5.0f);
  const std::string help = ReadAll(Mappers("ckmhelp.html"));
  // Every CRLF gets a break tag in front and the file one more newline. The built-in page ends
  // with two CRLFs, which is why the next check expects two break tags after the closing tag.
  EXPECT_EQ(help, lang::ReplaceAll(detail::ContributedHelpText(), "\r\n", "</br>\r\n") + "\n");
  EXPECT_TRUE(help.ends_with("</HTML></br>\r\n</br>\r\n\n"));
  EXPECT_FALSE(fs::Exists(Mappers(kBackup)));  // nothing to keep
}

TEST_F(ContributedMap, AsksBeforeReplacingAnotherCustomMap) {
  const std::string own =
      "<mapper device=\"KEYBOARD\">\r\n\t<map value=\"H\" action=\"play\" />\r\n</mapper>\r\n";
  WriteAll(Custom(), own);
  // The answer has to be queued before the call, because the question is asked and answered inside
  // it. With No the function returns false and leaves map, help page and backup as they were.
  hl::QueueAnswer(ui::Answer::No);
  EXPECT_FALSE(WriteContributedKeyMap("zentq"));
  ASSERT_EQ(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].text, lang::Text("LangRUSureUwantToImportCustomAccessKeysFile"));
  EXPECT_EQ(Installed(), own);
  EXPECT_FALSE(fs::Exists(Mappers("ckmhelp.html")));
  EXPECT_FALSE(fs::Exists(Mappers(kBackup)));

  hl::QueueAnswer(ui::Answer::Yes);
  EXPECT_TRUE(WriteContributedKeyMap("zentq"));
  EXPECT_EQ(GetCustomAccessKeysId(), "zentq");
  // The backup must equal the old map byte for byte; it is made only once the user has agreed.
  EXPECT_EQ(ReadAll(Mappers(kBackup)), own);
  // The renewal at the next start keeps its own ".bak"; the user's map stays in the named copy.
  UpdateCustomAccessKeys();
  EXPECT_EQ(ReadAll(Mappers(kBackup)), own);
}

TEST_F(ContributedMap, ReplacesOnlyAnOlderContributedMap) {
  struct Case {
    const char* version;
    bool replaced;
  };
  // The user's own map, kept by an earlier install, is never overwritten by the contributed one.
  const std::string own = "<mapper device=\"KEYBOARD\">\r\n</mapper>\r\n";
  // A backup is already in place, as after an earlier install. It differs from the maps installed
  // below, so overwriting it with one of them would show.
  WriteAll(Mappers(kBackup), own);
  for (const Case c : {Case{"4.2", true}, Case{"5.0", false}, Case{"5.1", false}}) {
    SCOPED_TRACE(c.version);
    // The extra comment makes the installed file differ from anything the function would write. An
    // unchanged file therefore proves that 5.0 and 5.1 were left alone, while for 4.2 the user's
    // edit goes with the old map.
    const std::string installed = ConvertKeyMapForMac(PublishedMap(c.version)) + "<!-- my own edit -->\r\n";
    WriteAll(Custom(), installed);
    hl::Reset();
    // True means that the contributed map is in place, not that it was written: the call also
    // returns true when it keeps an equal or newer one.
    EXPECT_TRUE(WriteContributedKeyMap("zentq"));
    EXPECT_TRUE(hl::Boxes().empty());  // no question over the contributed map
    EXPECT_EQ(Installed() == installed, !c.replaced);
    EXPECT_EQ(ReadAll(Mappers(kBackup)), own);
  }
}

TEST_F(ContributedMap, OtherIdsAndMissingFoldersWriteNothing) {
  EXPECT_FALSE(WriteContributedKeyMap("other"));
  EXPECT_FALSE(fs::Exists(Custom()));
  // A missing Mappers folder is not created. It only makes the call return false, with no exit
  // recorded, whereas the empty VDJDocsPath further down leads to one.
  ASSERT_TRUE(fs::DeleteTree(vdj + "/Mappers"));
  EXPECT_FALSE(WriteContributedKeyMap("zentq"));
  EXPECT_FALSE(fs::Exists(vdj + "/Mappers"));
  EXPECT_TRUE(recorder().exits.empty());
  vdj::state().VDJDocsPath = "";
  EXPECT_FALSE(WriteContributedKeyMap("zentq"));
  EXPECT_EQ(recorder().exits.size(), 1u);
}

// ---- the download ----

class Download : public ContributedMap {
 protected:
  // The order matters: the server must run before its address can go into rt_, and the built-in
  // map must be installed before its text is kept as the state that NothingChanged compares with.
  void SetUp() override {
    ContributedMap::SetUp();
    ASSERT_TRUE(LocalTls::Get().ctx());
    server_ = std::make_unique<LocalServer>([this](const std::string& request) { return Answer(request); },
                                            LocalTls::Get().ctx());
    rt_.base_url = server_->Url("/svc/");
    rt_.public_key = signer_.PublicKey();
    // The client has to be told of the local certificate authority, or it would refuse the test
    // server's certificate before any of the download's own checks came into play.
    rt_.http.ca_file = LocalTls::Get().ca_file();
    rt_.http.total_timeout_ms = 5000;
    // What the user has: the contributed map of version 5.0, and its help page.
    WriteContributedKeyMap("zentq");
    before_map_ = Installed();
    before_help_ = ReadAll(Mappers("ckmhelp.html"));
    hl::Reset();
  }
  void TearDown() override {
    // Members are destroyed in reverse order of declaration, so mutex_ and files_ would go before
    // server_. Ending the server first keeps Answer from being called when they are gone.
    server_.reset();
    ContributedMap::TearDown();
  }
  // The published file the request names, 404 for any other; nothing while stalled.
  std::string Answer(const std::string& request) {
    // The server's handler and the test both use files_, so both sides take the lock.
    std::lock_guard<std::mutex> lock(mutex_);
    // Takes what stands between the first two blanks of the request: "GET /svc/download/zentq.ckm
    // HTTP/1.1" gives "/svc/download/zentq.ckm".
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    if (stall_) return std::string();
    auto it = files_.find(path);
    return it == files_.end() ? LocalServer::Reply(404, "<html>Not found</html>")
                              : LocalServer::Reply(it->second.first, it->second.second);
  }
  // Publishing a path again replaces its earlier body and status, which lets a test spoil one file
  // after PublishSigned has set up all four.
  void Publish(const std::string& path, const std::string& body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = {status, body};
  }
  // Map and help page have separate signatures, so one can be refused without the other.
  void PublishSigned(const std::string& map, const std::string& help) {
    Publish("/svc/download/zentq.ckm", map);
    Publish("/svc/download/zentq.ckm.sig", signer_.Sign(map));
    Publish("/svc/download/zentq.ckh", help);
    Publish("/svc/download/zentq.ckh.sig", signer_.Sign(help));
  }
  // The paths come in the order of the requests, so a test can check not only what was asked for
  // but also where the download stopped.
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (const auto& r : server_->Requests()) {
      const std::size_t start = r.find(' ') + 1;
      paths.push_back(r.substr(start, r.find(' ', start) - start));
    }
    return paths;
  }
  // A refused download must be silent too: no box and no backup, besides the unchanged files. This
  // holds only for tests that leave the map from SetUp in place.
  bool NothingChanged() const {
    return Installed() == before_map_ && ReadAll(Mappers("ckmhelp.html")) == before_help_ &&
           !fs::Exists(Mappers(kBackup)) && hl::Boxes().empty();
  }

  Signer signer_;
  std::unique_ptr<LocalServer> server_;
  std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> files_;
  bool stall_ = false;
  detail::DownloadRuntime rt_;
  std::string before_map_, before_help_;
};

TEST_F(Download, InstallsASignedNewerMapWithItsHelpPage) {
  const std::string map = PublishedMap("5.1");
  PublishSigned(map, kHelp);
  detail::DownloadCustomKeymap("zentq", rt_);
  EXPECT_EQ(Installed(), ConvertKeyMapForMac(map) + "\n");
  // On the Mac, CTRL becomes CMD and ALT becomes CTRL, so CTRL+ALT+Q ends up as CMD+CTRL+Q.
  EXPECT_NE(Installed().find("\"CMD+CTRL+Q\""), std::string::npos);
  EXPECT_EQ(ReadAll(Mappers("ckmhelp.html")), lang::ReplaceAll(kHelp, "\r\n", "</br>\r\n") + "\n");
  EXPECT_FALSE(fs::Exists(Mappers(kBackup)));  // the map replaced was the contributed one
  // The box shows the map's info title as it stands, including its leading blank, hence the blank
  // after the bar.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Custom mKeymap Updated| Grayowl Performance V5.1"});
  // Each file is followed by its signature, and the help page is asked for only after the map has
  // passed.
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/svc/download/zentq.ckm", "/svc/download/zentq.ckm.sig",
                                               "/svc/download/zentq.ckh", "/svc/download/zentq.ckh.sig"}));
}

// The user's own map survives every replacement that follows its first one, in the order a
// user meets them: the menu's install, a signed download of a newer map (through the service
// address and key of the build settings), and the first start of a newer build.
TEST_F(Download, TheUsersOwnMapSurvivesInstallDownloadAndUpgrade) {
  // This map has neither the id nor the version comment of a contributed one, so replacing it
  // needs the user's answer. The backup is compared with this exact text, entity and line ends
  // included.
  const std::string own =
      "<?xml version=\"1.0\"?>\r\n<mapper device=\"KEYBOARD\" version=\"830\">\r\n<info>Mine</info>\r\n"
      "\t<map value=\"H\" action=\"play\" />\r\n\t<map value=\"J\" action=\"deck 1 pad_page &apos;x&apos;\" "
      "/>\r\n</mapper>\r\n";
  const std::string newer = PublishedMap("5.1");
  PublishSigned(newer, kHelp);
  // DefaultDownloadRuntime takes address and key from the environment. The variables are removed
  // right after the call, so that they do not reach other tests in the same process.
  setenv("VOCENTRA_UPDATE_URL", rt_.base_url.c_str(), 1);
  setenv("VOCENTRA_KEYMAP_PUBLIC_KEY", signer_.PublicKey().c_str(), 1);
  detail::DownloadRuntime from_settings = detail::DefaultDownloadRuntime();
  unsetenv("VOCENTRA_UPDATE_URL");
  unsetenv("VOCENTRA_KEYMAP_PUBLIC_KEY");
  // Stops the test if the address was not taken over, as the download would otherwise go somewhere
  // other than the local server.
  ASSERT_EQ(from_settings.base_url, rt_.base_url);
  from_settings.http.ca_file = rt_.http.ca_file;

  // Both orders of the two later replacements: a download first, or an older contributed map
  // (left by an older build) renewed by the upgrade first.
  for (const bool upgrade_first : {false, true}) {
    SCOPED_TRACE(upgrade_first ? "older map, upgrade, download" : "download, upgrade");
    // Each round starts over without a backup and with the user's map installed, so the first
    // install has to make the backup again.
    fs::DeleteFile(Mappers(kBackup));
    WriteAll(Custom(), own);
    hl::Reset();
    hl::QueueAnswer(ui::Answer::Yes);
    ASSERT_TRUE(WriteContributedKeyMap("zentq"));  // the menu's install, after its question
    ASSERT_EQ(ReadAll(Mappers(kBackup)), own);
    if (upgrade_first) {
      // Puts a contributed map of version 4.2 in place. The built-in 5.0 is newer and replaces it
      // without a question, and the download then brings 5.1.
      WriteAll(Custom(), ConvertKeyMapForMac(PublishedMap("4.2")) + "\n");
      EXPECT_TRUE(WriteContributedKeyMap("zentq"));
      EXPECT_FLOAT_EQ(GetCustomAccessKeysVersion(), 5.0f);
    }
    detail::DownloadCustomKeymap("zentq", from_settings);
    EXPECT_EQ(Installed(), ConvertKeyMapForMac(newer) + "\n");
    // The built-in 5.0 meets the downloaded 5.1 here and has to leave it in place.
    EXPECT_TRUE(WriteContributedKeyMap("zentq"));  // a newer build's first start
    UpdateCustomAccessKeys();                      // and every start's renewal
    EXPECT_EQ(ReadAll(Mappers(kBackup)), own);
  }
}

// Each row spoils one thing about a download that would otherwise be installed. The rows with a
// wrong version, device or id are correctly signed, so only the check of the map's content can
// turn them down.
TEST_F(Download, RefusesWhatIsNotASignedNewerContributedMap) {
  // A second key pair: its signatures are genuine, but do not match the public key in rt_.
  const Signer stranger;
  struct Case {
    const char* what;
    std::string map;
    std::string signature;  // "" for none published
    int status;
  };
  const std::string newer = PublishedMap("5.1");
  const Case cases[] = {
      {"unsigned", newer, "", 200},
      {"signed by another key", newer, stranger.Sign(newer), 200},
      {"signature of another text", newer, signer_.Sign(PublishedMap("5.2")), 200},
      {"not a signature", newer, "bm90IGEgc2lnbmF0dXJl\n", 200},
      {"same version", PublishedMap("5.0"), signer_.Sign(PublishedMap("5.0")), 200},
      {"older", PublishedMap("4.9"), signer_.Sign(PublishedMap("4.9")), 200},
      {"not a keyboard map", PublishedMap("5.1", "DDJ-400"), signer_.Sign(PublishedMap("5.1", "DDJ-400")),
       200},
      {"not the contributed map", PublishedMap("5.1", "KEYBOARD", "other"),
       signer_.Sign(PublishedMap("5.1", "KEYBOARD", "other")), 200},
      {"error status", newer, signer_.Sign(newer), 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Without this, a signature published for the row before would still be served to a row that
      // has none of its own.
      std::lock_guard<std::mutex> lock(mutex_);
      files_.clear();
    }
    Publish("/svc/download/zentq.ckm", c.map, c.status);
    if (!c.signature.empty()) Publish("/svc/download/zentq.ckm.sig", c.signature);
    // The help page is valid in every row, so it cannot be the reason for a refusal.
    Publish("/svc/download/zentq.ckh", kHelp);
    Publish("/svc/download/zentq.ckh.sig", signer_.Sign(kHelp));
    hl::Reset();
    detail::DownloadCustomKeymap("zentq", rt_);
    EXPECT_TRUE(NothingChanged());
  }
  // The help page was never asked for.
  for (const auto& p : Paths()) EXPECT_EQ(p.find("zentq.ckh"), std::string::npos) << p;
}

TEST_F(Download, HelpPageNeedsItsOwnSignature) {
  const std::string map = PublishedMap("5.1");
  for (const std::string& help : {kHelp, lang::ReplaceAll(kHelp, "</html>", "</HTML>")}) {
    // Puts version 5.0 back, since the first round leaves 5.1 installed and the second would then
    // find nothing newer.
    WriteAll(Custom(), before_map_);
    hl::Reset();
    PublishSigned(map, help);
    // The first round has a good page with the signature of another text. The second has a
    // matching signature, but a page whose closing tag is in capitals; both are refused.
    if (help == kHelp) Publish("/svc/download/zentq.ckh.sig", signer_.Sign("something else"));
    detail::DownloadCustomKeymap("zentq", rt_);
    // The map is installed, the old help page stays, and the box tells of the update.
    EXPECT_EQ(Installed(), ConvertKeyMapForMac(map) + "\n");
    EXPECT_EQ(ReadAll(Mappers("ckmhelp.html")), before_help_);
    EXPECT_EQ(Messages().size(), 1u);
  }
}

TEST_F(Download, AStalledServiceEndsTheDownloadWithinItsTimeOut) {
  stall_ = true;
  rt_.http.total_timeout_ms = 1000;
  const auto start = std::chrono::steady_clock::now();
  detail::DownloadCustomKeymap("zentq", rt_);
  // The limit is one second; the bound of four leaves room for a slow machine and still catches a
  // download that waits for each file in turn.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  // After the map's request has timed out, neither its signature nor the help page is asked for.
  EXPECT_EQ(Paths().size(), 1u);
  EXPECT_TRUE(NothingChanged());
}

TEST_F(Download, WithoutAValidKeyOrForAnotherIdNothingIsAskedFor) {
  PublishSigned(PublishedMap("5.1"), kHelp);
  // An empty key, one too short for the 32 bytes of an Ed25519 key, and one that is not Base64.
  // They are turned down before any request, so a build without a key does not contact the
  // service.
  for (const char* key : {"", "c2hvcnQ=", "not base64 at all"}) {
    rt_.public_key = key;
    detail::DownloadCustomKeymap("zentq", rt_);
  }
  // The good key is put back, so that the unknown id alone is the reason nothing is asked for.
  rt_.public_key = signer_.PublicKey();
  detail::DownloadCustomKeymap("other", rt_);
  EXPECT_TRUE(Paths().empty());
  EXPECT_TRUE(NothingChanged());
  // Plain HTTP is refused, too, from a server that serves the same signed files.
  LocalServer plain([this](const std::string& request) { return Answer(request); });
  rt_.base_url = plain.Url("/svc/");
  detail::DownloadCustomKeymap("zentq", rt_);
  // The address itself is refused: not even the map's request reaches the server.
  EXPECT_TRUE(plain.Requests().empty());
  EXPECT_TRUE(NothingChanged());
}

}  // namespace
}  // namespace vc::vdjfiles
