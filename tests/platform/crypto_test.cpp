#include <gtest/gtest.h>

#include "platform/crypto.h"

namespace vc::platform::crypto {
namespace {

std::string Hex(const Block& b) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t c : b) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

Block FromHex(const std::string& hex) {
  Block b{};
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return b;
}

TEST(Crypto, Md5MatchesTheRfcVectors) {
  struct {
    std::string data, digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Md5(c.data)), c.digest) << c.data;
}

TEST(Crypto, AesDecryptsTheFipsVector) {
  // FIPS 197, appendix C.1: the inverse cipher turns the cipher text back into the plain text.
  Block key = FromHex("000102030405060708090a0b0c0d0e0f");
  EXPECT_EQ(Hex(Aes128DecryptBlock(key, FromHex("69c4e0d86a7b0430d8cdb78070b4c55a"))),
            "00112233445566778899aabbccddeeff");
  // Appendix B's key and cipher text.
  EXPECT_EQ(Hex(Aes128DecryptBlock(FromHex("2b7e151628aed2a6abf7158809cf4f3c"),
                                   FromHex("3925841d02dc09fbdc118597196a0b32"))),
            "3243f6a8885a308d313198a2e0370734");
}

}  // namespace
}  // namespace vc::platform::crypto
