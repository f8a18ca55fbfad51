#pragma once
// Digest and block cipher (OpenSSL libcrypto).
#include <array>
#include <cstdint>
#include <string_view>

namespace vc::platform::crypto {

using Block = std::array<uint8_t, 16>;

// The MD5 digest (RFC 1321) of data.
Block Md5(std::string_view data);
// One AES-128 block decrypted with key (the inverse cipher of FIPS 197; no chaining, no padding).
Block Aes128DecryptBlock(const Block& key, const Block& block);

}  // namespace vc::platform::crypto
