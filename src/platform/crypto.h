#pragma once
// Digest and block cipher (OpenSSL libcrypto).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vc::platform::crypto {

using Block = std::array<uint8_t, 16>;

// The MD5 digest (RFC 1321) of data.
Block Md5(std::string_view data);
// One AES-128 block decrypted with key (the inverse cipher of FIPS 197; no chaining, no padding).
Block Aes128DecryptBlock(const Block& key, const Block& block);
// True when signature (64 raw bytes) is a valid Ed25519 signature (RFC 8032) of message under
// public_key (32 raw bytes). Any other length is simply not valid.
bool VerifyEd25519(std::string_view message, std::string_view signature, std::string_view public_key);
// Standard base64 (RFC 4648, padded); blanks and line ends around it are ignored. Nothing when the
// text is not base64.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace vc::platform::crypto
