#pragma once
// Small helpers shared by the fuzz targets.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vc::fuzz {

// A property broken: libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "property broken: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void Check(bool ok, const char* what, std::string_view detail = {}) {
  if (!ok) Fail(what, detail);
}

// Writes bytes as the file at path, plainly: the program's own writers flush to disk, which would
// slow every run down.
inline void WritePlain(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
    Fail("cannot write", path);
}

// libxml2, the judge of well-formed XML in some targets, raises each fault of a text one by one:
// over a megabyte of malformed references that takes longer than the time-out that catches a
// quadratic reader (scripts/fuzz). A larger text is not judged, so what needs the judgement of the
// input is not checked for it; the readers still run over it.
inline constexpr size_t kLargestJudged = 256 * 1024;
inline bool Judged(std::string_view text) { return text.size() <= kLargestJudged; }

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The pieces of text between separators (an empty text gives one empty piece).
inline std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

inline bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    static constexpr uint32_t kMinOf[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinOf[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

// A folder of its own under the temporary folder, made once per process and removed at its normal
// end (a crash leaves it behind).
inline const std::string& ScratchFolder() {
  // Never destroyed, so the clean-up at exit can still read it.
  static const std::string* folder = [] {
    // Memory-backed where there is one: some targets write files on every run.
    const char* base = getenv("TMPDIR");
    std::string dir = base && *base ? base : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    auto* made = new std::string(dir + "/vc_fuzz_XXXXXX");
    if (!mkdtemp(made->data())) Fail("cannot make a scratch folder", *made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return made;
  }();
  return *folder;
}

}  // namespace vc::fuzz
