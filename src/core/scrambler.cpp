#include "core/scrambler.h"

#include <algorithm>
#include <cstdint>

#include "base/build_settings.h"
#include "platform/crypto.h"

namespace vc::core {

std::u16string CryptString(std::u16string_view text, int mode, std::string_view key, int strength,
                           int offset) {
  if (text.empty()) return u"";
  strength = std::clamp(strength, 3, 6);
  const int bit_shift = 6 - strength;
  // The digest's bytes in order are the first block; it is never used itself, only its
  // decryptions under themselves.
  platform::crypto::Block block =
      platform::crypto::Md5(std::string(key) + BuildSetting("VOCENTRA_SCRAMBLER_SALT"));
  size_t index = 0;
  // Units move modulo 2^16, so the shift is worked out unsigned: any offset is safe.
  auto draw_shift = [&]() -> uint32_t {
    for (;;) {
      if (index == 0) block = platform::crypto::Aes128DecryptBlock(block, block);
      int draw = block[index] >> bit_shift;
      index = (index + 1) % block.size();
      if (draw != 0) return static_cast<uint32_t>(draw) + static_cast<uint32_t>(offset);
    }
  };
  std::u16string out(text);
  for (char16_t& unit : out) {
    uint32_t shift = draw_shift();
    if (unit == u'\n' || unit == u'\r') continue;
    uint32_t moved = mode == 0 ? static_cast<uint32_t>(unit) + shift : static_cast<uint32_t>(unit) - shift;
    unit = static_cast<char16_t>(moved & 0xFFFFu);
  }
  return out;
}

}  // namespace vc::core
