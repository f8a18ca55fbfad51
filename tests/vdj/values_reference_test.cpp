// The look-ups and the replacement of settings values were rewritten for files of megabytes; the
// texts they give must stay those of the first, plain implementation, kept here as the reference.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "language/text.h"
#include "support.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::vdj {
namespace {

namespace reference {
// Folds ASCII letters alone, whatever the locale; the bytes of UTF-8 characters pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::size_t FindNoCase(std::string_view s, std::string_view needle, std::size_t pos = 0) {
  // An empty needle is found at pos itself, up to and including the end of the text.
  if (needle.empty()) return pos <= s.size() ? pos : std::string_view::npos;
  if (needle.size() > s.size()) return std::string_view::npos;
  const char first = Lower(needle[0]);
  // Adding to i, rather than subtracting from the text's size, keeps a pos beyond the end from
  // wrapping round: the loop just does not run.
  for (std::size_t i = pos; i + needle.size() <= s.size(); ++i) {
    if (Lower(s[i]) != first) continue;
    std::size_t k = 1;
    while (k < needle.size() && Lower(s[i + k]) == Lower(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// Goes on behind each hit in the old text, so what was put in is not searched again. The searched
// text must not be empty, or pos would stand still; the callers here pass whole tags or elements.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size())
    out.append(text.substr(pos, hit - pos)).append(to);
  out.append(text.substr(pos));
  return out;
}

// The exact spellings the look-ups go by. Blanks count: "<a/>" is not the empty form of "a", since
// that has a blank before the slash.
std::string Modified(std::string_view k) { return "<" + std::string(k) + " modified=\"yes\">"; }
std::string Open(std::string_view k) { return "<" + std::string(k) + ">"; }
std::string Close(std::string_view k) { return "</" + std::string(k) + ">"; }
std::string Empty(std::string_view k) { return "<" + std::string(k) + " />"; }

// The opening tag must match in case, the closing one need not. The plain form is looked for
// first, wherever it stands: from "<a modified="yes">1</a><a>2</a>" the answer for "a" is "2".
std::string Get(std::string_view text, std::string_view key) {
  std::string open = Open(key);
  std::size_t at = text.find(open);
  if (at == std::string_view::npos) {
    open = Modified(key);
    at = text.find(open);
  }
  // The empty form matters only when neither opening tag is there. It tells a known key without a
  // value from a key the text does not have.
  if (at == std::string_view::npos)
    return text.find(Empty(key)) != std::string_view::npos ? "Not Set" : "Not Available";
  const std::size_t begin = at + open.size();
  const std::size_t end = FindNoCase(text, Close(key), begin);
  // The first element decides, even when a later one has a value: "<a></a><a>3</a>" gives "Not
  // Set". A tag that is not closed gives the same answer.
  if (end == std::string_view::npos || end == begin) return "Not Set";
  return text::DecodeXml(text.substr(begin, end - begin));
}

// Finds elements without regard to case but replaces by exact text. "<A>1</A>" is found for "<a>",
// yet the text then replaced is "<a>1</a>", so the capitals stay unless the exact form is
// elsewhere. Copies with the same value are replaced together, also those before pos.
void Pass(std::string& text, const std::string& tag, const std::string& close, const std::string& element,
          bool fill) {
  std::size_t pos = 0;
  while ((pos = FindNoCase(text, tag, pos)) != std::string::npos) {
    const std::size_t begin = pos + tag.size();
    const std::size_t end = FindNoCase(text, close, begin);
    if (end == std::string::npos) return;
    // A pair with nothing in it is filled when there is a value to set and is otherwise left as it
    // is, not shortened to the empty form.
    if (end > begin || fill) text = ReplaceAll(text, tag + text.substr(begin, end - begin) + close, element);
    // This is the place of the old closing tag, used in the changed text. Clearing "a" in "<a>long
    // old value</a><a>1</a>" gives "<a /><a>1</a>", 13 characters, and the search goes on from 17,
    // so the second element stays. The function under test must pass over the same ones.
    pos = end;
  }
}

std::string Set(std::string text, std::string_view key, std::string_view value) {
  if (text.empty() || key.empty()) return text;
  const std::string k(key);
  // The two broadcast keys are written without the modified mark; other keys get it. "9" for "a"
  // gives "<a modified="yes">9</a>".
  std::string element = value.empty() ? Empty(k)
                        : k == "broadcastVideoURL" || k == "broadcastVideoKey"
                            ? Open(k) + text::EscapeXml(value) + Close(k)
                            : Modified(k) + text::EscapeXml(value) + Close(k);
  // Modified elements go first, plain ones next, and the empty form last and only for a value.
  // Each pass works on the text the one before left. A key in none of these forms is not added.
  Pass(text, Modified(k), Close(k), element, !value.empty());
  Pass(text, Open(k), Close(k), element, !value.empty());
  if (!value.empty()) text = ReplaceAll(text, Empty(k), element);
  return text;
}
}  // namespace reference

// Texts of the pieces a settings file is made of, the tricky ones among them: tags of another
// case, tags without their end, keys that begin other keys, stray "<" and ">", references.
std::string RandomText(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {"<a>",
                                                  "</a>",
                                                  "<A>",
                                                  "</A>",
                                                  "<a modified=\"yes\">",
                                                  "<A MODIFIED=\"YES\">",
                                                  "<a />",
                                                  "<a/>",
                                                  "<ab>",
                                                  "</ab>",
                                                  "<ab />",
                                                  "<b>",
                                                  "</b>",
                                                  "<b modified=\"yes\">",
                                                  "x",
                                                  "y z",
                                                  "<",
                                                  ">",
                                                  "&amp;",
                                                  "&#233;",
                                                  "\r\n\t",
                                                  "<<a>",
                                                  "<a>>",
                                                  "</A >",
                                                  "<broadcastVideoURL>",
                                                  "</broadcastVideoURL>",
                                                  "<broadcastVideoURL />",
                                                  "1",
                                                  "</a></a>"};
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 14);
  std::string text;
  // The length may be 0, so the callers have to deal with an empty text. Joining pieces without
  // regard to sense also gives nested, crossed and unclosed elements.
  for (int n = length(rng); n > 0; --n) text += pieces[piece(rng)];
  return text;
}

// "a" and "A" are separate keys because opening tags are matched by case, and "a" also begins
// "ab". The empty key must stay last, since a test below cuts it off by its place.
const std::vector<std::string> kKeys = {"a", "A", "ab", "b", "broadcastVideoURL", "missing", ""};

TEST(SettingValuesReference, LookUpsAndChangesGiveTheReferenceTexts) {
  std::mt19937 rng(33);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = RandomText(rng);
    SCOPED_TRACE(text);
    std::vector<std::string> want;
    for (const std::string& key : kKeys) {
      if (key.empty()) continue;  // an empty key is no element: GetValueFromTags is never asked for one
      want.push_back(reference::Get(text, key));
      if (!text.empty()) {
        EXPECT_EQ(GetValueFromTags(text, key), want.back()) << key;
      }
      // Clears the value, sets a plain one, and sets one whose "&", "<" and ">" must be escaped.
      // An empty text is replaced by "<l/>", so that the change has an element to run over.
      for (const char* value : {"", "9", "R&B <x>"})
        EXPECT_EQ(SetValueInTags(text.empty() ? "<l/>" : text, key, value),
                  reference::Set(text.empty() ? "<l/>" : text, key, value))
            << key << "=" << value;
    }
    if (!text.empty()) {
      std::vector<std::string> keys(kKeys.begin(), kKeys.end() - 1);
      keys.push_back("a");  // asked twice
      // The front of want is the answer for "a", the first key, so the repeated key must be
      // answered again at its own place in the list.
      want.push_back(want.front());
      EXPECT_EQ(GetValuesFromTags(text, keys), want);
    }
  }
}

TEST(SettingValuesReference, CaseFoldingSearchFindsTheFirstPlace) {
  std::mt19937 rng(35);
  const std::vector<std::string> needles = {"</a>",
                                            "<A MODIFIED=\"yes\">",
                                            "a",
                                            "<<",
                                            "</broadcastvideourl>",
                                            std::string(300, 'x') + "<",
                                            ">",
                                            "AB",
                                            "&AMP;"};
  for (int round = 0; round < 3000; ++round) {
    std::string text = RandomText(rng);
    // In every fiftieth round the long needle meets runs of 400 and 301 x. It matches 300
    // characters and may fail on the last at one start after another, until the "<" at the end of
    // the text fits.
    if (round % 50 == 0) text = std::string(400, 'X') + text + std::string(301, 'x') + "<";
    // The starts are 0, 1, the middle, the end and 3 beyond it. From the last two nothing can be
    // found, as no needle is empty.
    for (const std::string& needle : needles)
      for (std::size_t pos : {std::size_t{0}, std::size_t{1}, text.size() / 2, text.size(), text.size() + 3})
        EXPECT_EQ(text::FindNoCase(text, needle, pos), reference::FindNoCase(text, needle, pos))
            << text << " | " << needle << " @" << pos;
  }
}

// The existing table's files, padded to the size of a large settings.xml on both sides of the
// elements, give the same texts as the small ones do, in the same places.
TEST(SettingValuesReference, LargeFilesGiveTheReferenceTexts) {
  // One pad is a long stretch without a tag, the other 20000 short elements with keys of their
  // own, so both long gaps and many near matches are crossed.
  const std::string pad_a(400000, 'p'), pad_b = [] {
    std::string s;
    for (int i = 0; i < 20000; ++i)
      s += "<skinOption" + std::to_string(i) + ">no</skinOption" + std::to_string(i) + ">\r\n";
    return s;
  }();
  for (const char* body :
       {"<a modified=\"yes\">1</a><a>2</a>", "<A>x</A><a />", "<b>1</b>", "<a></a><a>3</a>"}) {
    // The body stands on both sides of the long pad, so an equal element far away must be replaced
    // along with the first.
    const std::string text = "<settings>" + pad_b + body + pad_a + body + "</settings>";
    // "skinOption19999" is the last element of the pad, found after passing thousands of keys that
    // begin alike. "b" is missing from three of the four bodies and must give "Not Available"
    // there.
    for (const std::string& key : {std::string("a"), std::string("b"), std::string("skinOption19999")}) {
      EXPECT_EQ(GetValueFromTags(text, key), reference::Get(text, key)) << body << key;
      EXPECT_EQ(GetValuesFromTags(text, {key}), std::vector<std::string>{reference::Get(text, key)});
      EXPECT_EQ(SetValueInTags(text, key, "v"), reference::Set(text, key, "v")) << body << key;
      EXPECT_EQ(SetValueInTags(text, key, ""), reference::Set(text, key, "")) << body << key;
    }
  }
}

// A key repeated many times, as in a settings.xml that was joined to itself: values of every length
// (so the search goes on from before, inside and after the next element), the same value again
// (replaced ahead of the search), now and then a tag in other capitals, an empty or unclosed one.
TEST(SettingValuesReference, ManyRepeatsOfAKeyGiveTheReferenceTexts) {
  std::mt19937 rng(36);
  const std::vector<std::string> values = {"",  "1", "22", "long old value", "R&amp;B", "x y z 0123456789",
                                           "9", "1", "22"};
  // The gaps hold another key, and one that begins with "a", neither of which may change when "a"
  // is set.
  const std::vector<std::string> between = {"\r\n", "", "\r\n<b>1</b>\r\n", "\t", "<ab>1</ab>", "xx"};
  const std::vector<std::string> odd = {"<A>1</A>", "<a MODIFIED=\"YES\">22</a>", "<a />",
                                        "<a></A>",  "<a modified=\"yes\"></a>",   "<a>"};
  std::uniform_int_distribution<std::size_t> value(0, values.size() - 1), gap(0, between.size() - 1),
      strange(0, odd.size() - 1);
  std::uniform_int_distribution<int> form(0, 19), repeats(1, 300);
  for (int round = 0; round < 120; ++round) {
    std::string text = "<settings>\r\n";
    // The first round has 2000 elements, the others up to 300.
    for (int n = round == 0 ? 2000 : repeats(rng); n > 0; --n) {
      const int f = form(rng);
      // Odd elements come in every third round, for about one element in twenty; in the other
      // rounds a 0 falls through to the modified form. Long stretches of regular elements are thus
      // tested too, not just broken ones.
      if (f == 0 && round % 3 == 0)
        text += odd[strange(rng)];
      else if (f < 10)
        text += "<a modified=\"yes\">" + values[value(rng)] + "</a>";
      else
        text += "<a>" + values[value(rng)] + "</a>";
      text += between[gap(rng)];
    }
    text += "</settings>\r\n";
    // The new element can be shorter or longer than the old, which moves the point where the
    // search resumes to either side of the next element.
    for (const char* v : {"", "9", "R&B <x>", "a value longer than any of the old ones"}) {
      EXPECT_EQ(SetValueInTags(text, "a", v), reference::Set(text, "a", v)) << round << " " << v;
      EXPECT_EQ(SetValueInTags(text, "b", v), reference::Set(text, "b", v)) << round << " " << v;
    }
  }
}

// A read gives each line followed by CR LF, whatever ended it (LF, CR LF, a lone CR, nothing).
class SettingsReadReference : public testing::VdjTest {};

TEST_F(SettingsReadReference, LineEndsAreThoseOfTheReference) {
  std::mt19937 rng(34);
  // Neighbours join into further line ends: "\r" followed by "\n\n" reads as one CR LF and one LF,
  // not as three ends.
  const std::vector<std::string> pieces = {"\r\n", "\n", "\r", "\r\r", "\n\r", "\n\n", "<a>x</a>", "\t", "y"};
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  for (int round = 0; round < 300; ++round) {
    std::string text = std::string(120, 's');
    for (int n = 0; n < 12; ++n) text += pieces[piece(rng)];
    text += "</settings>";
    // The remainder of 6 keeps to the first six pieces, which are line ends. Every fourth round
    // adds none, so the text also ends right at the closing tag.
    for (int n = round % 4; n > 0; --n) text += pieces[piece(rng) % 6];  // line ends only: still whole
    testing::WriteAll(settings_path(), text);
    std::string want;
    // Each line gets CR LF, the last one too even if nothing ended it in the file.
    for (std::string_view line : lang::SplitLines(text)) want += std::string(line) + "\r\n";
    EXPECT_EQ(ReadVDJSettings(), want) << round;
  }
}

}  // namespace
}  // namespace vc::vdj
