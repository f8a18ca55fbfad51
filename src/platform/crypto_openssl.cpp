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
  bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key.data(), nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
            EVP_DecryptUpdate(ctx, out.data(), &n, block.data(), static_cast<int>(block.size())) == 1 &&
            n == static_cast<int>(out.size());
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) std::abort();
  return out;
}

}  // namespace vc::platform::crypto
