#pragma once
// Low-level helpers shared by the platform's POSIX backends (fs, process, zip); defined in
// fs_posix.cpp. Not an interface for the rest of the program.
#include <string>
#include <string_view>

namespace vc::platform::posix {

// Writes all of data to fd, going on after interruptions. False on any other error (EPIPE too).
bool WriteAll(int fd, std::string_view data);
// Flushes fd's data to the disk itself: on macOS fsync leaves it in the drive's cache.
bool SyncToDisk(int fd);
// A pipe whose two ends close on exec. False on failure.
bool PipeCloseOnExec(int fds[2]);
// A name beside path for a temporary file that no other writer in this process is given.
std::string TempNameBeside(const std::string& path);

}  // namespace vc::platform::posix
