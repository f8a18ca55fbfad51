#pragma once
// The debug log "Kestrovan Debug.log": entries are written only into a file of that name that already
// exists, in the program folder (preferred) or the Documents folder.
#include <string>
#include <string_view>

namespace vc::app {

// action "start", "add" or "finish", in any letter case; other actions do nothing.
void DebugLog(std::string_view action, std::string_view text);
// Routes core::DebugLog (what every library calls) to DebugLog.
void InstallDebugLog();

bool DebugLogEnabled();
void SetDebugLogEnabled(bool on);

// The folders the log looks in; the frame sets them at start (tests point them elsewhere).
void SetDebugLogFolders(std::string program_folder, std::string documents_folder);

// settings.xml text with passwords, stream keys and logins replaced by "********", for the log.
std::string MaskSecrets(std::string_view settings);

}  // namespace vc::app

namespace vc::app {
// What the finish entry collects, supplied by the frame (the VirtualDJ settings access).
struct DebugLogSources {
  std::string (*vdj_docs_path)() = nullptr;      // VirtualDJ's documents folder, "" when unknown
  void (*midi_log_off)() = nullptr;              // switch VirtualDJ's MIDI log off in settings.xml
  std::string (*read_settings)() = nullptr;      // settings.xml's text, quietly ("" when unreadable)
  std::string (*installation_info)() = nullptr;  // the installation report
};
void SetDebugLogSources(const DebugLogSources& sources);
}  // namespace vc::app
