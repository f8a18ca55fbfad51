#include "core/scrambler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace vc::core {
namespace {

const std::string kKey = "qe81nvx2ktr5bzlm";

// Expected results computed outside this program: the key stream from the openssl command line
// (`openssl dgst -md5 -binary` of key and salt, then `openssl enc -d -aes-128-ecb -nopad -K <block>`
// of each block under itself), the shifting by a separate script.
TEST(CryptString, MatchesIndependentVectors) {
  struct {
    std::u16string text;
    int mode;
    std::string key;
    int strength, offset;
    std::u16string want;
  } cases[] = {
      {u"Hello\r\nWorld",
       0,
       kKey,
       4,
       200,
       {0x0141, 0x0157, 0x016B, 0x015B, 0x015E, 0x000D, 0x000A, 0x014B, 0x0158, 0x0160, 0x0137, 0x0140}},
      {u"\uFEFF\r\n[Speech]\r\nRate = 10\r\n", 0, kKey, 4, 200, {0xFFF8, 0x000D, 0x000A, 0x014A, 0x0142,
                                                                 0x0147, 0x013B, 0x0159, 0x014C, 0x0156,
                                                                 0x0128, 0x000D, 0x000A, 0x0127, 0x0143,
                                                                 0x016C, 0x0146, 0x0107, 0x0119, 0x0112,
                                                                 0x0138, 0x0137, 0x000D, 0x000A}},
      // An empty key, strength 6, no offset: a varying run from identical units, past one block.
      {std::u16string(34, u'a'), 0, "", 6, 0, {0x00E7, 0x008B, 0x00A8, 0x0160, 0x00A8, 0x00D5, 0x00ED,
                                               0x0065, 0x00D2, 0x00CE, 0x0100, 0x0087, 0x00FC, 0x00D2,
                                               0x00C6, 0x00E4, 0x00ED, 0x0071, 0x00EB, 0x015B, 0x015A,
                                               0x0098, 0x00E9, 0x00AD, 0x007B, 0x006A, 0x00D5, 0x00FD,
                                               0x0089, 0x00A0, 0x00E2, 0x00EF, 0x013C, 0x0117}},
      // Strength 3 and a negative offset; the two halves of a surrogate pair move apart.
      {u"caf\u00e9 \U0001F3B5", 0, "k", 3, -5, {0x0071, 0x0072, 0x0075, 0x00ED, 0x0025, 0xD84E, 0xDFB4}},
      // Unscrambling wraps below zero.
      {u"\u0200\u0300xyz", 1, kKey, 4, 200, {0x0107, 0x020E, 0xFF79, 0xFF8A, 0xFF8B}},
      // Scrambling wraps past 65535: the first shift of this key is 249.
      {u"\uFFFF", 0, kKey, 4, 200, {0x00F8}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CryptString(c.text, c.mode, c.key, c.strength, c.offset), c.want) << c.key << " " << c.strength;
    // Any other mode undoes mode 0 (and the other way round).
    EXPECT_EQ(CryptString(c.want, c.mode == 0 ? 2 : 0, c.key, c.strength, c.offset), c.text);
  }
}

TEST(CryptString, Properties) {
  EXPECT_EQ(CryptString(u"", 0, kKey, 4, 200), u"");
  EXPECT_EQ(CryptString(u"\r\n\n\r", 0, kKey, 4, 200), u"\r\n\n\r");
  EXPECT_EQ(CryptString(u"\r\n\n\r", 1, kKey, 4, 200), u"\r\n\n\r");

  // CR and LF spend their stream bytes: what follows them differs from the same text without them.
  EXPECT_NE(CryptString(u"\r\nab", 0, kKey, 4, 200).substr(2), CryptString(u"ab", 0, kKey, 4, 200));

  const std::u16string text = u"[Speech]\r\nVoice = Anna \u00e9\u4e2d\r\n";
  EXPECT_EQ(CryptString(text, 0, kKey, 1, 200), CryptString(text, 0, kKey, 3, 200));
  EXPECT_EQ(CryptString(text, 0, kKey, 9, 200), CryptString(text, 0, kKey, 6, 200));
  EXPECT_NE(CryptString(text, 0, kKey, 4, 200), CryptString(text, 0, kKey + "x", 4, 200));

  // Each unit depends only on its place: a longer text begins with the shorter one's result.
  std::u16string longer = text + u"more";
  EXPECT_EQ(CryptString(longer, 0, kKey, 4, 200).substr(0, text.size()), CryptString(text, 0, kKey, 4, 200));

  // With strength 4 and offset 200 every shift lies in 201..263.
  std::u16string zeros(500, u'\0');
  for (char16_t u : CryptString(zeros, 0, kKey, 4, 200)) {
    EXPECT_GE(u, 201);
    EXPECT_LE(u, 263);
  }

  // Every unit outside the wrapping range comes back.
  std::u16string all;
  for (uint32_t u = 0; u < 0xFEF9; ++u) all += static_cast<char16_t>(u);
  EXPECT_EQ(CryptString(CryptString(all, 0, kKey, 4, 200), 1, kKey, 4, 200), all);

  // Shifts are taken modulo 2^16, so even the largest offset is no overflow.
  const int big = std::numeric_limits<int>::max();
  EXPECT_EQ(CryptString(CryptString(u"abc", 0, kKey, 4, big), 1, kKey, 4, big), u"abc");
}

TEST(CryptString, SaltIsABuildSetting) {
  const std::u16string text = u"same text";
  std::u16string built_in = CryptString(text, 0, kKey, 4, 200);
  setenv("VOCENTRA_SCRAMBLER_SALT", "other salt", 1);
  std::u16string other = CryptString(text, 0, kKey, 4, 200);
  unsetenv("VOCENTRA_SCRAMBLER_SALT");
  EXPECT_NE(other, built_in);
  EXPECT_EQ(CryptString(text, 0, kKey, 4, 200), built_in);
}

}  // namespace
}  // namespace vc::core
