#pragma once
// The update check that start-up runs once, before any window opens: one HTTPS request to the
// update service, then the reply's effects (test mode, debug log, web message) and, for a newer
// build, the offer to run the updater or to open the download page.
//
// The program-wide values it reads and changes are core::G()'s (LanguageID, TotalConnectedSeconds,
// ConnectCount, TestModeUntil, SWWebMessage, WebMessageString), the speech layer's handler name and
// Braille flag; VirtualDJ's folder and the debug-log switch come from its caller.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/http.h"

namespace vc::update {

struct CheckInputs {
  std::string VDJDocsPath;
  // The frame's debug-log switch; the check turns it on or off when the reply asks.
  std::function<bool()> DebugLogEnabled;
  std::function<void(bool on)> SetDebugLogEnabled;
};

// Returns 0 when there is nothing newer, no reply, or the user declines. After an accepted offer
// the program ends through core::FatalExit(0) (0 is returned when that handler returns).
int CheckForUpdate(const CheckInputs& inputs);

namespace detail {

// Everything the check takes from the machine, so tests can point it elsewhere.
struct Runtime {
  std::string service_url;        // the update service's base address (VOCENTRA_UPDATE_URL)
  std::string tester_machine_id;  // VOCENTRA_TESTER_MACHINE_ID
  std::string program_folder;     // holds "rezarazoz", the spare mid.dat and a debug log
  std::string documents_folder;   // holds the user's debug log
  std::string home_folder;
  std::string executable_name;   // the program's own file name, for the updater
  int64_t now = 0;               // current date: seconds since 1970 in local time
  platform::http::Options http;  // tests add their own certificate authority here
};
Runtime DefaultRuntime();
int CheckForUpdate(const CheckInputs& inputs, const Runtime& runtime);

// The user name sent with the query: the name of the home folder ("Unknown" when there is none).
std::string UserNameFromHome(const std::string& home);
std::string PercentEncode(std::string_view value);

}  // namespace detail
}  // namespace vc::update
