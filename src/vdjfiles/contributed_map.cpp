// The contributed performance map: the built-in copy, and the download of a newer published one.
#include <optional>
#include <string>
#include <string_view>

#include "base/build_settings.h"
#include "base/hooks.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/crypto.h"
#include "platform/fs.h"
#include "platform/http.h"
#include "ui/ui.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {

namespace fs = platform::fs;
using lang::ReplaceAll;

namespace {

constexpr std::string_view kId = "zentq";
constexpr std::string_view kMapFile = "keymaps/PerformanceKeys.xml";
constexpr std::string_view kHelpFile = "keymaps/PerformanceKeysHelp.html";

void Log(std::string_view text) { core::DebugLog("Add", text); }

// All three marks must be present. The closing tag comes last in a map, so a text that was cut off
// fails here.
bool IsContributedMap(std::string_view text) {
  return text.find("<mapper device=\"KEYBOARD\"") != std::string_view::npos &&
         text.find("</mapper>") != std::string_view::npos &&
         text.find("(ckid)" + std::string(kId) + "(/ckid)") != std::string_view::npos;
}

// A map without "CTRL+ALT" is passed on unchanged, so the conversion runs only on a text that
// still has those key names.
std::string ForMac(std::string_view map) {
  return map.find("CTRL+ALT") != std::string_view::npos ? ConvertKeyMapForMac(map) : std::string(map);
}

// The user's own map it replaces stays recoverable under a name that nothing else writes (the
// ".bak" is renewed at every start) and that VirtualDJ does not load. A contributed map being
// replaced is not copied there: that copy would take the place of the user's own map.
bool BackUpCustomMap() {
  const std::string custom = CustomAccessKeysPath();
  // A negative size is taken as no file to keep. True therefore means that the replacement may go
  // on, not that a copy was made.
  if (fs::FileSize(custom) < 0 || GetCustomAccessKeysId() == kId) return true;
  return fs::CopyFile(custom,
                      detail::DocsPath("Mappers", "KEYBOARD - CustomAccessKeys.before-contributed.bak"));
}

// The backup has to come before the write, since the write replaces the only copy of the user's
// map. When the copy fails, the old map stays in place.
bool InstallMap(std::string_view map) {
  if (!BackUpCustomMap()) {
    Log("Cannot back up the custom keyboard map; the contributed map is not installed.");
    return false;
  }
  return fs::WriteFileAtomic(CustomAccessKeysPath(), std::string(map) + "\n");
}

bool InstallHelp(std::string_view help) {
  return fs::WriteFileAtomic(detail::DocsPath("Mappers", "ckmhelp.html"), detail::HelpPageText(help) + "\n");
}

// Gives one slash between the two parts, whether or not base already ends with one.
std::string Joined(const std::string& base, std::string_view path) {
  if (!base.empty() && base.back() == '/') return base + std::string(path);
  return base + "/" + std::string(path);
}

// The body of a request that succeeded with status 200, or nothing.
std::optional<std::string> Fetch(const std::string& url, const platform::http::Options& options) {
  platform::http::Response r = platform::http::Get(url, options);
  // An empty body counts as a failure even with status 200, so callers that get a value have at
  // least one byte to check.
  if (!r.ok || r.status != 200 || r.body.empty()) {
    Log("Custom keymap download failed: " + url + " (" +
        (r.ok ? "status " + std::to_string(r.status) : r.error) + ")");
    return std::nullopt;
  }
  // The body is a member of r, so a plain return would copy it.
  return std::move(r.body);
}

// The signature arrives as Base64 text and must decode to 64 bytes, the length of an Ed25519
// signature. It is checked over the body exactly as it was downloaded.
bool Signed(std::string_view body, std::string_view signature_text, std::string_view key) {
  auto signature = platform::crypto::DecodeBase64(signature_text);
  return signature && signature->size() == 64 && platform::crypto::VerifyEd25519(body, *signature, key);
}

}  // namespace

// Only CR LF pairs get a break tag in front of them; a lone LF stays as it is and shows as no
// break in the page.
std::string detail::HelpPageText(std::string_view help) { return ReplaceAll(help, "\r\n", "</br>\r\n"); }

std::string_view detail::ContributedMapText() { return Embedded(kMapFile); }
std::string_view detail::ContributedHelpText() { return Embedded(kHelpFile); }

// Puts the built-in map in place of the custom one. True also covers the case where the
// contributed map already there is kept because its version is the same or higher; false means no
// map was written.
bool WriteContributedKeyMap(const std::string& id) {
  const std::string& docs = vdj::state().VDJDocsPath;
  if (docs.empty()) {
    core::FatalExit(1);
    return false;
  }
  if (!fs::IsFolder(docs) || !fs::IsFolder(detail::DocsPath("Mappers")) || id != kId) return false;
  const std::string_view map = detail::ContributedMapText();
  // A missing or empty custom map is replaced without a question. An older contributed map is
  // replaced without one too; only a map with another id needs the user's Yes.
  if (fs::FileSize(CustomAccessKeysPath()) > 0) {
    if (GetCustomAccessKeysId() == kId) {
      // Never a downgrade, and a map of this version may hold the user's own changes.
      if (GetCustomAccessKeysVersion() >= detail::KeymapVersion(map)) return true;
    } else if (ui::MessageBox("", lang::Text("LangRUSureUwantToImportCustomAccessKeysFile"),
                              ui::Buttons::YesNo) != ui::Answer::Yes) {
      return false;
    }
  }
  if (!InstallMap(ForMac(map))) {
    ui::MessageBox(lang::Text("LangError"), lang::Text("LangCustomKeymapWriteFailed"));
    return false;
  }
  // The map is already in place, so a help page that cannot be written is only logged and the
  // result stays true.
  if (!InstallHelp(detail::ContributedHelpText())) Log("Cannot write the custom keymap help page.");
  return true;
}

detail::DownloadRuntime detail::DefaultDownloadRuntime() {
  DownloadRuntime rt;
  rt.base_url = core::BuildSetting("VOCENTRA_UPDATE_URL");
  rt.public_key = core::BuildSetting("VOCENTRA_KEYMAP_PUBLIC_KEY");
  return rt;
}

void DownloadCustomKeymap(const std::string& id) {
  detail::DownloadCustomKeymap(id, detail::DefaultDownloadRuntime());
}

// Fetches the map, checks its marks and version, then its signature, and only then installs it;
// the help page follows with a signature of its own. Each failure before the map is installed
// leaves the user's files as they were.
void detail::DownloadCustomKeymap(const std::string& id, const DownloadRuntime& rt) {
  if (id != kId || vdj::state().VDJDocsPath.empty()) return;
  // Without a key nothing could be trusted, so nothing is asked for.
  const auto key = platform::crypto::DecodeBase64(rt.public_key);
  // An Ed25519 public key is 32 bytes long; a setting that is not Base64 or has another length
  // ends the download before the first request.
  if (!key || key->size() != 32) {
    Log("Custom keymap download skipped: no valid public key.");
    return;
  }
  const std::string base = Joined(rt.base_url, "download/zentq.ckm");
  const auto map = Fetch(base, rt.http);
  if (!map) return;
  // An equal version stops here as well: with version 12 installed, a published 12 is ignored and
  // a 13 goes on. Deciding this first spares the request for the signature.
  if (!IsContributedMap(*map) || detail::KeymapVersion(*map) <= GetCustomAccessKeysVersion()) {
    Log("Custom keymap download: no newer contributed map.");
    return;
  }
  const auto map_signature = Fetch(base + ".sig", rt.http);
  if (!map_signature) return;
  // The signature covers the downloaded bytes, so it has to be checked before ForMac changes the
  // text.
  if (!Signed(*map, *map_signature, *key)) {
    Log("Custom keymap download: the map's signature does not verify; nothing installed.");
    return;
  }
  if (!InstallMap(ForMac(*map))) {
    Log("Cannot Create Custom AccessKeys Map File");
    return;
  }
  // The new map is installed from here on, and no problem with the help page takes it back.
  const std::string help_url = Joined(rt.base_url, "download/zentq.ckh");
  const auto help = Fetch(help_url, rt.http);
  const auto help_signature = help ? Fetch(help_url + ".sig", rt.http) : std::nullopt;
  if (!help || !help_signature) {
    Log("Cannot Create Custom AccessKeys Map File");
    return;
  }
  if (!Signed(*help, *help_signature, *key))
    Log("Custom keymap download: the help page's signature does not verify; the help page is not installed.");
  else if (help->find("</html>") == std::string::npos)
    Log("Custom keymap download: the help page is incomplete; it is not installed.");
  else if (!InstallHelp(*help))
    Log("Cannot write the custom keymap help page.");
  // Reached whenever the map was installed and both help downloads arrived, even if the page
  // itself was then rejected. The title shown is read from the map just written.
  ui::MessageBox(lang::Text("LangCustomKeymapUpdated"), vdj::GetCustomAccessKeysInfo());
}

}  // namespace vc::vdjfiles
