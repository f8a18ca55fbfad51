#pragma once
// Starting other programs and looking at the running ones.
#include <optional>
#include <string>
#include <vector>

namespace vc::platform::process {

// Starts program (an absolute path) with args as its arguments (argv[1] on), without a shell and
// without waiting. working_folder "" keeps the current folder. With input, the process's standard
// input is a pipe that receives input and then end of file (this call blocks until the process has
// taken it, or has closed its end); without, it shares ours. The process is not our child once this
// returns, so it never lingers as a zombie. SIGPIPE is ignored in this process from the first call
// with input. The process id, or -1 when nothing could be started.
int Start(const std::string& program, const std::vector<std::string>& args,
          const std::string& working_folder = "", const std::optional<std::string>& input = std::nullopt);

// Opens a file or an address with the desktop's opener (xdg-open, or open on macOS).
bool OpenWithDesktop(const std::string& file_or_address);

// Brings every running application of that name to the front (with all_windows, each of its
// windows). macOS has it; elsewhere there is no common way to raise another program's windows,
// and it does nothing.
void ActivateApplication(const std::string& name, bool all_windows);

struct Running {
  int pid = 0;
  std::string executable;  // absolute path; "" when it cannot be read (another user's process)
};
// Every running process, in no particular order; on macOS only the processes the system knows as
// applications (NSRunningApplication), as the user sees them.
std::vector<Running> ListRunning();

}  // namespace vc::platform::process
