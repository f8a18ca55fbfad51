#include "app/program.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "announcer/announcer.h"
#include "app/debuglog.h"
#include "app/mainwindow.h"
#include "app/preferences.h"
#include "audio/audio.h"
#include "base/embedded.h"
#include "base/hooks.h"
#include "core/globals.h"
#include "language/language.h"
#include "language/language_io.h"
#include "language/text.h"
#include "link/commands.h"
#include "link/dispatch/dispatch.h"
#include "link/midi_input.h"
#include "pads/quick_select.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "platform/sound.h"
#include "sampler/quick_select.h"
#include "speech/speech.h"
#include "ui/text_window.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "update/help.h"
#include "update/update_check.h"
#include "vdj/edits.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdj/text.h"
#include "vdjfiles/vdjfiles.h"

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

// A close request (SIGTERM, SIGINT) during start-up ends the program at the next step.
void StopRequested() {
  if (!ui::StartupInterrupted()) return;
  if (g_device_files_written.load()) vdjfiles::RemoveDeviceFiles();
  EndProgram(0);
}

// Connects the libraries' hooks to the frame: the debug log's sources, the message dispatch and its
// main-window changes, the tag expression.
void InstallLibraryHooks() {
  DebugLogSources src;
  src.vdj_docs_path = [] { return vdj::state().VDJDocsPath; };
  src.midi_log_off = [] { vdj::ChangeVDJSettings("createMidiLogOFF"); };
  src.read_settings = [] { return vdj::ReadVDJSettings(vdj::ReadMode::Quiet); };
  src.installation_info = [] { return vdj::GetInstallationInfo(); };
  SetDebugLogSources(src);
  link::MainWindowHooks hooks;
  hooks.disable_controls = [] { DisableMainControls(); };
  hooks.enable_controls = [] { EnableMainControls(); };
  hooks.rate_changed = [](int rate, const std::string& label) {
    ShowSpeechValue(id::kRateSlider, rate, id::kRateLabel, label);
  };
  hooks.volume_changed = [](int volume, const std::string& label) {
    ShowSpeechValue(id::kVolumeSlider, volume, id::kVolumeLabel, label);
  };
  link::SetMainWindowHooks(std::move(hooks));
  link::SetBusHandler([](link::BusEvent event) {
    speech::Speak(Text(event == link::BusEvent::Lost ? "LangMidiBusLost" : "LangMidiBusFound"));
  });
  link::InstallMessageDispatch();
  announcer::InitTagPattern();
}

// A write killed between its temporary file and the rename leaves the temporary beside its target
// for ever: those of ended processes go, only in the folders the program writes.
void RemoveStaleTemporaries() {
  const std::string docs = vdj::state().VDJDocsPath;
  std::vector<std::string> folders = {ProgramFolder(), fs::Join(ProgramFolder(), "Languages"),
                                      DocumentsFolder()};
  if (!docs.empty()) {
    for (const char* sub : {"", "Devices", "Mappers", "Pads", "Sampler"})
      folders.push_back(fs::Join(docs, sub));
    for (const auto& e : fs::ListFolder(fs::Join(docs, "Sampler")).value_or(std::vector<fs::Entry>{}))
      if (e.is_folder) folders.push_back(fs::Join(fs::Join(docs, "Sampler"), e.name));
  }
  for (const auto& folder : folders)
    if (int n = fs::RemoveStaleTemporaries(folder); n > 0)
      Log("Removed " + std::to_string(n) + " temporary files left by an interrupted write in " + folder);
}

// Below VirtualDJ's folder a folder that is a link is written into only when it leads inside the
// user's home folder (a synced folder of theirs); one that leads elsewhere is refused, and said.
void LimitLinkedFolders() {
  const std::string docs = vdj::state().VDJDocsPath;
  fs::LimitLinkedFolders(docs, platform::paths::Home());
  for (const char* sub : {"Devices", "Mappers", "Pads", "Sampler"}) {
    const std::string refused = fs::LinkedFolderOutside(fs::Join(fs::Join(docs, sub), "file"));
    if (refused.empty()) continue;
    Log("A linked folder outside the home folder is not written into: " + refused);
    const std::string shown = lang::ReplaceAll(Text("LangLinkedFolderRefused"), "@@", refused);
    speech::Speak(shown);
    ui::MessageBox(Text("LangError"), shown);
  }
}

void CheckForUpdate() {
  update::CheckInputs in;
  in.VDJDocsPath = vdj::state().VDJDocsPath;
  in.DebugLogEnabled = [] { return DebugLogEnabled(); };
  in.SetDebugLogEnabled = [](bool on) { SetDebugLogEnabled(on); };
  update::CheckForUpdate(in);
}

}  // namespace

bool IsVirtualDJRunning() { return vdj::IsProgramRunning(vdj::state().process_name); }

const std::string& ChangeLogText() {
  static const std::string text = [] {
    auto data = core::EmbeddedFile("app/changelog.txt");
    std::string raw = data ? std::string(*data) : std::string("Change Log\n");
    // Lines end in CR LF whatever the data file holds.
    std::string out;
    for (char c : raw) {
      if (c == '\r') continue;
      if (c == '\n')
        out += "\r\n";
      else
        out += c;
    }
    return out;
  }();
  return text;
}

bool TestModeActive() { return G().TestModeUntil.load() > platform::clock::LocalNowSeconds(); }

void UpdateVersionString() {
  std::string v = core::kVersionText;
  if (TestModeActive()) v += " (Test Version)";
  G().VersionString.Set(v);
}

bool AcquireSingleInstanceLock() {
  // One place for every login of the user (the copies would share VirtualDJ's folder); an advisory
  // lock, so a copy that was killed never blocks the next start.
  const std::string folder = platform::paths::HomeStateFolder();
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

bool SaveSettingsOrReport() {
  if (SaveSettings()) return true;
  Log("The preferences could not be saved.");
  const std::string message = Text("LangPreferencesNotSaved");
  speech::Speak(message);
  ui::MessageBox(Text("LangError"), message);
  return false;
}

void RefusalSignal() {
  for (int cue : {0, 0, 1}) {
    platform::sound::PlayCueSound(cue);
    platform::clock::Pause(100);
  }
}

bool IsMainThread() {
  return g_main_thread == std::thread::id() || std::this_thread::get_id() == g_main_thread;
}

void EndProgram(int status) {
  if (!IsMainThread()) {
    // The main thread owns the windows: let it end the process, and stop this thread here.
    ui::post([status] { EndProgram(status); });
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  // Every way out: an open JACK client would make the server die of SIGPIPE and keep its slot,
  // and VirtualDJ must not see the device once the program is gone.
  link::CloseMidiClient();
  if (g_device_files_written.load()) vdjfiles::RemoveDeviceFiles();
  ui::Stop();
  platform::sound::Stop();
  // _Exit runs no exit handler: the speech log's last lines (a refusal's message) would be lost.
  speech::FlushSpeechLog();
  std::fflush(nullptr);
  std::_Exit(status);
}

void StartUp() {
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
  lang::ImportLanguageFile(1, 0);
  Log("Load Initial Language Data.");
  if (!lang::ApplyLanguage(G().LanguageID.Get())) G().LanguageID.Set("en");
  StopRequested();
  // Known early, so that a finish entry on the way out can collect VirtualDJ's log report.
  vdj::state().VDJDocsPath = vdj::GetVDJDocsPath();
  Log("Check if VDJ is already Open.");
  if (IsVirtualDJRunning()) {
    ui::MessageBox(Text("LangVDJAlreadyRunningTitle"), Text("LangVDJAlreadyRunning"));
    RefusalSignal();
    Log("VDJ is Already running. closing.");
    DebugLog("Finish", "");
    EndProgram(1);
  }
  Log("Check if we have VDJ Home Docs Folder.");
  Log("Get VDJ Executable Folder.");
  Log("Check if Dual VDJ Installed.");
  vdj::FindVDJInstallation();
  // Where it looked and what was missing, so that the user can mend it.
  const auto with_missing_folder = [](std::string_view key) {
    return Text(key) + "\r\n\r\n" +
           vdj::text::LineBreaks(
               vdj::text::ReplaceAll(Text("LangVDJDocsFolderMissing"), "@@", vdj::MissingVDJDocsFolder()));
  };
  if (vdj::state().VDJExePath.empty() && vdj::state().VDJ32ExePath.empty() &&
      vdj::state().VDJDocsPath.empty()) {
    ui::MessageBox("", with_missing_folder("LangNoVDJInstalled"));
    DebugLog("finish", "");
    EndProgram(1);
  }
  if (vdj::state().VDJDocsPath.empty()) {
    ui::MessageBox(Text("LangError"), with_missing_folder("LangNoVDJDataFolder"));
    DebugLog("finish", "");
    EndProgram(1);
  }
  LimitLinkedFolders();
  RemoveStaleTemporaries();
  StopRequested();
  Log("Starting update check.");
  speech::Speak(Text("LangCheckingForUpdates"));
  CheckForUpdate();
  StopRequested();
  Log("Setup Speech Script Commands List.");
  if (!link::SetupCommandData()) {
    ui::MessageBox(Text("LangError"), "Cannot create Command data. please try to run again.");
    EndProgram(1);
  }
  Log("Init Midi Ports.");
  link::InitMidiPorts();
  platform::sound::PrepareStartDone();
  StopRequested();
  Log("Check Keyboard Mapper.");
  // The start-up read creates a missing settings.xml, backs it up, or ends the program.
  std::string map_name = vdj::GetKeyboardMapName(vdj::ReadVDJSettings(vdj::ReadMode::StartUp));
  if (map_name == "Not Set") {
    vdj::ChangeVDJSettings("Controller");
    map_name = vdj::GetKeyboardMapName();
  }
  link::SetCachedKeyboardMapName(map_name);
  Log("Check custom keymap ID.");
  if (vdjfiles::GetCustomAccessKeysId() == "zentq") vdjfiles::DownloadCustomKeymap("zentq");
  Log("Load Language data for commands.");
  link::ApplyCommandLanguage(G().LanguageID.Get());
  Log("Read VDJ Setings File.");
  vdj::ChangeVDJSettings({"createMidiLogON", "CoverFlowOff", "BrowseFirstLetterOff", "showTutorials",
                          "showTipOfTheDay", "controllersNotification", "DontShowAgain"});
  audio::UpdateDetectedAudioDevices("");
  StopRequested();
  int32_t last = G().LastVersion.load();
  if (core::kVersionNumber > last) {
    vdjfiles::XtractPadPages(1);
    if (vdjfiles::GetCustomAccessKeysId() == "zentq") vdjfiles::WriteContributedKeyMap("zentq");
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
  vdjfiles::XtractVDJFiles(0, 0, vdjfiles::OnFailure::kEndProgram);
  UpdateVersionString();
  StopRequested();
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
  link::CloseMidi();
  speech::Speak(Text("LangSpeechSystemClosed"));
  platform::clock::Pause(2000);
  speech::CloseSpeech();
  Log("Close Sound Routines.");
  platform::sound::FreeSound(0);
  platform::sound::FreeSound(1);
  if (!G().RestoredFlag.load()) {
    Log("Save Current Settings.");
    SaveSettingsOrReport();
  }
  std::string report = fs::Join(vdj::state().VDJDocsPath, "Log Report.txt");
  if (fs::FileSize(report) > 30000) fs::DeleteFile(report);
  if (DebugLogEnabled()) {
    Log("Programe Execution exiting Normally.");
    DebugLog("Finish", "");
  }
  vdjfiles::RemoveDeviceFiles();
  update::RemoveHelpFolder();
}

void ProgramStart(int argc, char** argv) {
  // Under a file size limit a write past it would end the program without a word: ignored, the
  // write fails (EFBIG) and is reported like a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  // Whether JACK plays audio takes a JACK client of its own to learn: learnt while the window
  // system and the synthesizer start.
  platform::sound::PrepareStart();
  g_main_thread = std::this_thread::get_id();
  platform::paths::SetCurrentFolder(platform::paths::ProgramFolder());
  SetDebugLogFolders(ProgramFolder(), DocumentsFolder());
  InstallDebugLog();
  InstallLibraryHooks();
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
  if (fs::IsFile(fs::Join(ProgramFolder(), "Kestrovan Debug.logf")) ||
      fs::IsFile(fs::Join(DocumentsFolder(), "Kestrovan Debug.log"))) {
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
  pads::LoadQuickSelectPadPageDefaults();
  sampler::LoadQuickSelectSamplerBankDefaults();
  audio::LoadAudioRoutingTables();
  Log("Init Catch Sound.");
  if (platform::sound::Start()) platform::sound::LoadCueSounds();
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
