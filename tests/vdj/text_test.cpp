#include "vdj/text.h"

#include <gtest/gtest.h>

namespace vc::vdj::text {
namespace {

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
  for (const char* plain : {"Say \"hi\" & go", "it's <b>", "a\tb\r\nc", "&amp;"})
    EXPECT_EQ(DecodeXml(EscapeXmlAttribute(plain)), plain);
}

}  // namespace
}  // namespace vc::vdj::text
