/*
 * Wraps libcrypto's one-shot digest, single-block AES and Ed25519 calls, and decodes base64 by
 * hand. The functions share no state. Md5 and Aes128DecryptBlock abort when the library fails,
 * while VerifyEd25519 and DecodeBase64 report bad input through their result.
 */
#include <openssl/evp.h>

#include <cstdlib>

#include "platform/crypto.h"

namespace vc::platform::crypto {

Block Md5(std::string_view data) {
  Block out{};
  unsigned int n = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &n, EVP_md5(), nullptr) != 1 || n != out.size())
    std::abort();  // only an allocation failure inside libcrypto gets here
  return out;
}

Block Aes128DecryptBlock(const Block& key, const Block& block) {
  Block out{};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  // Padding must be off: otherwise the update holds back the final block to strip it, n stays 0
  // and the check fails.
  bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
            EVP_DecryptUpdate(ctx, out.data(), &n, block.data(), static_cast<int>(block.size())) == 1 &&
            n == static_cast<int>(out.size());
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) std::abort();
  return out;
}

bool VerifyEd25519(std::string_view message, std::string_view signature, std::string_view public_key) {
  if (signature.size() != 64 || public_key.size() != 32) return false;
  EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                              reinterpret_cast<const unsigned char*>(public_key.data()),
                                              public_key.size());
  if (!key) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // The digest is null because Ed25519 does its own hashing, so the whole message goes in with one
  // call.
  bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                             reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  // Both frees run on success and failure alike; a null ctx is accepted.
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  return ok;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // Empty text passes here and decodes to an empty string, not to nothing.
  if (text.size() % 4 != 0) return std::nullopt;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      // Padding counts only in the last two places of the final group; elsewhere '=' reaches
      // value() and is refused.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;  // data after padding
      v[k] = value(c);
      if (v[k] < 0) return std::nullopt;
    }
    // Four 6-bit values make 24 bits, sent out high byte first. "TWE=" gives 19, 22, 4, 0, so n is
    // 0x4D6100; with pad 1 the third byte is dropped, leaving "Ma".
    const uint32_t n =
        (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
    out += static_cast<char>((n >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(n & 0xFF);
  }
  return out;
}

}  // namespace vc::platform::crypto
