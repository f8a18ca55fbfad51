#pragma once
// The installation's lasting identifier, kept in "mid.dat" in VirtualDJ's home folder (the master
// copy) and in the program folder (a spare that restores a lost master).
#include <string>

namespace vc::vdj {

// The machine identifier: the first line of mid.dat when it has five characters or more, else a
// new one (the short text read, followed by ten characters from 0-9 and A-F) written to both
// copies. folder is VDJDocsPath. Ends the program (core::FatalExit) when folder is "" or the home
// copy cannot be written; returns "" when the exit handler returns.
std::string GetMachineId(const std::string& folder);

namespace detail {
// GetMachineId with the spare copy's folder given (the program folder in production).
std::string GetMachineId(const std::string& folder, const std::string& program_folder);
}  // namespace detail

}  // namespace vc::vdj
