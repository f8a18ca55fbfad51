/*
 * Forwards the frame's calls to the other libraries, so that the frame needs only one header for
 * them. Nearly all functions pass their arguments straight on; a few fix a mode, an owner window
 * or a pair of calls that belong together. The installation paths live in vdj::state(), where the
 * Find functions store them and the path getters read them, so the search has to come first.
 * InstallNeighbourHooks works in the other direction and gives the libraries callbacks into the
 * frame.
 */
#include "app/neighbours.h"

#include "announcer/announcer.h"
#include "app/debuglog.h"
#include "app/mainwindow.h"
#include "audio/audio.h"
#include "broadcast/broadcast.h"
#include "browserinfo/browserinfo.h"
#include "language/language.h"
#include "language/language_io.h"
#include "link/commands.h"
#include "link/dispatch/dispatch.h"
#include "link/midi_input.h"
#include "pads/pads.h"
#include "pads/quick_select.h"
#include "sampler/quick_select.h"
#include "sampler/sampler.h"
#include "speech/speech.h"
#include "update/help.h"
#include "update/update_check.h"
#include "vdj/edits.h"
#include "vdj/install.h"
#include "vdj/options.h"
#include "vdj/settings.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::app::nb {

// These three getters only return what is stored and never search the disk; the two Find functions
// below store the paths.
std::string VDJDocsPath() { return vdj::state().VDJDocsPath; }
std::string VDJExePath() { return vdj::state().VDJExePath; }
std::string VDJ32ExePath() { return vdj::state().VDJ32ExePath; }
void FindVDJDocsPath() { vdj::state().VDJDocsPath = vdj::GetVDJDocsPath(); }
void FindVDJExePaths() {
  auto& s = vdj::state();
  s.VDJExePath = vdj::GetVDJexePath("");
  s.VDJ32ExePath = vdj::GetVDJexePath("32");
  // Both searches may end at the same file. Clearing the second path then makes the main window
  // show one start button; two different files leave both paths set and give two buttons.
  if (s.VDJ32ExePath == s.VDJExePath) s.VDJ32ExePath.clear();
}
// Uses the quiet mode, as the debug log's settings source does; the start-up read below has a mode
// of its own.
std::string ReadVDJSettings() { return vdj::ReadVDJSettings(vdj::ReadMode::Quiet); }
std::string ReadVDJSettingsAtStartUp() { return vdj::ReadVDJSettings(vdj::ReadMode::StartUp); }
bool WriteVDJSettings(const std::string& text) { return vdj::WriteVDJSettings(text); }
std::string ChangeVDJSettings(const std::string& name) { return vdj::ChangeVDJSettings(name); }
bool IsVirtualDJRunning() { return vdj::IsProgramRunning(vdj::state().process_name); }
// Passes no callback for rewriting the files, unlike StartVirtualDJ in the main window.
void LaunchVirtualDJ(const std::string& width) { vdj::LaunchVirtualDJ(width); }
std::string AddToVDJSettingList(const std::string& text, const std::string& key, const std::string& item) {
  return vdj::AddToVDJSettingList(text, key, item);
}
std::string GetValueFromTags(const std::string& text, const std::string& key) {
  return vdj::GetValueFromTags(text, key);
}
std::string SetValueInTags(const std::string& text, const std::string& key, const std::string& value) {
  return vdj::SetValueInTags(text, key, value);
}
std::string GetInstallationInfo() { return vdj::GetInstallationInfo(); }
std::string GetKeyboardMapName() { return vdj::GetKeyboardMapName(); }
// Looks the name up at this moment and hands it over. Nothing here refreshes it, so call it again
// after the keyboard map changes.
void CacheKeyboardMapName() { link::SetCachedKeyboardMapName(vdj::GetKeyboardMapName()); }
void OpenSettingsPanel() { vdj::OpenSettingsPanel(); }

void XtractVDJFiles(int force, int removeCustomKeymap) { vdjfiles::XtractVDJFiles(force, removeCustomKeymap); }
void XtractPadPages(int force) { vdjfiles::XtractPadPages(force); }
void RemoveDeviceFiles() { vdjfiles::RemoveDeviceFiles(); }
std::string GetCustomAccessKeysId() { return vdjfiles::GetCustomAccessKeysId(); }
std::string GetCustomAccessKeysInfo() { return vdj::GetCustomAccessKeysInfo(); }
void WriteContributedKeyMap(const std::string& id) { vdjfiles::WriteContributedKeyMap(id); }
void DownloadCustomKeymap(const std::string& id) { vdjfiles::DownloadCustomKeymap(id); }
void ImportCustomAccessKeys() { vdjfiles::ImportCustomAccessKeys(); }
void ImportControllerMap() { vdjfiles::ImportControllerMap(); }
void EditControllerMap() { vdjfiles::EditControllerMap(); }

bool ApplyLanguage(const std::string& id) { return lang::ApplyLanguage(id); }
bool ApplyCommandLanguage(const std::string& id) { return link::ApplyCommandLanguage(id); }
// The library answers with a number; anything but 0 counts as success.
bool ImportLanguageFile(int mode, int fromMenu) { return lang::ImportLanguageFile(mode, fromMenu) != 0; }
void ExportLanguageFile() { lang::ExportLanguageFile(); }

void EditCustomPadPage() { pads::EditCustomPadPage(); }
// Always opens in the "manage" form with the main window's number as the last argument, so callers
// need not know that number.
void OpenPadPagesPanel() { pads::OpenPadPagesPanel(0, "manage", id::kMainWindow); }
void EditQuickSelectPadPages() { pads::EditQuickSelectPadPages(); }
void ClearRecordingsSamplerBank() { sampler::ClearRecordingsSamplerBank(); }
void SaveRecordingsAsSamplerBank() { sampler::SaveRecordingsAsSamplerBank(); }
void OpenSamplerEditor() { sampler::OpenSamplerEditor(); }
void ExportSamplerBank() { sampler::ExportSamplerBank(); }
void ImportSampleBank() { sampler::ImportSampleBank(); }
void QuickSelectSamplerBankWindow() { sampler::QuickSelectSamplerBankWindow(); }
void OpenBroadcastSettingsPanel() { broadcast::OpenBroadcastSettingsPanel(); }
std::string EditBrowserTags(const std::string& tags) { return browserinfo::EditBrowserTags(tags); }
void OpenAboutWindow() { update::OpenAboutWindow(id::kMainWindow); }
void VDJKeyboardHelpHTML(const std::string& page) { update::VDJKeyboardHelpHTML(page); }
void UpdateDetectedAudioDevices() { audio::UpdateDetectedAudioDevices(""); }
// Pad pages and sampler banks keep separate quick-select defaults, so both have to be loaded.
void LoadQuickSelectDefaults() {
  pads::LoadQuickSelectPadPageDefaults();
  sampler::LoadQuickSelectSamplerBankDefaults();
}

// The debug log switch is passed as two callbacks and not as a value, so the check reads the
// current state when it asks and can change it. The documents path is copied now and must have
// been found already.
void CheckForUpdate() {
  update::CheckInputs in;
  in.VDJDocsPath = VDJDocsPath();
  in.DebugLogEnabled = [] { return app::DebugLogEnabled(); };
  in.SetDebugLogEnabled = [](bool on) { app::SetDebugLogEnabled(on); };
  update::CheckForUpdate(in);
}
bool SetupCommandData() { return link::SetupCommandData(); }
void InitMidiPorts() { link::InitMidiPorts(); }
void CloseMidi() { link::CloseMidi(); }

// Registers callbacks only; apart from the tag pattern, what it connects runs later, when a
// library calls back.
void InstallNeighbourHooks() {
  DebugLogSources src;
  // These lambdas must not capture anything, because DebugLogSources holds plain function
  // pointers. They read vdj::state() when called, so a path found after this point is still seen.
  src.vdj_docs_path = [] { return vdj::state().VDJDocsPath; };
  src.midi_log_off = [] { vdj::ChangeVDJSettings("createMidiLogOFF"); };
  src.read_settings = [] { return vdj::ReadVDJSettings(vdj::ReadMode::Quiet); };
  src.installation_info = [] { return vdj::GetInstallationInfo(); };
  SetDebugLogSources(src);
  // Uses the same arguments as a language change: write by force, keep a custom keymap.
  vdj::state().write_device_files = [] { vdjfiles::XtractVDJFiles(1, 0); };
  link::MainWindowHooks hooks;
  // Messages may arrive on another thread. That is allowed here because these functions and
  // ShowSpeechValue post their work to the main thread when needed.
  hooks.disable_controls = [] { DisableMainControls(); };
  hooks.enable_controls = [] { EnableMainControls(); };
  // The label arrives as finished text and is shown unchanged beside the new slider position.
  hooks.rate_changed = [](int rate, const std::string& label) { ShowSpeechValue(id::kRateSlider, rate, id::kRateLabel, label); };
  hooks.volume_changed = [](int volume, const std::string& label) {
    ShowSpeechValue(id::kVolumeSlider, volume, id::kVolumeLabel, label);
  };
  // Handed over before InstallMessageDispatch, so that a message handled from then on finds the
  // hooks in place.
  link::SetMainWindowHooks(std::move(hooks));
  link::InstallMessageDispatch();
  announcer::InitTagPattern();
}

}  // namespace vc::app::nb
