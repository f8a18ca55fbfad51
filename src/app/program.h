#pragma once
// The program's life: MainProgram, StartUp, the shutdown and the one way out, EndProgram.
#include <cstdint>
#include <string>

namespace vc::app {

// The process entry; returns the exit status (0 normal shutdown, 1 fatal paths).
int MainProgram(int argc, char** argv);
// The first stretch of MainProgram: current folder, hooks, the toolkit, speech, the debug-log
// switch, the shared lists and the cue sounds.
void ProgramStart(int argc, char** argv);
// The start-up sequence; a refusal ends the program from inside it.
void StartUp();
// The shutdown steps after the main window closed.
void Shutdown();
// True on the main thread, the one that ran ProgramStart and owns the windows (before that, on
// every thread).
bool IsMainThread();
// Ends the process. Off the main thread the exit is handed to the main thread.
[[noreturn]] void EndProgram(int status);

// The change-log text shown on the first run of a newer build and from the Help menu.
const std::string& ChangeLogText();
// The translators' test mode lasts: its end (TestModeUntil) is later than now.
bool TestModeActive();
// The text " (Test Version)" appended while the translators' test mode lasts.
void UpdateVersionString();

// The lock that keeps a second copy from running: vocentra.lock in the state folder under the
// home folder. Held until the process ends; false when another copy holds it.
bool AcquireSingleInstanceLock();

// VirtualDJ's process runs (by its name in the installation state, "VirtualDJ").
bool IsVirtualDJRunning();

// SaveSettings, and when it fails the user is told (spoken and in a box); false then.
bool SaveSettingsOrReport();

// Plays the refusal signal: cue sounds 0, 0 and 1, each followed by a 100 ms pause.
void RefusalSignal();

}  // namespace vc::app
