// The custom page as text: what is listed, and that a render changes only what was edited.
#include "pads/custom_page.h"

#include <gtest/gtest.h>

#include "support.h"

namespace vc::pads {
namespace {

using testing::WellFormed;

// A page of our own with what real pages hold: two-blank indents, CR LF, color before name, an
// empty element, a multi-line menu, parameters, and pads inside <custompadsmode>.
const std::string kPage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<page name=\"Mine\">\r\n"
    "  <pad1 color=\"color &apos;red&apos;\" name=\"Go &amp; stop\">play &amp; stop</pad1>\r\n"
    "  <shift_pad4 />\r\n"
    "  <pad2 name='a > b'>goto_cue 2</pad2>  \r\n"
    "  <param1 name=\"x\">filter</param1>\r\n"
    "  <menu>One =[a]\n"
    "Two &gt;&gt; three +[b]</menu>\r\n"
    "  <pad3\r\n"
    "    name=\"split\">over lines</pad3>\r\n"
    "  <custompadsmode nb=\"4\">\r\n"
    "    <pad5 name=\"inner\">slicer 1</pad5>\r\n"
    "  </custompadsmode>\r\n"
    "  <!-- <pad6 name=\"comment\">x</pad6> -->\r\n"
    "</page>\r\n";

// Slots are reported in page order and without markup: pad6 sits inside a comment, so it is in
// neither list, and the param and menu elements count as no pads. The three listed pads each fill
// one line of their own.
TEST(CustomPage, ListsOnlyOneLinePadsDirectlyInThePage) {
  auto page = ParsePadPage(kPage);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->pads.size(), 3u);
  EXPECT_EQ(page->pads[0].slot, "pad1");
  // Names and actions are held decoded, so "&amp;" in the page is a plain "&" here. RenderPadPage
  // has to escape them again when it writes a changed value.
  EXPECT_EQ(page->pads[0].name, "Go & stop");
  EXPECT_EQ(page->pads[0].action, "play & stop");
  EXPECT_EQ(page->pads[1].slot, "shift_pad4");
  EXPECT_EQ(page->pads[1].name, "");
  EXPECT_EQ(page->pads[1].action, "");
  EXPECT_EQ(page->pads[2].slot, "pad2");
  EXPECT_EQ(page->pads[2].name, "a > b") << "quotes honoured in the start tag";
  EXPECT_EQ(page->pads[2].action, "goto_cue 2");
  // The multi-line pad and the inner pad are kept but not listed; their slots are in use.
  EXPECT_EQ(page->unlisted_slots, (std::vector<std::string>{"pad3", "pad5"}));
  // Indent and line end come from the page itself and shape the lines of added pads. The bare "\n"
  // inside the menu text does not sway the result: the page still counts as a CR LF one.
  EXPECT_EQ(page->indent, "  ");
  EXPECT_EQ(page->eol, "\r\n");
}

TEST(CustomPage, RenderWithoutEditsIsTheTextAsRead) {
  auto page = ParsePadPage(kPage);
  ASSERT_TRUE(page);
  // The edits run parallel to the listed pads, one for each index, and a default PadEdit leaves
  // its pad alone. Comparing whole texts also covers what the parse does not list, such as the
  // comment, the single quotes and the blanks after pad2.
  EXPECT_EQ(RenderPadPage(*page, std::vector<PadEdit>(page->pads.size()), {}), kPage);
}

// One edit of each kind in a single render, to show that they do not disturb each other. Only the
// value that differs from the one read is written anew, so pad1 keeps its color attribute and its
// place before the name.
TEST(CustomPage, ChangedPadKeepsItsLineAndOtherAttributes) {
  auto page = ParsePadPage(kPage);
  ASSERT_TRUE(page);
  std::vector<PadEdit> edits(page->pads.size());
  edits[0] = {PadEdit::Change, "New \"one\"", "play & stop"};  // the action as read: kept as written
  // This pad was an empty element without a name, so the change has to add the attribute and open
  // the element into a start and an end tag to hold the action.
  edits[1] = {PadEdit::Change, "Four", "cue < 4"};
  edits[2] = {PadEdit::Remove, "", ""};
  std::string expected =
      testing::ReplacedOnce(kPage, "name=\"Go &amp; stop\">", "name=\"New &quot;one&quot;\">");
  expected =
      testing::ReplacedOnce(expected, "<shift_pad4 />", "<shift_pad4 name=\"Four\">cue &lt; 4</shift_pad4>");
  // A removal takes the whole line, from the indent through the trailing blanks to the CR LF, so
  // no empty line stays behind.
  expected = testing::ReplacedOnce(expected, "  <pad2 name='a > b'>goto_cue 2</pad2>  \r\n", "");
  const std::string out = RenderPadPage(*page, edits, {});
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(WellFormed(out));
}

// New pads follow in the order given, with the page's own indent and line end. In names both kinds
// of quote are escaped as well as "&". Reading the result back must give the decoded values again,
// after the three pads already there: 3 + 2 = 5.
TEST(CustomPage, AddedPadsGoBeforeThePageEndInTheFilesForm) {
  auto page = ParsePadPage(kPage);
  ASSERT_TRUE(page);
  const std::string out = RenderPadPage(*page, std::vector<PadEdit>(page->pads.size()),
                                        {{"pad7", "Say \"hi\" & go", "a & b < c"}, {"pad8", "it's", "x"}});
  EXPECT_EQ(out,
            testing::ReplacedOnce(kPage, "</page>\r\n",
                                  "  <pad7 name=\"Say &quot;hi&quot; &amp; go\">a &amp; b &lt; c</pad7>\r\n"
                                  "  <pad8 name=\"it&apos;s\">x</pad8>\r\n"
                                  "</page>\r\n"));
  EXPECT_TRUE(WellFormed(out));
  auto again = ParsePadPage(out);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->pads.size(), 5u);
  EXPECT_EQ(again->pads[3].name, "Say \"hi\" & go");
  EXPECT_EQ(again->pads[3].action, "a & b < c");
  EXPECT_EQ(again->pads[4].name, "it's");
}

// With no pad line to copy from, the added line falls back to a tab and "\n". A self-closed page
// is opened into two tags first, and whatever followed it, such as the final line end, stays after
// the new end tag.
TEST(CustomPage, AddedPadsInPagesWithoutLinesOfTheirOwn) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"<page></page>", "<page>\n\t<pad1 name=\"n\">a</pad1>\n</page>"},
      {"<page name=\"p\" />\n", "<page name=\"p\">\n\t<pad1 name=\"n\">a</pad1>\n</page>\n"},
      {kEmptyCustomPage.data(),
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page>\n\t<pad1 name=\"n\">a</pad1>\n</page>\n"},
      {"<page><pad2>b</pad2></page>", "<page><pad2>b</pad2>\n\t<pad1 name=\"n\">a</pad1>\n</page>"},
      // Not at a start tag, or inside markup: the line is split before </page>.
      {"<page><!--\n<pad2>b</pad2>--></page>",
       "<page><!--\n<pad2>b</pad2>-->\n\t<pad1 name=\"n\">a</pad1>\n</page>"},
  };
  for (const Case& c : cases) {
    auto page = ParsePadPage(c.text);
    ASSERT_TRUE(page) << c.text;
    // The edits may be empty here because no pad in these pages is listed: pad2 shares its line or
    // lies in a comment.
    const std::string out = RenderPadPage(*page, {}, {{"pad1", "n", "a"}});
    EXPECT_EQ(out, c.expected) << c.text;
    auto again = ParsePadPage(out);
    ASSERT_TRUE(again) << out;
    // The added pad must stand alone on its line, or the next read would not list it: the count
    // goes from 0 to 1.
    EXPECT_EQ(again->pads.size(), page->pads.size() + 1) << out;
  }
}

// Whether a pad stands alone on its line, looked at from the blanks beside it.
TEST(CustomPage, APadIsListedOnlyAloneOnOneLine) {
  struct Case {
    const char* text;
    // The expected line includes its blanks and its line end. A lone "\r" before the pad counts as
    // a blank, not as a line end, as the second row shows.
    const char* listed_line;  // nullptr: pad1 is not listed
  } cases[] = {
      {"<page>\n  <pad1>a</pad1>  \r\n</page>", "  <pad1>a</pad1>  \r\n"},
      {"<page>\n\t \r<pad1 name=\"n\"/>\t\n</page>\n", "\t \r<pad1 name=\"n\"/>\t\n"},
      {"<page>\n<pad1>a</pad1>\n</page>", "<pad1>a</pad1>\n"},
      {"<page>\n<x/> <pad1>a</pad1>\n</page>", nullptr},
      {"<page>\n\t<pad1>a</pad1> <x/>\n</page>", nullptr},
      {"<page><pad1>a</pad1>\n</page>", nullptr},
      {"<page>\n<pad1>a</pad1></page>", nullptr},
      {"<page>\n\t<pad1\n name='x'>a</pad1>\n</page>", nullptr},
      {"<page>\n\t<pad1>a\nb</pad1>\n</page>", nullptr},
      {"<page>\n\t<pad1>a<b/></pad1>\n</page>", nullptr},
      {"<page>\n\t<x><pad1>a</pad1></x>\n</page>", nullptr},
      {"<page>\n<x>\n<pad1>a</pad1>\n</x>\n</page>", nullptr},
  };
  for (const Case& c : cases) {
    auto page = ParsePadPage(c.text);
    ASSERT_TRUE(page) << c.text;
    if (c.listed_line) {
      ASSERT_EQ(page->pads.size(), 1u) << c.text;
      EXPECT_EQ(page->pads[0].line, c.listed_line) << c.text;
      EXPECT_EQ(RenderPadPage(*page, {{PadEdit::Remove, "", ""}}, {}),
                testing::ReplacedOnce(c.text, c.listed_line, ""))
          << c.text;
    } else {
      EXPECT_TRUE(page->pads.empty()) << c.text;
      // A pad that cannot be edited still occupies its slot, so it has to be reported here.
      EXPECT_EQ(page->unlisted_slots, std::vector<std::string>{"pad1"}) << c.text;
    }
  }
}

// A page with elements nested many deep, many on one line after a long run of blanks, and pads on
// lines around them: every pad is listed, and an edit changes only its own line. (How fast such
// pages are read is measured in bench/readers_bench.)
TEST(CustomPage, HugePagesListEveryPad) {
  // The parentheses matter: this builds 65536 blanks, where braces would make a two-character
  // string. The nesting goes 20000 levels deep, which a reader that recursed for each level would
  // pay for in stack.
  std::string nest, row(1 << 16, ' ');
  for (int i = 0; i < 20000; ++i) nest += "<a>";
  for (int i = 0; i < 20000; ++i) nest += "</a>";
  for (int i = 0; i < 10000; ++i) row += "<b/>";
  const std::string text = "<page>\n\t<pad1 name=\"one\">a</pad1>\n\t" + nest + "\n" + row +
                           "\n\t<pad2 name=\"two\">b</pad2>\n\t<pad3>" + std::string(4096, '&') +
                           "</pad3>\n</page>\n";
  auto page = ParsePadPage(text);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->pads.size(), 3u);
  EXPECT_EQ(page->pads[0].name, "one");
  EXPECT_EQ(page->pads[1].name, "two");
  // Bare ampersands that start no reference are read as plain text and do not make the page
  // invalid.
  EXPECT_EQ(page->pads[2].action, std::string(4096, '&'));
  // The line that starts with 65536 blanks holds no pad and does not set the indent.
  EXPECT_EQ(page->indent, "\t");
  const std::string out =
      RenderPadPage(*page, {{}, {PadEdit::Change, "Two", "b"}, {}}, {{"pad4", "four", "d"}});
  EXPECT_EQ(out, testing::ReplacedOnce(testing::ReplacedOnce(text, "\"two\"", "\"Two\""), "</page>\n",
                                       "\t<pad4 name=\"four\">d</pad4>\n</page>\n"));
}

TEST(CustomPage, DecodesEveryReference) {
  // Decimal and hexadecimal character references are mixed with named ones: 65 is "A" and
  // hexadecimal 42 is "B".
  auto page =
      ParsePadPage("<page>\n\t<pad1 name=\"&#65;&#x42;&lt;&apos;\">&quot;x&quot; &gt; y</pad1>\n</page>\n");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->pads.size(), 1u);
  EXPECT_EQ(page->pads[0].name, "AB<'");
  EXPECT_EQ(page->pads[0].action, "\"x\" > y");
}

// A text that is not well formed, or whose root is not exactly "page", gives no result at all.
// That differs from an empty page, which parses and lists no pads. The root name is compared
// whole, so "pages" does not pass, and a second root after the first is refused too.
TEST(CustomPage, TextsThatAreNoPadPage) {
  for (const char* text : {
           "just some words in a file",
           "<?xml version=\"1.0\"?>\n<pages>\n</pages>\n",
           "<page>\n\t<pad1 name=\"x\">a</pad2>\n</page>\n",
           "<page>\n\t<pad1 name=\"x\">a\n",
           "<page>\n\t<pad1 name=\"x>a</pad1>\n</page>\n",
           "<page>\n<!-- open comment\n</page>\n",
           "<page></page><page></page>",
           "<page>\n\t<pad1 name>a</pad1>\n</page>\n",
       }) {
    EXPECT_FALSE(ParsePadPage(text)) << text;
  }
}

// The slots come in blocks of eight, plain before shifted: pad1 starts at 0, shift_pad1 at 8, pad9
// at 16 and shift_pad9 at 24. Code that finds a slot by its index depends on this order.
TEST(CustomPage, SlotTableOrder) {
  const auto& t = PadSlotTable();
  ASSERT_EQ(t.size(), 32u);
  EXPECT_EQ(t[0], "pad1");
  EXPECT_EQ(t[7], "pad8");
  EXPECT_EQ(t[8], "shift_pad1");
  EXPECT_EQ(t[16], "pad9");
  EXPECT_EQ(t[24], "shift_pad9");
  EXPECT_EQ(t[31], "shift_pad16");
}

}  // namespace
}  // namespace vc::pads
