#pragma once
// Bank packs: the checks every archive entry passes before it is written.
#include <cstdint>
#include <string_view>

namespace vc::sampler {

// An entry name (slashes) that is never unpacked: empty, absolute, a drive ("C:"), starting with
// ".", or with a ".." part.
bool IsRefusedEntryName(std::string_view name);
// The most bytes one import writes in all, and the most entries a pack may hold
// (VOCENTRA_SAMPLER_IMPORT_MAX_BYTES, VOCENTRA_SAMPLER_IMPORT_MAX_ENTRIES).
int64_t ImportByteCap();
int64_t ImportEntryCap();

}  // namespace vc::sampler
