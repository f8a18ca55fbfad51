#include "app/program.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "app/debuglog.h"
#include "app/mainwindow.h"
#include "app/neighbours.h"
#include "app/preferences.h"
#include "core/embedded.h"
#include "core/globals.h"
#include "core/hooks.h"
#include "language/language.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "speech/speech.h"
#include "ui/ui.h"
#include "ui/text_window.h"
#include "ui/window.h"

namespace vc::app {
namespace fs = platform::fs;
using core::G;
using lang::Text;

namespace {

std::thread::id g_main_thread;
int g_lock_fd = -1;
std::atomic<bool> g_device_files_written{false};

std::string ProgramFolder() { return platform::paths::CurrentFolder(); }
std::string DocumentsFolder() { return platform::paths::Documents(); }

void Log(std::string_view text) { DebugLog("Add", text); }

bool IsPlainFile(const std::string& path) { return fs::FileSize(path) >= 0; }

// A close request (SIGTERM, SIGINT) during start-up ends the program at the next step.
bool StopRequested() {
  if (!ui::StartupInterrupted()) return false;
  if (g_device_files_written.load()) nb::RemoveDeviceFiles();
  EndProgram(0);
}

}  // namespace

int64_t LocalNowSeconds() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return static_cast<int64_t>(now) + tm.tm_gmtoff;
}

const std::string& ChangeLogText() {
  static const std::string text = [] {
    auto data = core::EmbeddedFile("app/changelog.txt");
    std::string raw = data ? std::string(*data) : std::string("Change Log\n");
    // Lines end in CR LF whatever the data file holds.
    std::string out;
    for (char c : raw) {
      if (c == '\r') continue;
      if (c == '\n') out += "\r\n";
      else out += c;
    }
    return out;
  }();
  return text;
}

void UpdateVersionString() {
  int64_t until = G().TestModeUntil.load();
  std::string v = core::kVersionText;
  if (until > LocalNowSeconds()) v += " (Test Version)";
  G().VersionString.Set(v);
}

bool AcquireSingleInstanceLock() {
  std::string folder;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run && fs::IsFolder(run))
    folder = run;
  else
    folder = platform::paths::StateFolder();
  fs::CreateFolders(folder);
  std::string path = fs::Join(folder, "vocentra.lock");
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for a lock: do not refuse to run
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  g_lock_fd = fd;
  return true;
}

void RefusalSignal() {
  for (int cue : {0, 0, 1}) {
    platform::sound::PlayCueSound(cue);
    platform::clock::Pause(100);
  }
}

void EndProgram(int status) {
  if (std::this_thread::get_id() != g_main_thread && g_main_thread != std::thread::id()) {
    // The main thread owns the windows: let it end the process, and stop this thread here.
    ui::post([status] { EndProgram(status); });
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  ui::Stop();
  platform::sound::Stop();
  std::fflush(nullptr);
  std::_Exit(status);
}

bool StartUp() {
  ui::LoadFont(1, "Ariel", 18);
  Log("Check if another instance of speech software is open.");
  if (!AcquireSingleInstanceLock()) {
    RefusalSignal();
    Log("A Version of the speech software has been found already running. Now Exiting.");
    DebugLog("Finish", "");
    EndProgram(1);
  }
  StopRequested();
  Log("Load Settings.");
  LoadSettings();
  Log("Create Language Data.");
  nb::ImportLanguageFile(1, 0);
  Log("Load Initial Language Data.");
  if (!nb::ApplyLanguage(G().LanguageID.Get())) G().LanguageID.Set("en");
  StopRequested();
  nb::FindVDJDocsPath();
  Log("Check if VDJ is already Open.");
  if (nb::IsVirtualDJRunning()) {
    ui::MessageBox(Text("LangVDJAlreadyRunningTitle"), Text("LangVDJAlreadyRunning"));
    RefusalSignal();
    Log("VDJ is Already running. closing.");
    DebugLog("Finish", "");
    EndProgram(1);
  }
  Log("Check if we have VDJ Home Docs Folder.");
  Log("Get VDJ Executable Folder.");
  Log("Check if Dual VDJ Installed.");
  nb::FindVDJExePaths();
  nb::FindVDJDocsPath();
  if (nb::VDJExePath().empty() && nb::VDJ32ExePath().empty() && nb::VDJDocsPath().empty()) {
    ui::MessageBox("", Text("LangNoVDJInstalled"));
    DebugLog("finish", "");
    EndProgram(1);
  }
  if (nb::VDJDocsPath().empty()) {
    ui::MessageBox(Text("LangError"), Text("LangNoVDJDataFolder"));
    DebugLog("finish", "");
    EndProgram(1);
  }
  StopRequested();
  Log("Starting update check.");
  speech::Speak(Text("LangCheckingForUpdates"));
  nb::CheckForUpdate();
  StopRequested();
  Log("Setup Speech Script Commands List.");
  if (!nb::SetupCommandData()) {
    ui::MessageBox(Text("LangError"), "Cannot create Command data. please try to run again.");
    EndProgram(1);
  }
  Log("Init Midi Ports.");
  nb::InitMidiPorts();
  StopRequested();
  Log("Check Keyboard Mapper.");
  nb::ReadVDJSettingsAtStartUp();  // creates a missing settings.xml, backs it up, or ends the program
  if (nb::GetKeyboardMapName() == "Not Set") nb::ChangeVDJSettings("Controller");
  nb::CacheKeyboardMapName();
  Log("Check custom keymap ID.");
  if (nb::GetCustomAccessKeysId() == "zentq") nb::DownloadCustomKeymap("zentq");
  Log("Load Language data for commands.");
  nb::ApplyCommandLanguage(G().LanguageID.Get());
  Log("Read VDJ Setings File.");
  for (const char* edit : {"createMidiLogON", "CoverFlowOff", "BrowseFirstLetterOff", "showTutorials",
                           "showTipOfTheDay", "controllersNotification", "DontShowAgain"})
    nb::ChangeVDJSettings(edit);
  nb::UpdateDetectedAudioDevices();
  StopRequested();
  int32_t last = G().LastVersion.load();
  if (core::kVersionNumber > last) {
    nb::XtractPadPages(1);
    if (nb::GetCustomAccessKeysId() == "zentq") nb::WriteContributedKeyMap("zentq");
    ui::ShowTextWindow("Change Log", ChangeLogText(), 0);
    SetDebugLogEnabled(false);
    fs::DeleteFile(fs::Join(ProgramFolder(), "Kestrovan Debug.log"));
    fs::DeleteFile(fs::Join(DocumentsFolder(), "Kestrovan Debug.log"));
    fs::DeleteFile(fs::Join(ProgramFolder(), "Debug.log"));
  }
  if (last < 210501) {
    speech::SetLessVerbosity(false);
    G().WarningNotifications = 1;
  }
  StopRequested();
  Log("Extract Kestrovan Device files for VDJ.");
  g_device_files_written = true;
  nb::XtractVDJFiles(0, 0);
  UpdateVersionString();
  StopRequested();
  return true;
}

void Shutdown() {
  Log("Check if received any midi data from VDJ.");
  int64_t connect = G().ConnectTimeMs.load();
  if (G().VDJConnected.load() == 0 && G().MidiDataReceived.load() == 0 && connect > 0 &&
      platform::clock::NowMs() > connect + 10000) {
    Log("Error. VDJ was Started, but no Midi Data was received.");
    G().ConnectTimeMs = 0;
    speech::Speak(Text("LangNoMidiDataReceived"));
    platform::clock::Pause(5000);
  }
  Log("Close Midi Ports.");
  nb::CloseMidi();
  speech::Speak(Text("LangSpeechSystemClosed"));
  platform::clock::Pause(2000);
  speech::CloseSpeech();
  Log("Close Sound Routines.");
  platform::sound::FreeSound(0);
  platform::sound::FreeSound(1);
  if (!G().RestoredFlag.load()) {
    Log("Save Current Settings.");
    SaveSettings();
  }
  std::string report = fs::Join(nb::VDJDocsPath(), "Log Report.txt");
  if (fs::FileSize(report) > 30000) fs::DeleteFile(report);
  if (DebugLogEnabled()) {
    Log("Programe Execution exiting Normally.");
    DebugLog("Finish", "");
  }
  nb::RemoveDeviceFiles();
}

bool ProgramStart(int argc, char** argv) {
  g_main_thread = std::this_thread::get_id();
  platform::paths::SetCurrentFolder(platform::paths::ProgramFolder());
  SetDebugLogFolders(ProgramFolder(), DocumentsFolder());
  InstallDebugLog();
  nb::InstallNeighbourHooks();
  core::SetFatalExitHandler([](int status) {
    core::SetFatalExitInProgress(true);
    EndProgram(status == 0 ? 1 : status);
  });
  ui::InstallSignalHandlers();
  if (!ui::Start(argc, argv)) {
    std::fprintf(stderr, "vocentra: the window system cannot be started\n");
    EndProgram(1);
  }

  speech::SetSpeechDefaults();
  if (IsPlainFile(fs::Join(ProgramFolder(), "Kestrovan Debug.logf")) ||
      IsPlainFile(fs::Join(DocumentsFolder(), "Kestrovan Debug.log"))) {
    SetDebugLogEnabled(true);
    DebugLog("Start", "");
  } else {
    SetDebugLogEnabled(false);
  }
  if (speech::InitSpeech()) {
    auto voices = speech::GetVoiceNames();
    if (!voices.empty()) speech::SetSpeechVoice(voices.front());
  }
  speech::ListSpeechAudioDevices();
  Log("Init Languages.");
  Log("Init VDJ Options Editor.");
  Log("Init Sampler Library");
  Log("Init Browser Info Editor Library");
  nb::LoadQuickSelectDefaults();
  Log("Init Catch Sound.");
  if (platform::sound::Start()) platform::sound::LoadCueSounds();
  return true;
}

int MainProgram(int argc, char** argv) {
  ProgramStart(argc, argv);
  StartUp();
  ui::DeliverSignalsAsCloseOf(id::kMainWindow);
  RunMainWindow();
  Shutdown();
  EndProgram(0);
}

}  // namespace vc::app
