#pragma once
// Zip archives (libarchive): written with deflate at level 6, read entry by entry.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vc::platform::zip {

class Writer {
 public:
  Writer();
  ~Writer();  // an archive that was not closed is removed
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Starts a new archive that replaces path when it is closed. False when it cannot be created.
  bool Create(const std::string& path);
  // Adds the bytes of the file at source as a regular-file entry. False when source cannot be read
  // (the archive stays usable) or the entry cannot be written.
  bool AddFile(std::string_view entry_name, const std::string& source);
  bool AddData(std::string_view entry_name, std::string_view data);
  // Finishes the archive and puts it in place. False when that failed (nothing is left behind).
  bool Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class Reader {
 public:
  Reader();
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // False when path is missing or not a readable archive. Opening again starts a new walk.
  bool Open(const std::string& path);
  // Moves to the next entry (the first one after Open); false after the last or on a damaged archive.
  bool Next();
  // The walk met a damaged archive: a header or an entry's data could not be read, or the archive
  // stops before its own end (cut after an entry). False after the archive's proper end.
  bool Damaged() const;
  const std::string& Name() const;  // the current entry's name as stored
  bool IsFile() const;              // a regular file (not a folder, link or device)
  // The uncompressed size the entry's header claims, -1 when it gives none. Only a hint: limits
  // are enforced on the bytes as they arrive (the max_bytes forms below).
  int64_t Size() const;
  // The current regular-file entry's bytes; nothing for other entries or when it cannot be read.
  // With max_bytes >= 0, nothing also when the entry holds more than max_bytes.
  std::optional<std::string> Read();
  std::optional<std::string> Read(int64_t max_bytes);
  // Writes the current regular-file entry to dest, replacing an existing file (a link at dest is
  // replaced, not followed), and returns the number of bytes written; -1 for other entries, on
  // failure, or once more than max_bytes (when >= 0) arrived (no half-written file remains).
  int64_t ExtractTo(const std::string& dest);
  int64_t ExtractTo(const std::string& dest, int64_t max_bytes);
  // The same, and -1 once the bytes out are more than max_ratio times the bytes the entry took in
  // the archive (counted from kRatioFloor packed bytes, so a small entry always passes).
  int64_t ExtractTo(const std::string& dest, int64_t max_bytes, int64_t max_ratio);
  static constexpr int64_t kRatioFloor = 4096;
  // The last ExtractTo stopped for its ratio.
  bool RatioExceeded() const;
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace vc::platform::zip
