#pragma once
// Files under data/, compiled into the program.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::core {

// The bytes of data/<path> ("templates/device.xml"), or nothing when no such file was embedded.
std::optional<std::string_view> EmbeddedFile(std::string_view path);
// The paths of all embedded files that begin with prefix, sorted.
std::vector<std::string> EmbeddedList(std::string_view prefix = "");

namespace detail {
struct EmbeddedEntry {
  const char* path;
  const unsigned char* data;
  std::size_t size;
};
extern const EmbeddedEntry kEmbedded[];
}  // namespace detail
}  // namespace vc::core
