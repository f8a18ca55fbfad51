#pragma once
// The frame's calls into the other libraries, in one place.
#include <string>

namespace vc::app::nb {

// VirtualDJ installation and settings.xml.
std::string VDJDocsPath();
std::string VDJExePath();
std::string VDJ32ExePath();
void FindVDJDocsPath();
void FindVDJExePaths();
std::string ReadVDJSettingsAtStartUp();
std::string GetKeyboardMapName();
// Hands the keyboard map's name to the message path (its fallback when settings.xml is busy).
void CacheKeyboardMapName();
std::string ReadVDJSettings();  // main thread: the read that may show its box and end the program
bool WriteVDJSettings(const std::string& text);
std::string ChangeVDJSettings(const std::string& name);
// VirtualDJ's process (by its name in the installation state, "VirtualDJ").
bool IsVirtualDJRunning();
void LaunchVirtualDJ(const std::string& width);
std::string AddToVDJSettingList(const std::string& text, const std::string& key, const std::string& item);
std::string GetValueFromTags(const std::string& text, const std::string& key);
std::string SetValueInTags(const std::string& text, const std::string& key, const std::string& value);
std::string GetInstallationInfo();
void OpenSettingsPanel();

// Device, mapper and keyboard-map files.
void XtractVDJFiles(int force, int removeCustomKeymap);
void XtractPadPages(int force);
void RemoveDeviceFiles();
std::string GetCustomAccessKeysId();
std::string GetCustomAccessKeysInfo();
void WriteContributedKeyMap(const std::string& id);
void DownloadCustomKeymap(const std::string& id);
void ImportCustomAccessKeys();
void ImportControllerMap();
void EditControllerMap();

// Language.
bool ApplyLanguage(const std::string& id);
bool ApplyCommandLanguage(const std::string& id);
bool ImportLanguageFile(int mode, int fromMenu);
void ExportLanguageFile();

// Editors of their own libraries.
void EditCustomPadPage();
void OpenPadPagesPanel();
void EditQuickSelectPadPages();
void ClearRecordingsSamplerBank();
void SaveRecordingsAsSamplerBank();
void OpenSamplerEditor();
void ExportSamplerBank();
void ImportSampleBank();
void QuickSelectSamplerBankWindow();
void OpenBroadcastSettingsPanel();
std::string EditBrowserTags(const std::string& tags);
void OpenAboutWindow();
void VDJKeyboardHelpHTML(const std::string& page);
void UpdateDetectedAudioDevices();
void LoadQuickSelectDefaults();

// Connects the libraries' hooks to the frame: the debug log's sources, the cue player, the
// message dispatch and its main-window changes, the tag expression.
void InstallNeighbourHooks();

// Update check and the MIDI link.
void CheckForUpdate();
bool SetupCommandData();
void InitMidiPorts();
void CloseMidi();

}  // namespace vc::app::nb
