/*
 * Checks MD5, AES-128 block decryption, Ed25519 verification and Base64 decoding against fixed
 * known answers. The binary inputs are written as hex and turned into bytes by two small helpers,
 * one for fixed-size blocks and one for strings of any length; digests and decrypted blocks go
 * back to hex, so a failure prints readable text. The tests share no state and can run in any
 * order.
 */
#include "platform/crypto.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vc::platform::crypto {
namespace {

std::string Hex(const Block& b) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t c : b) {
    // The high four bits come first, so 0xd4 gives "d4"; the bytes are unsigned, which keeps both
    // indexes within 0 to 15.
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Needs two digits for each byte of the block: a shorter text makes substr or stoi throw, and
// digits beyond the block are ignored.
Block FromHex(const std::string& hex) {
  Block b{};
  for (size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return b;
}

// The 80-digit message is longer than MD5's 64-byte block, so it covers the carry into a second
// one. The last case gives its length, 3, because a plain literal would end at the zero byte.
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

// Unlike FromHex it takes any length; an odd last digit is dropped.
std::string Bytes(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// RFC 8032, 7.1, test 2 (a one-byte message); every altered part must fail.
TEST(Crypto, Ed25519AcceptsTheRfcVectorAndNothingElse) {
  const std::string key = Bytes("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
  const std::string sig = Bytes(
      "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
      "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
  const std::string msg = "\x72";
  EXPECT_TRUE(VerifyEd25519(msg, sig, key));
  // 0x73 differs from the signed 0x72 in one bit.
  EXPECT_FALSE(VerifyEd25519("\x73", sig, key));
  EXPECT_FALSE(VerifyEd25519(msg + "x", sig, key));
  std::string bad_sig = sig;
  // Flips the lowest bit of one byte, keeping the length at 64, so the refusal comes from the
  // content and not from the size.
  bad_sig[10] = static_cast<char>(bad_sig[10] ^ 1);
  EXPECT_FALSE(VerifyEd25519(msg, bad_sig, key));
  std::string bad_key = key;
  bad_key[0] = static_cast<char>(bad_key[0] ^ 1);
  EXPECT_FALSE(VerifyEd25519(msg, sig, bad_key));
  // One byte short of the 64-byte signature, then of the 32-byte key, then both empty: each must
  // return false.
  EXPECT_FALSE(VerifyEd25519(msg, sig.substr(0, 63), key));
  EXPECT_FALSE(VerifyEd25519(msg, sig, key.substr(0, 31)));
  EXPECT_FALSE(VerifyEd25519(msg, "", ""));
}

TEST(Crypto, Base64DecodesRfcVectorsAndRefusesTheRest) {
  struct Case {
    const char* in;
    std::optional<std::string> out;
  };
  // An empty input decodes to an empty string, which differs from nullopt, a refusal. White space
  // is accepted around the text but not inside it, and padding only at the very end.
  const Case cases[] = {
      {"", std::string()},
      {"Zg==", std::string("f")},
      {"Zm8=", std::string("fo")},
      {"Zm9v", std::string("foo")},
      {"Zm9vYmFy", std::string("foobar")},
      {"  Zm9vYg==\r\n", std::string("foob")},
      {"/+8=", std::string("\xff\xef")},
      {"Zm9", std::nullopt},
      {"Zg=a", std::nullopt},
      {"=Zg=", std::nullopt},
      {"Zm9v!A==", std::nullopt},
      {"Zg==Zg==", std::nullopt},
      {"Zm 9v", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeBase64(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vc::platform::crypto
