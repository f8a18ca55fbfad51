#pragma once
// VirtualDJ's installation: its documents folder and executables, whether it runs, starting it,
// and the installation report.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vc::vdj {

// The globals of this library. Start-up fills the three paths once; tests reset the whole state.
struct State {
  std::string VDJDocsPath;   // Documents/VirtualDJ, no "/" at the end; "" when not found
  std::string VDJExePath;    // executable for the 64-bit (or only) start; "" when none
  std::string VDJ32ExePath;  // executable for the 32-bit start; "" when none or equal to VDJExePath

  // The executable name LaunchVirtualDJ waits for.
  std::string process_name = "VirtualDJ";

  // Where the executable candidates are looked for. Empty: the real places ("" before the
  // system folders, the user's home + "/Applications/" for the user's own).
  std::string system_root;
  std::string user_applications;  // ends with "/"
  // The Documents folder; empty: the platform's.
  std::string documents;
};

State& state();

// The files users share and the editors open (a pad page, a sample bank, a controller or keyboard
// map) are a few kilobytes; one larger than this is refused with a message rather than read.
inline constexpr std::size_t kLargestSharedFile = std::size_t{4} << 20;
// Back to a fresh state (tests).
void ResetState();

// VirtualDJ's documents folder: Documents + "VirtualDJ" when it holds a "Languages" folder, else ""
// (then, while an executable path is known, the debug-log entry "No VDJ Data Folder Found.").
std::string GetVDJDocsPath();
// What GetVDJDocsPath missed: Documents + "/VirtualDJ" when that folder is not there, else its
// "Languages" folder.
std::string MissingVDJDocsFolder();
// Where a file chooser of VirtualDJ's files starts: VirtualDJ's documents folder, else the home
// folder (never the program's working folder).
std::string ChooserStartFolder();
// False where VirtualDJ has no version (Linux): Start VDJ says so instead of looking for it.
bool VirtualDJRunsOnThisSystem();
// The first executable candidate of more than 1 byte for the width: exactly "32" selects the
// 32-bit candidate, anything else the others. "" when none.
std::string GetVDJexePath(std::string_view width);
// Fills the three paths the way start-up does.
void FindVDJInstallation();

// True when a running process's executable file name contains name (case-sensitive). The
// program's own process never counts; an empty name never matches.
bool IsProgramRunning(std::string_view name);
// Starts VirtualDJ ("64" or "32"), waits for its process and brings it to the front. True when it
// already ran, when no executable is known, or when its process showed during the wait.
// before_start runs after the announcement, just before the executable starts (the frame rewrites
// the program's device, mapper and keyboard-map files there).
bool LaunchVirtualDJ(std::string_view width, const std::function<void()>& before_start = nullptr);

// The support report: lines ending in CR LF. Creates the machine identifier when there is none
// (and ends the program when it cannot be stored).
std::string GetInstallationInfo();

}  // namespace vc::vdj
