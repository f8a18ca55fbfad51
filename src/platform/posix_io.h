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
// How many times SyncToDisk was called in this process (for the tests of which writes sync).
unsigned long SyncsSoFar();
// A pipe whose two ends close on exec. False on failure.
bool PipeCloseOnExec(int fds[2]);
// A name beside path for a temporary file that no other writer is given: "<path>.tmp<pid>_<run>_<n>",
// run drawn at random once a process.
std::string TempNameBeside(const std::string& path);
// Creates a new temporary file beside path (mode create_mode, less the umask) and returns it open
// for writing, its name in temp; -1 on failure, or when path lies in a folder that the linked-folder
// rule refuses (fs::LinkedFolderOutside). The file stays locked (flock) until fd is closed, which is
// how fs::RemoveStaleTemporaries tells a live writer's file from an abandoned one.
int CreateTempBeside(const std::string& path, std::string& temp, unsigned create_mode = 0644);
// name is a temporary this process made (its own pid and run).
bool IsOwnTemporary(std::string_view name);

}  // namespace vc::platform::posix
