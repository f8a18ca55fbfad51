// Replies of the update service. The first byte sets the translators' test mode (bit 0); the next
// four the running build's number; the rest is the reply.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "core/helpers.h"
#include "fuzz_support.h"
#include "update/reply.h"

using namespace vc;

namespace {

// The number as the reply's reader must see it, worked out in 128 bits.
int64_t Reference(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  __int128 v = 0;
  const __int128 cap = static_cast<__int128>(std::numeric_limits<int64_t>::max()) + 1;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<__int128>(v * 10 + (s[i] - '0'), cap);
  if (negative) v = -v;
  v = std::clamp<__int128>(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  return static_cast<int64_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  bool test_mode = data[0] & 1;
  int32_t version;
  std::memcpy(&version, data + 1, 4);
  std::string_view reply = fuzz::AsText(data + 5, size - 5);

  update::ReplyFacts f = update::ReadReply(reply, version, test_mode);
  fuzz::Check(f.dl.empty() || f.dl.starts_with("https://"), "download address that is not https", f.dl);
  fuzz::Check(f.long_form || (f.dl.empty() && !f.has_test_mode_until), "short form with long-form facts");

  fuzz::Check(core::ParseNumber(reply) == Reference(reply), "number read wrongly", reply);
  for (std::string_view name : {"CV", "FS", "DL", "TM", "TV", "TFS", "PRD", "DB", "MS", "WM"}) {
    std::string value = update::TagValue(reply, name);
    fuzz::Check(value.find(":>") == std::string::npos, "tag value runs past its end", value);
    fuzz::Check(core::ParseNumber(value) == Reference(value), "number read wrongly", value);
  }
  return 0;
}
