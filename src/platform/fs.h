#pragma once
// File system access. Paths are UTF-8 texts with "/" separators.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::platform::fs {

// Why ReadFile gave nothing.
enum class ReadProblem {
  kNone,
  kMissing,
  kFolder,
  kNotRegular,  // a pipe, a device, a socket (links followed): never read, never waited for
  kTooLarge,    // more than the caller's limit
  kFailed,      // no permission, a read error
};
inline constexpr std::size_t kAnySize = static_cast<std::size_t>(-1);
// The whole of a regular file (links followed) of at most max_bytes, or nothing (and, when
// problem is given, why).
std::optional<std::string> ReadFile(const std::string& path, std::size_t max_bytes = kAnySize,
                                    ReadProblem* problem = nullptr);
// Writes data to a temporary file in the same folder, flushes it to disk and renames it over path,
// so path holds either the old or the new text whole. False when any step failed (path untouched).
// An existing target keeps its permission bits; one whose owner may not write it (mode 0444) is
// never replaced: false. A symbolic link is written through: its target is replaced (the
// temporary beside the target) and the link stays; a dangling link, or a link or path naming
// anything but a regular file, is not written. A path in a folder that LinkedFolderOutside names
// is not written.
bool WriteFileAtomic(const std::string& path, std::string_view data);
// WriteFileAtomic for a file made from another (a copy, a backup): it takes mode_from's
// permission bits, whether it is new or replaced, so a copy of a private file stays private.
bool WriteFileAtomicLike(const std::string& path, std::string_view data, const std::string& mode_from);
// The rule for folders reached through a symbolic link: below tree (VirtualDJ's folder), a folder
// that is a link is written into only when its target lies inside home (the user's own files).
// tree "" ends the rule. Any thread.
void LimitLinkedFolders(const std::string& tree, const std::string& home);
// The folder on the way from the tree to path that is a link to outside home (so path is not
// written); "" when there is none or path is not below the tree.
std::string LinkedFolderOutside(const std::string& path);
// WriteFileAtomic, but only when path does not already hold exactly data: a file whose bytes would
// not change is neither written nor synced (its times and inode stay). True when path holds data
// afterwards. For the files written again at every start, most of which are as they were.
bool WriteFileIfChanged(const std::string& path, std::string_view data);
// WriteFileIfChanged for a file the program itself makes anew at every start and removes at its end
// (never the user's): renamed into place whole, as WriteFileAtomic, but not flushed to the disk
// first. A crash leaves the old text or the new, or at worst a file the next start writes again.
bool WriteRegeneratedFile(const std::string& path, std::string_view data);
// Appends data to the file, creating it when create is true. False on failure.
bool AppendFile(const std::string& path, std::string_view data, bool create = true);
// Size in bytes of a file (following symbolic links); -1 when missing, -2 when it is a folder.
int64_t FileSize(const std::string& path);
bool Exists(const std::string& path);  // a file or a folder (following links)
bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);         // anything but a folder, of any size (following links)
bool IsWritable(const std::string& path);     // an existing file or folder this process may write
bool CreateFolder(const std::string& path);   // one level; true when it exists afterwards
bool CreateFolders(const std::string& path);  // with all parents
bool DeleteFile(const std::string& path);     // true when nothing is there afterwards
bool DeleteTree(const std::string& path);
// Removes a folder only while it is empty (a link is not followed); true when nothing is there
// afterwards.
bool RemoveFolder(const std::string& path);
bool Rename(const std::string& from, const std::string& to);  // replaces to atomically
// Atomic at the target, which takes from's permission bits.
bool CopyFile(const std::string& from, const std::string& to);

struct Entry {
  std::string name;
  bool is_folder = false;  // a symbolic link counts as a file
};
// The entries of a folder without "." and "..", sorted by name; nothing when it cannot be listed.
std::optional<std::vector<Entry>> ListFolder(const std::string& path);

// Deletes the temporaries that WriteFileAtomic leaves in folder when its process was killed
// between writing and renaming ("<file>.tmp<pid>_<run>_<n>" that no writer holds locked, whatever
// its pid, and older versions' "<file>.tmp<pid>_<n>" whose process is gone); this process's own
// and other files are never touched. Returns how many went.
int RemoveStaleTemporaries(const std::string& folder);

// A new folder only this user can enter (mode 0700) for files handed to other programs, under
// $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp, its name beginning with prefix; "" on failure.
std::string CreatePrivateTempFolder(std::string_view prefix);
// The absolute path with symbolic links, "." and ".." resolved; "" when it does not exist.
std::string CanonicalPath(const std::string& path);
// The path itself is a symbolic link (not followed).
bool IsSymlink(const std::string& path);
// path, existing or not, lies strictly inside folder (which must exist) once every existing part
// of it is resolved, links followed; the part that does not exist yet may hold no "." or "..".
// A lexical check alone would miss a link inside the folder that points out of it.
bool IsInsideFolder(const std::string& path, const std::string& folder);

// path joined with name by one "/".
std::string Join(std::string_view path, std::string_view name);
// The folder part of a path ("" for a bare name), and the last part.
std::string Parent(std::string_view path);
std::string BaseName(std::string_view path);

}  // namespace vc::platform::fs
