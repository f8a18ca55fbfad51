/*
 * Writes and reads zip archives through libarchive. A Writer streams entries into a temporary file
 * beside the target and renames it into place only when Close succeeds; the first failure while an
 * entry is being written is remembered and dooms the whole archive. A Reader walks forward only:
 * Open fetches the first header, Next moves from entry to entry, and the current entry's bytes can
 * be taken once, by Read or ExtractTo. Size and ratio limits are checked while the data streams.
 */
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/fs.h"
#include "platform/posix_io.h"
#include "platform/zip.h"

namespace vc::platform::zip {

// --- Writer ---

struct Writer::State {
  archive* a = nullptr;
  std::string path;
  std::string temp;
  int fd = -1;  // the temporary, held (and so locked) until it is renamed or removed
  // Set once an entry goes wrong after its header was begun. From then on entries are refused and
  // Close discards the archive; only Create resets it.
  bool failed = false;

  void CloseTemp() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  // Drops an unfinished archive, and does nothing when none is open. The archive is freed first
  // because libarchive may still write to fd while finishing, and the name is unlinked before fd
  // is closed so the lock covers the file until it is gone.
  void Abandon() {
    if (a) {
      archive_write_free(a);
      a = nullptr;
    }
    if (!temp.empty()) ::unlink(temp.c_str());
    temp.clear();
    CloseTemp();
  }

  // Writes one regular-file entry whose bytes come from read(buf, size) -> count, 0 at the end, -1 on error.
  template <typename ReadFn>
  bool WriteEntry(std::string_view name, int64_t size, ReadFn&& read) {
    if (!a || failed) return false;
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, std::string(name).c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    // The size goes into the header before any data, so the bytes that follow must match it
    // exactly. A file that shrinks or grows after it was measured makes the entry fail.
    archive_entry_set_size(e, size);
    archive_entry_set_mtime(e, ::time(nullptr), 0);
    bool ok = archive_write_header(a, e) == ARCHIVE_OK;
    archive_entry_free(e);
    if (!ok) {
      failed = true;
      return false;
    }
    char buf[65536];
    int64_t total = 0;
    for (;;) {
      ssize_t n = read(buf, sizeof buf);
      if (n < 0) break;
      if (n == 0) break;
      if (archive_write_data(a, buf, static_cast<size_t>(n)) != n) {
        failed = true;
        return false;
      }
      total += n;
    }
    if (total != size) {
      // The header promised size bytes; an entry cut short would leave a broken archive.
      failed = true;
      return false;
    }
    if (archive_write_finish_entry(a) != ARCHIVE_OK) {
      failed = true;
      return false;
    }
    return true;
  }
};

Writer::Writer() : state_(std::make_unique<State>()) {}
Writer::~Writer() { state_->Abandon(); }

bool Writer::Create(const std::string& path) {
  state_->Abandon();
  state_->failed = false;
  state_->path = path;
  state_->fd = posix::CreateTempBeside(path, state_->temp);
  // No temporary was made, so the name is cleared to keep a later Abandon from unlinking anything.
  if (state_->fd < 0) {
    state_->temp.clear();
    return false;
  }
  archive* a = archive_write_new();
  if (!a) {
    state_->Abandon();
    return false;
  }
  // Stored before it is configured, so that Abandon frees it on the failure path below. The format
  // has to be set before the options, which are addressed to the zip module.
  state_->a = a;
  if (archive_write_set_format_zip(a) != ARCHIVE_OK ||
      archive_write_set_options(a, "zip:compression=deflate,zip:compression-level=6") != ARCHIVE_OK ||
      archive_write_open_fd(a, state_->fd) != ARCHIVE_OK) {
    state_->Abandon();
    return false;
  }
  return true;
}

bool Writer::AddFile(std::string_view entry_name, const std::string& source) {
  if (!state_->a || state_->failed) return false;
  int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Checks up to here run before any header is written, so a missing source or a folder leaves the
  // archive usable for further entries.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  bool ok = state_->WriteEntry(entry_name, st.st_size, [fd](char* buf, size_t size) -> ssize_t {
    for (;;) {
      ssize_t n = ::read(fd, buf, size);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  });
  ::close(fd);
  return ok;
}

bool Writer::AddData(std::string_view entry_name, std::string_view data) {
  // Shared by the successive calls of the lambda. For 70000 bytes they return 65536, 4464 and then
  // 0, which ends the entry.
  size_t pos = 0;
  return state_->WriteEntry(entry_name, static_cast<int64_t>(data.size()),
                            [&](char* buf, size_t size) -> ssize_t {
                              size_t n = std::min(size, data.size() - pos);
                              std::copy_n(data.data() + pos, n, buf);
                              pos += n;
                              return static_cast<ssize_t>(n);
                            });
}

bool Writer::Close() {
  if (!state_->a) return false;
  // Closing writes the central directory, without which the zip is incomplete, so its result
  // counts as much as that of the entries.
  bool ok = !state_->failed && archive_write_close(state_->a) == ARCHIVE_OK;
  archive_write_free(state_->a);
  state_->a = nullptr;
  // The data reaches the disk before the rename, so the final name never points to contents that
  // were not yet flushed. libarchive leaves fd open, which is why it can still be synced here.
  if (ok) ok = posix::SyncToDisk(state_->fd) && fs::Rename(state_->temp, state_->path);
  if (ok) {
    // The temporary's name no longer exists after the rename; clearing it keeps the destructor
    // from unlinking that path.
    state_->temp.clear();
    state_->CloseTemp();
  } else {
    state_->Abandon();
  }
  return ok;
}

// --- Reader ---

struct Reader::State {
  archive* a = nullptr;
  // Belongs to the archive, which reuses or frees it, so it is only reset here and never freed.
  archive_entry* entry = nullptr;
  std::string name;
  bool is_file = false;
  int64_t size = -1;
  // The data is a forward stream: once Read or ExtractTo has begun on an entry, even if it failed,
  // another attempt gets nothing until Next.
  bool data_taken = false;
  bool damaged = false;
  bool ratio_exceeded = false;
  int64_t data_start = 0;  // the archive's read position where the current entry's data begins
  // Open reads the first header to tell an archive from other files; Next hands it out.
  int first_rc = ARCHIVE_EOF;
  archive_entry* first = nullptr;
  bool first_pending = false;

  void Release() {
    if (a) archive_read_free(a);
    a = nullptr;
    entry = nullptr;
    first = nullptr;
    first_pending = false;
    name.clear();
    is_file = false;
    size = -1;
    damaged = false;
    ratio_exceeded = false;
  }
};

Reader::Reader() : state_(std::make_unique<State>()) {}
Reader::~Reader() { state_->Release(); }

bool Reader::Open(const std::string& path) {
  state_->Release();
  if (!fs::Exists(path) || fs::IsFolder(path)) return false;
  archive* a = archive_read_new();
  if (!a) return false;
  archive_read_support_format_zip(a);
  if (archive_read_open_filename(a, path.c_str(), 65536) != ARCHIVE_OK) {
    archive_read_free(a);
    return false;
  }
  archive_entry* e = nullptr;
  int rc = archive_read_next_header(a, &e);
  // An end-of-archive result is accepted: an empty zip opens, and its first Next returns false
  // without marking damage.
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN && rc != ARCHIVE_EOF) {
    archive_read_free(a);
    return false;
  }
  state_->a = a;
  state_->first_rc = rc;
  state_->first = e;
  state_->first_pending = true;
  return true;
}

bool Reader::Next() {
  State& s = *state_;
  if (!s.a) return false;
  archive_entry* e = nullptr;
  int rc;
  if (s.first_pending) {
    s.first_pending = false;
    rc = s.first_rc;
    e = s.first;
  } else {
    rc = archive_read_next_header(s.a, &e);
  }
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
    // ARCHIVE_EOF only at the archive's central directory; a cut archive ends with a failure.
    if (rc != ARCHIVE_EOF) s.damaged = true;
    s.entry = nullptr;
    s.name.clear();
    s.is_file = false;
    return false;
  }
  s.entry = e;
  s.data_start = archive_filter_bytes(s.a, 0);
  const char* utf8 = archive_entry_pathname_utf8(e);
  const char* raw = archive_entry_pathname(e);
  // The UTF-8 form is null when the stored name cannot be converted; the raw bytes are used then,
  // and an empty name if there are none.
  s.name = utf8 ? utf8 : (raw ? raw : "");
  s.is_file = archive_entry_filetype(e) == AE_IFREG;
  s.size = archive_entry_size_is_set(e) ? static_cast<int64_t>(archive_entry_size(e)) : -1;
  s.data_taken = false;
  return true;
}

bool Reader::Damaged() const { return state_->damaged; }
bool Reader::RatioExceeded() const { return state_->ratio_exceeded; }
const std::string& Reader::Name() const { return state_->name; }
bool Reader::IsFile() const { return state_->entry && state_->is_file; }
int64_t Reader::Size() const { return state_->entry ? state_->size : -1; }

namespace {
// Streams the current entry's data to sink(buf, n) -> bool. False on a read error.
template <typename Sink>
bool CopyData(archive* a, Sink&& sink, bool* read_failed = nullptr) {
  char buf[65536];
  for (;;) {
    la_ssize_t n = archive_read_data(a, buf, sizeof buf);
    if (n < 0) {
      if (read_failed) *read_failed = true;
      return false;
    }
    if (n == 0) return true;
    if (!sink(buf, static_cast<size_t>(n))) return false;
  }
}
}  // namespace

std::optional<std::string> Reader::Read() { return Read(-1); }

std::optional<std::string> Reader::Read(int64_t max_bytes) {
  State& s = *state_;
  if (!IsFile() || s.data_taken) return std::nullopt;
  s.data_taken = true;
  std::string out;
  if (!CopyData(s.a, [&](const char* p, size_t n) {
        // Checked before appending, so the string never grows past the limit: with 10, an entry of
        // 10 bytes is returned and one of 11 gives nothing.
        if (max_bytes >= 0 && static_cast<int64_t>(out.size() + n) > max_bytes) return false;
        out.append(p, n);
        return true;
      }))
    return std::nullopt;
  return out;
}

int64_t Reader::ExtractTo(const std::string& dest) { return ExtractTo(dest, -1); }

int64_t Reader::ExtractTo(const std::string& dest, int64_t max_bytes) {
  return ExtractTo(dest, max_bytes, -1);
}

int64_t Reader::ExtractTo(const std::string& dest, int64_t max_bytes, int64_t max_ratio) {
  State& s = *state_;
  s.ratio_exceeded = false;
  if (!IsFile() || s.data_taken || dest.empty()) return -1;
  s.data_taken = true;
  std::string temp;
  int fd = posix::CreateTempBeside(dest, temp);
  if (fd < 0) return -1;
  int64_t total = 0;
  bool read_failed = false;
  bool ok = CopyData(
      s.a,
      [&](const char* p, size_t n) {
        total += static_cast<int64_t>(n);
        // Counted as the bytes arrive: the size in the entry's header is the sender's claim.
        if (max_bytes >= 0 && total > max_bytes) return false;
        if (max_ratio > 0) {
          const int64_t packed = std::max<int64_t>(archive_filter_bytes(s.a, 0) - s.data_start, kRatioFloor);
          // Dividing avoids the overflow that packed * max_ratio could cause. With a ratio of 100
          // and the floor of 4096, 409699 bytes still pass (4096 is not above 4096) and 409700
          // stop the extraction.
          if (total / max_ratio > packed) {
            s.ratio_exceeded = true;
            return false;
          }
        }
        return posix::WriteAll(fd, std::string_view(p, n));
      },
      &read_failed);
  if (read_failed) s.damaged = true;
  // Renaming only after all data has arrived leaves an existing dest untouched when the copy
  // fails, and replaces a link instead of writing through it.
  if (ok) ok = fs::Rename(temp, dest);
  if (!ok) ::unlink(temp.c_str());
  // close stands first so that it runs even when ok is already false.
  ok = (::close(fd) == 0) && ok;
  return ok ? total : -1;
}

void Reader::Close() { state_->Release(); }

}  // namespace vc::platform::zip
