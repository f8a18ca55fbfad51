#include "core/scrambler.h"

#include <algorithm>
#include <cstdint>

#include "core/build_settings.h"
#include "platform/crypto.h"

namespace vc::core {

std::u16string CryptString(std::u16string_view text, int mode, std::string_view key, int strength, int offset) {
  if (text.empty()) return u"";
  strength = std::clamp(strength, 3, 6);
  const int bit_shift = 6 - strength;
  // The digest's bytes in order are the first block; it is never used itself, only its
  // decryptions under themselves.
  platform::crypto::Block block = platform::crypto::Md5(std::string(key) + BuildSetting("VOCENTRA_SCRAMBLER_SALT"));
  size_t index = 0;
  auto draw_shift = [&]() -> int {
    for (;;) {
      if (index == 0) block = platform::crypto::Aes128DecryptBlock(block, block);
      int draw = block[index] >> bit_shift;
      index = (index + 1) % block.size();
      if (draw != 0) return draw + offset;
    }
  };
  std::u16string out(text);
  for (char16_t& unit : out) {
    int shift = draw_shift();
    if (unit == u'\n' || unit == u'\r') continue;
    uint32_t moved = mode == 0 ? static_cast<uint32_t>(unit) + static_cast<uint32_t>(shift)
                               : static_cast<uint32_t>(unit) - static_cast<uint32_t>(shift);
    unit = static_cast<char16_t>(moved & 0xFFFFu);
  }
  return out;
}

}  // namespace vc::core
