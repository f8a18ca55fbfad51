/*
 * Checks the escaping and decoding of XML text. Escaping is compared with a table for attributes
 * and for content, then sent back through DecodeXml. Decoding is compared with a table of edge
 * cases and with a plain reference decoder, which is also run beside it over random texts and,
 * where the fixtures are present, over whole files.
 */
#include "vdj/text.h"

#include <gtest/gtest.h>

#include <random>

#include "core/utf8.h"
#include "platform/fs.h"

namespace vc::vdj::text {
namespace {

// A reader turns a raw tab or line end inside an attribute into a blank, so there they are written
// as numeric references; in content they stay as they are.
TEST(XmlText, AttributeEscapingQuotesEverythingAReaderWouldChange) {
  struct Case {
    const char* in;
    const char* attribute;
    const char* content;
  };
  const Case cases[] = {
      {"Say \"hi\" & go", "Say &quot;hi&quot; &amp; go", "Say \"hi\" &amp; go"},
      {"it's <b>", "it&apos;s &lt;b&gt;", "it's &lt;b&gt;"},
      {"a\tb\r\nc", "a&#9;b&#13;&#10;c", "a\tb\r\nc"},
      {"bell\x07!", "bell!", "bell!"},      // XML cannot hold it at all
      {"&amp;", "&amp;amp;", "&amp;amp;"},  // escaped once more: the caller passes plain text
      {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeXmlAttribute(c.in), c.attribute) << c.in;
    EXPECT_EQ(EscapeXml(c.in), c.content) << c.in;
  }
  // The text with the bell is left out, since a dropped character cannot come back.
  for (const char* plain : {"Say \"hi\" & go", "it's <b>", "a\tb\r\nc", "&amp;"})
    EXPECT_EQ(DecodeXml(EscapeXmlAttribute(plain)), plain);
}

// The decoder as it stood before its look-ahead was bounded: it searched for ';' from each '&' to
// the end of the text. Every text must decode to the same bytes as it did.
std::string DecodedAsBefore(std::string_view s) {
  // Gives 0 for whatever is not a usable reference. That is unambiguous because code point 0 is
  // itself refused below.
  auto numeric = [](std::string_view body) -> uint32_t {
    if (body.size() < 2 || body[0] != '#') return 0;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    std::string_view digits = body.substr(hex ? 2 : 1);
    // Eight digits cannot overflow cp: the largest, FFFFFFFF in hex, just fits into 32 bits.
    if (digits.empty() || digits.size() > 8) return 0;
    uint32_t cp = 0;
    for (char c : digits) {
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (hex && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return 0;
      cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    }
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return cp;
  };
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '&') {
      std::size_t semi = s.find(';', i + 1);
      // The distance counts the '&' but not the ';', so 10 allows a body of 9. In "&#00000038;"
      // the ';' is at 10 and the reference is read; one more zero puts it at 11.
      if (semi != std::string_view::npos && semi - i <= 10) {
        std::string_view body = s.substr(i + 1, semi - i - 1);
        const char* named = body == "amp"    ? "&"
                            : body == "lt"   ? "<"
                            : body == "gt"   ? ">"
                            : body == "quot" ? "\""
                            : body == "apos" ? "'"
                                             : nullptr;
        if (named) {
          // The result goes straight to the output and is not read again, so "&amp;amp;" becomes
          // "&amp;" and not "&".
          out += named;
          i = semi + 1;
          continue;
        }
        if (uint32_t cp = numeric(body)) {
          core::AppendUtf8(out, cp);
          i = semi + 1;
          continue;
        }
      }
    }
    // An '&' that begins no reference is copied alone and the search resumes at the next
    // character. In "&&amp;;" the first body is "&amp", which is no name; the second '&' then
    // starts a good reference, giving "&&;".
    out += s[i++];
  }
  return out;
}

TEST(XmlText, DecodingIsByteForByteWhatItWas) {
  struct Case {
    const char* in;
    const char* decoded;
  };
  // The edges of the look-ahead: a body of 9 characters is the longest read.
  const Case cases[] = {
      {"a &amp; b", "a & b"},
      {"&lt;&gt;&quot;&apos;", "<>\"'"},
      {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
      {"&#00000038;", "&"},              // '#' and 8 digits: 9 characters
      {"&#000000038;", "&#000000038;"},  // 10: no reference
      {"&#x0000026;", "&"},
      {"&#x00000026;", "&#x00000026;"},
      {"& x ; &amp;", "& x ; &"},
      {"&&amp;;", "&&;"},
      {"&amp", "&amp"},
      {"&", "&"},
      {"&;", "&;"},
      {"&#0;&#xD800;&#x110000;", "&#0;&#xD800;&#x110000;"},
      {"&unknown;", "&unknown;"},
      {"&abcdefghi;&abcdefghij;", "&abcdefghi;&abcdefghij;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeXml(c.in), c.decoded) << c.in;
    // The table holds the reference decoder to the same results, so the random texts below are
    // measured against something checked itself.
    EXPECT_EQ(DecodeXml(c.in), DecodedAsBefore(c.in)) << c.in;
  }
  // Random texts of the characters references are made of, '&' and ';' at every distance.
  std::mt19937 random(35);
  // Its letters can spell all five names, and the fixed seed gives the same texts at each run.
  const std::string alphabet = "&;#xX0123456789aAfFampltgquosZ ";
  for (int n = 0; n < 20000; ++n) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    // ASSERT, so that one fault ends the loop instead of filling the log with thousands of texts.
    ASSERT_EQ(DecodeXml(text), DecodedAsBefore(text)) << text;
  }
  // Real users' files, whole.
  std::size_t files = 0;
  for (const char* kind : {"pads", "sampler", "mappers", "devices", "settings"}) {
    const std::string folder = std::string(VC_SHARED_FIXTURES) + "/" + kind;
    // A missing folder counts as an empty one; the test is skipped at the end if no file at all
    // was read.
    for (const auto& e : platform::fs::ListFolder(folder).value_or(std::vector<platform::fs::Entry>{})) {
      if (e.is_folder) continue;
      const auto text = platform::fs::ReadFile(folder + "/" + e.name);
      if (!text) continue;
      ++files;
      EXPECT_EQ(DecodeXml(*text), DecodedAsBefore(*text)) << kind << "/" << e.name;
    }
  }
  if (files == 0) GTEST_SKIP() << "no real users' files at " VC_SHARED_FIXTURES;
}

}  // namespace
}  // namespace vc::vdj::text
