/*
 * Asks the update service for a newer build and carries out what the reply asks. The public
 * CheckForUpdate collects the machine's settings into a Runtime and passes them to the detail
 * version, which builds the address, fetches the reply and has ReadReply interpret it. A long-form
 * reply can change test mode, the debug log and the web message even when nothing newer is
 * offered. For a newer build the user is offered the updater or, failing its conditions, the
 * download page; once either has started, the program is ended.
 */
#include "update/update_check.h"

#include <vector>

#include "base/build_settings.h"
#include "base/hooks.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "language/language.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "speech/speech.h"
#include "ui/ui.h"
#include "update/reply.h"
#include "vdj/machine_id.h"

namespace vc::update {
namespace {

constexpr const char* kUpdaterName = "rezarazoz";
constexpr const char* kDebugLogName = "Kestrovan Debug.log";
constexpr int64_t kMinUpdateSize = 10000;  // FS must read above this for the updater
constexpr size_t kMinAddressLength = 10;   // DL must be longer

// Accepts a base with or without its final slash: "base" and "base/" both give "base/downloads/".
std::string Joined(const std::string& base, const std::string& path) {
  if (!base.empty() && base.back() == '/') return base + path;
  return base + "/" + path;
}

std::string CheckAddress(const std::string& service_url, bool test_channel, const std::string& machine_id,
                         const std::string& user_name) {
  const core::Globals& g = core::G();
  using detail::PercentEncode;
  std::string url =
      Joined(service_url, test_channel ? "download/testcheckupdate.php" : "download/checkupdate.php");
  url += "?n=" + PercentEncode(core::kUpdateProductId);
  url += "&mid=" + PercentEncode(machine_id);
  url += "&l=" + PercentEncode(g.LanguageID.Get());
  url += "&v=" + std::to_string(core::kVersionNumber);
  url += "&tt=" + std::to_string(g.TotalConnectedSeconds.load());
  url += "&tr=" + std::to_string(g.ConnectCount.load());
  // The test channel leaves out the speech handler, user name and Braille flag, which is why the
  // caller passes an empty name for it.
  if (!test_channel) {
    // Done before encoding, so "my name" is sent as "my_name" and not as "my%20name".
    std::string un = user_name;
    for (char& c : un)
      if (c == ' ') c = '_';
    url += "&sr=" + PercentEncode(speech::GetSpeechHandlerName());
    url += "&un=" + PercentEncode(un);
    url += "&b=" + std::to_string(speech::GetBrailleFlag() ? 1 : 0);
  }
  return url;
}

std::string FetchReply(const std::string& url, const platform::http::Options& options) {
  platform::http::Response r = platform::http::Get(url, options);
  if (!r.ok) return "";
  // Cuts the body at its first NUL; without one, find gives npos and the whole body is kept.
  return r.body.substr(0, r.body.find('\0'));
}

void SwitchDebugLog(DebugSwitch sw, const CheckInputs& in, const detail::Runtime& rt) {
  namespace fs = platform::fs;
  // Either callback may be unset; a missing getter counts as the log being off.
  bool enabled = in.DebugLogEnabled && in.DebugLogEnabled();
  if (sw == DebugSwitch::On && !enabled) {
    // The empty log file must exist before the switch goes on; when it cannot be written, the log
    // stays off.
    if (!fs::WriteFileAtomic(fs::Join(rt.documents_folder, kDebugLogName), "")) return;
    if (in.SetDebugLogEnabled) in.SetDebugLogEnabled(true);
    core::DebugLog("Start", "");
  } else if (sw == DebugSwitch::Off) {
    if (in.SetDebugLogEnabled) in.SetDebugLogEnabled(false);
    const std::string docs_log = fs::Join(rt.documents_folder, kDebugLogName);
    const std::string program_log = fs::Join(rt.program_folder, kDebugLogName);
    // At most one log is deleted: the program folder's copy goes only when the documents folder
    // has none with content.
    if (fs::FileSize(docs_log) > 0)
      fs::DeleteFile(docs_log);
    else if (fs::FileSize(program_log) > 0)
      fs::DeleteFile(program_log);
  }
}

void ShowWebMessage(const ReplyFacts& f) {
  core::Globals& g = core::G();
  // The flag lets a message through even if it equals the last one shown. When the reply has no
  // message, the flag stays set for a later check.
  if (f.show_web_message_again) g.SWWebMessage = 1;
  if (f.web_message.empty()) return;
  if (g.SWWebMessage == 0 && f.web_message == g.WebMessageString.Get()) return;
  ui::MessageBox("", f.web_message, ui::Buttons::Ok);
  // Remembered only after the box has closed, so the same text is passed over next time.
  g.WebMessageString.Set(f.web_message);
  g.SWWebMessage = 0;
}

// Said and shown: the user may be listening only.
void ReportStartFailure(std::string_view key, std::string_view english) {
  std::string text = lang::Text(key);
  if (text.empty()) text = english;
  speech::Speak(text);
  ui::MessageBox(lang::Text("LangError"), text, ui::Buttons::Ok);
}

// Closes the debug log before asking for the exit. FatalExit can return, so callers still return 0
// after this.
void EndAfter(const char* log_line) {
  core::DebugLog("Add", log_line);
  core::DebugLog("Finish", "");
  core::FatalExit(0);
}

}  // namespace

namespace detail {

std::string PercentEncode(std::string_view value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes above 127 give indexes 0 to 15 below: a space becomes "%20", and the
  // two UTF-8 bytes of "é" become "%C3%A9".
  for (unsigned char c : value) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string UserNameFromHome(const std::string& home) {
  std::string path = home;
  if (path.empty() || path.back() != '/') path += '/';
  // The n-th field of the path split at its n "/": with the trailing "/", the home folder's name.
  std::vector<std::string> fields(1);
  // "/home/sam/" splits into "", "home", "sam" and "", and the last but one is the name. The path
  // holds at least one "/", so there are at least two fields; an empty home becomes "/" and yields
  // "Unknown".
  for (char c : path) {
    if (c == '/')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  const std::string& name = fields[fields.size() - 2];
  return name.empty() ? "Unknown" : name;
}

Runtime DefaultRuntime() {
  Runtime rt;
  rt.service_url = core::BuildSetting("VOCENTRA_UPDATE_URL");
  rt.tester_machine_id = core::BuildSetting("VOCENTRA_TESTER_MACHINE_ID");
  rt.program_folder = platform::paths::ProgramFolder();
  rt.documents_folder = platform::paths::Documents();
  rt.home_folder = platform::paths::Home();
  rt.executable_name = platform::fs::BaseName(platform::paths::ExecutablePath());
  rt.now = platform::clock::LocalNowSeconds();
  return rt;
}

int CheckForUpdate(const CheckInputs& in, const Runtime& rt) {
  core::Globals& g = core::G();
  // Copied before the request, because the reply may change the global; this reply is still judged
  // by the mode it was asked under.
  const int32_t test_mode_until = g.TestModeUntil;
  bool test_channel = false;
  if (test_mode_until != 0) {
    std::string id = vdj::detail::GetMachineId(in.VDJDocsPath, rt.program_folder);
    if (id.empty()) return 0;  // the exit handler returned
    // Test mode alone is not enough for the test channel: this machine's id must also match the
    // configured one.
    test_channel = id == rt.tester_machine_id;
  }
  std::string mid = vdj::detail::GetMachineId(in.VDJDocsPath, rt.program_folder);
  if (mid.empty()) return 0;
  std::string url =
      CheckAddress(rt.service_url, test_channel, mid, test_channel ? "" : UserNameFromHome(rt.home_folder));
  std::string reply = FetchReply(url, rt.http);

  // Test mode lasts while its end lies after now, both counted in local seconds.
  ReplyFacts f = ReadReply(reply, core::kVersionNumber, test_mode_until > rt.now);
  if (f.long_form) {
    if (f.has_test_mode_until) g.TestModeUntil = f.test_mode_until;
    SwitchDebugLog(f.debug, in, rt);
    ShowWebMessage(f);
  }
  if (!f.newer) return 0;

  const std::string title = lang::Text("LangNewVersionTitle");
  const std::string updater = platform::fs::Join(rt.program_folder, kUpdaterName);
  // The updater needs its file present and not empty, an address of at least 11 characters and a
  // size above 10000. If one of these fails, the download page is offered instead.
  if (platform::fs::FileSize(updater) > 0 && f.dl.size() > kMinAddressLength &&
      core::ParseNumber(f.fs) > kMinUpdateSize) {
    std::string question =
        lang::Text(f.test_build_offered ? "LangNewTestVersionDownload" : "LangNewVersionDownload");
    // Declining ends the check here, without a second offer of the download page.
    if (ui::MessageBox(title, question, ui::Buttons::YesNo) != ui::Answer::Yes) return 0;
    std::string product = std::string(core::kUpdateProductId) + (f.test_build_offered ? "pr" : "");
    // The size as the number it was read as: the reply's own text goes no further than the check.
    std::string size = std::to_string(core::ParseNumber(f.fs));
    // A result of zero or less means the updater did not start; the program then reports it and
    // carries on instead of ending.
    if (platform::process::Start(updater, {f.dl, rt.executable_name, product, size, "no"},
                                 rt.program_folder) <= 0) {
      ReportStartFailure("LangUpdaterStartFailed", "The updater could not be started.");
      return 0;
    }
    EndAfter("User has selected To run updater.");
    return 0;
  }
  if (ui::MessageBox(title, lang::Text("LangNewVersion"), ui::Buttons::YesNo) != ui::Answer::Yes) return 0;
  // The program ends only once the page was handed over, so a failure leaves it running.
  if (!platform::process::OpenWithDesktop(Joined(rt.service_url, "downloads/"))) {
    ReportStartFailure("LangDownloadPageOpenFailed", "The download page could not be opened.");
    return 0;
  }
  EndAfter("User has selected To Goto download update webpage.");
  return 0;
}

}  // namespace detail

int CheckForUpdate(const CheckInputs& inputs) {
  return detail::CheckForUpdate(inputs, detail::DefaultRuntime());
}

}  // namespace vc::update
