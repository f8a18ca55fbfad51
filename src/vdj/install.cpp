/*
 * Locates VirtualDJ's documents folder and executables, starts the program and writes the
 * installation report. The paths live in one shared State: FindVDJInstallation fills them, and
 * LaunchVirtualDJ and GetInstallationInfo only read them, so the search has to run first. The
 * State also holds replacements for the places searched, where an empty one means the real place.
 */
#include "vdj/install.h"

#include <unistd.h>

#include <memory>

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
#include "vdj/machine_id.h"
#include "vdj/text.h"

namespace vc::vdj {
namespace fs = platform::fs;

namespace {
std::unique_ptr<State> g_state = std::make_unique<State>();

// Callers add the "/" themselves, unlike with UserApplications, whose result ends in one and is
// joined directly.
std::string DocumentsFolder() {
  return state().documents.empty() ? platform::paths::Documents() : state().documents;
}

std::string UserApplications() {
  if (!state().user_applications.empty()) return state().user_applications;
  return platform::paths::Home() + "/Applications/";
}

bool FoundExecutable(const std::string& path) { return fs::FileSize(path) > 1; }
}  // namespace

State& state() { return *g_state; }

// This destroys the old State, so a reference obtained from state() earlier must not be used
// afterwards.
void ResetState() { g_state = std::make_unique<State>(); }

std::string GetVDJDocsPath() {
  const std::string docs = DocumentsFolder() + "/";
  std::string result;
  if (fs::IsFolder(docs + "VirtualDJ/Languages")) result = docs + "VirtualDJ";
  // With no executable known either, VirtualDJ is simply not installed, and the missing folder is
  // not worth a log entry.
  if (result.empty() && state().VDJExePath.empty() && state().VDJ32ExePath.empty()) return "";
  if (!fs::IsFolder(result)) core::DebugLog("Add", "No VDJ Data Folder Found.");
  return result;
}

std::string MissingVDJDocsFolder() {
  const std::string folder = DocumentsFolder() + "/VirtualDJ";
  return fs::IsFolder(folder) ? folder + "/Languages" : folder;
}

std::string ChooserStartFolder() {
  const std::string& docs = state().VDJDocsPath;
  // The stored path is tested again because the folder may have gone since it was found.
  return !docs.empty() && fs::IsFolder(docs) ? docs : platform::paths::Home();
}

bool VirtualDJRunsOnThisSystem() {
#ifdef __linux__
  return false;
#else
  return true;
#endif
}

std::string GetVDJexePath(std::string_view width) {
  const std::string root = state().system_root;
  const std::string user = UserApplications();
  const bool w32 = width == "32";
  struct Candidate {
    std::string path;
    bool for32;
  };
  // The order is the preference, as the first match wins: "VirtualDJ 8.app" comes before
  // "VirtualDJ.app", and for each of these names the shared folders come before the user's own.
  // Only "VirtualDJ 81.app" answers to width "32"; for "64" or "" it is skipped.
  const Candidate candidates[] = {
      {root + "/Applications/VirtualDJ 8.app/Contents/MacOS/VirtualDJ", false},
      {root + "/System/Applications/VirtualDJ 8.app/Contents/MacOS/VirtualDJ", false},
      {user + "VirtualDJ 8.app/Contents/MacOS/VirtualDJ", false},
      {root + "/Applications/VirtualDJ 81.app/Contents/MacOS/VirtualDJ", true},
      {root + "/Applications/VirtualDJ.app/Contents/MacOS/VirtualDJ", false},
      {root + "/System/Applications/VirtualDJ.app/Contents/MacOS/VirtualDJ", false},
      {user + "VirtualDJ.app/Contents/MacOS/VirtualDJ", false},
  };
  for (const auto& c : candidates)
    if (c.for32 == w32 && FoundExecutable(c.path)) return c.path;
  return "";
}

void FindVDJInstallation() {
  State& s = state();
  s.VDJExePath = GetVDJexePath("");
  s.VDJ32ExePath = GetVDJexePath("32");
  // One executable must not be held under both widths, or LaunchVirtualDJ would take it for two
  // versions and announce a choice.
  if (s.VDJ32ExePath == s.VDJExePath) s.VDJ32ExePath.clear();
  // This comes last because GetVDJDocsPath reads both executable paths to decide whether a missing
  // folder is logged.
  s.VDJDocsPath = GetVDJDocsPath();
}

bool IsProgramRunning(std::string_view name) {
  // An empty string is found in every name, so without this test any process would match.
  if (name.empty()) return false;
  const int self = ::getpid();
  // Only the last part of the path is compared, so a helper that merely lies inside VirtualDJ.app
  // does not count. The own process is left out because its file name could contain the text too.
  for (const auto& p : platform::process::ListRunning())
    if (p.pid != self && fs::BaseName(p.executable).find(name) != std::string::npos) return true;
  return false;
}

bool LaunchVirtualDJ(std::string_view width, const std::function<void()>& before_start) {
  namespace clock = platform::clock;
  State& s = state();
  // When VirtualDJ already runs, before_start is not called and no window is brought to the front.
  if (IsProgramRunning(s.process_name)) return true;
  const bool has64 = !s.VDJExePath.empty(), has32 = !s.VDJ32ExePath.empty();
  if (!has64 && !has32) {
    // Doing nothing would leave the user pressing a button that never answers.
    const char* why = VirtualDJRunsOnThisSystem() ? "LangNoVDJExecutable" : "LangVDJNoVersionForThisSystem";
    ui::MessageBox(lang::Text("LangError"), text::LineBreaks(lang::Text(why)));
    return true;
  }

  // With one executable known, that one starts whatever was asked for.
  bool start32 = has32 && (width == "32" || !has64);
  // This stays empty when only the 32-bit executable is known; then nothing is spoken and the
  // one-second pause is skipped as well.
  std::string announce;
  if (has64 && has32)
    announce = start32 ? "LangStartingVDJ32" : "LangStartingVDJ64";
  else if (has64)
    announce = "LangStartingVDJ";
  if (!announce.empty()) {
    speech::Speak(lang::Text(announce));
    clock::Pause(1000);
  }

  if (before_start) before_start();

  const std::string& exe = start32 ? s.VDJ32ExePath : s.VDJExePath;
  // For the 64-bit start the time is set here and again once the process shows; for the 32-bit
  // start only then.
  if (!start32) core::G().ConnectTimeMs = clock::NowMs();
  // A failed start is logged but does not end the function: the wait below runs out and its
  // message tells the user.
  if (!core::RunTask(exe, "", "", "")) core::DebugLog("Add", "Could not start " + exe);
  if (!start32) clock::Pause(100);

  // Fifteen looks make at most 15 x 200 ms = 3 s for the 32-bit start and 15 x 500 ms = 7.5 s for
  // the other.
  const int64_t poll_ms = start32 ? 200 : 500;
  bool started = false;
  for (int attempt = 0; attempt < 15 && !started; ++attempt) {
    clock::Pause(poll_ms);
    if (IsProgramRunning(s.process_name)) {
      started = true;
      core::G().ConnectTimeMs = clock::NowMs();
    }
  }
  if (started) {
    platform::process::ActivateApplication("VirtualDJ", !start32);
    // The program is brought to the front once more after this pause. All the pauses block the
    // caller: with only the 64-bit executable known, a successful start takes at least 1000 + 100
    // + 500 + 5000 = 6600 ms.
    clock::Pause(start32 ? 500 : 5000);
    platform::process::ActivateApplication("VirtualDJ", !start32);
  } else {
    ui::MessageBox(lang::Text("LangError"), text::LineBreaks(lang::Text("LangVDJNotStarting")));
  }
  return started;
}

std::string GetInstallationInfo() {
  const State& s = state();
  const std::string crlf = "\r\n";
  std::string cwd = platform::paths::CurrentFolder();
  if (!cwd.ends_with('/')) cwd += '/';
  std::string r = "Installation Information." + crlf + crlf;
  r += "Programe Install folder: " + cwd + crlf;
  r += "Current App Version: " + core::G().VersionString.Get() + crlf;
  if (s.VDJ32ExePath.size() > 1) {
    r += "32 and 64 bit Versions of Virtual DJ found." + crlf;
    r += "VDJ 32bit Install Folder: " + s.VDJ32ExePath + crlf;
    r += "VDJ 64bit Install folder: " + s.VDJExePath + crlf;
  } else {
    r += "VDJ Install folder: " + s.VDJExePath + crlf;
  }
  r += "VDJ Documents Folder: " + s.VDJDocsPath + crlf;
  const std::string settings = s.VDJDocsPath + "/settings.xml";
  if (fs::FileSize(settings) >= 1)
    r += "VDJ 'Settings.xml' found at: " + settings + crlf;
  else
    r += "No 'settings.xml' file foumd." + crlf;
  for (const char* folder : {"Devices", "Mappers"}) {
    const std::string path = s.VDJDocsPath + "/" + folder;
    if (fs::IsFolder(path))
      r += std::string(folder) + " folder found: " + path + crlf;
    else
      r += std::string(folder) + " Folder Not Found at " + path + crlf;
  }
  r += "Current Language ID: " + core::G().LanguageID.Get() + crlf;
  // This step needs a documents folder: for an empty path GetMachineId calls core::FatalExit
  // instead of looking for an identifier.
  r += "Machine ID: " + GetMachineId(s.VDJDocsPath) + crlf;
  r += "Total VDJ Connection time: " + std::to_string(core::G().TotalConnectedSeconds.load()) + crlf;
  return r;
}

}  // namespace vc::vdj
