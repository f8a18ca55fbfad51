#pragma once
// Calls that every library makes but that the application frame implements: the debug log and the
// common exit. Lower libraries call these; the frame installs the real handlers at start. Tests
// install recording handlers.
#include <functional>
#include <string_view>

namespace vc::core {

// DebugLog(action, text): action is "start", "add" or "finish". Without a handler it does nothing.
void DebugLog(std::string_view action, std::string_view text);
using DebugLogHandler = std::function<void(std::string_view action, std::string_view text)>;
void SetDebugLogHandler(DebugLogHandler handler);

// The common exit for failures that make further work impossible. The frame's handler skips the
// shutdown steps and ends the process (it does not return). Without a handler the process exits
// with status. A test handler may return: callers must then return their failure marker.
void FatalExit(int status);
using FatalExitHandler = std::function<void(int status)>;
void SetFatalExitHandler(FatalExitHandler handler);

// Set while a fatal exit runs, so the failure path cannot re-enter itself (for example through
// the debug log reading settings.xml again).
bool FatalExitInProgress();
void SetFatalExitInProgress(bool on);

}  // namespace vc::core
