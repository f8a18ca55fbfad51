/*
 * Linear lookups over a table that ends at a null path; EmbeddedFile returns a view of the table's
 * own data without copying it, while EmbeddedList returns strings of its own.
 */
#include "base/embedded.h"

namespace vc::core {

std::optional<std::string_view> EmbeddedFile(std::string_view path) {
  for (const detail::EmbeddedEntry* e = detail::kEmbedded; e->path; ++e)
    if (path == e->path) return std::string_view(reinterpret_cast<const char*>(e->data), e->size);
  return std::nullopt;
}

std::vector<std::string> EmbeddedList(std::string_view prefix) {
  std::vector<std::string> out;
  for (const detail::EmbeddedEntry* e = detail::kEmbedded; e->path; ++e)
    if (std::string_view(e->path).starts_with(prefix)) out.emplace_back(e->path);
  return out;
}

}  // namespace vc::core
