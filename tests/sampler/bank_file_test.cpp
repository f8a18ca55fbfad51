/*
 * Checks how sampler bank files become sample entries and how entries go back into a file's text.
 * The tests on strings parse a text, change the list of entries and compose it against the old
 * text, which supplies the lines and line ends to keep. The tests on SamplerFilesTest do the same
 * with real files, where links, folders and changes made in between matter. Most expectations
 * compare whole texts, because a bank must keep what the sampler code does not understand.
 */
#include "sampler/bank_file.h"

#include <unistd.h>

#include <filesystem>

#include "platform/fs.h"
#include "sampler/lines.h"
#include "support.h"

namespace vc::sampler {
namespace {
using testing::Fixture;
using testing::SamplerTest;

// One line and the fields its entry must have. folder keeps its closing slash and is empty for a
// bare file name; an attribute that is absent and one that is empty both give "".
struct ParseCase {
  const char* line;
  const char* folder;
  const char* file;
  const char* group;
  const char* color;
  const char* filesize;
};

TEST(SamplerBankParse, SampleLines) {
  const ParseCase cases[] = {
      {"\t<sample path=\"Bank/a.wav\" col=\"0\" row=\"0\" />", "Bank/", "a.wav", "", "", ""},
      // Any attribute order; a backslash becomes a slash.
      {"\t<sample path=\"Audio\\Horn.vdjsample\" filesize=\"12\" color=\"red\" group=\"FX\" col=\"5\" "
       "row=\"2\" />",
       "Audio/", "Horn.vdjsample", "FX", "red", "12"},
      {"<sample path=\"bare.mp3\" />", "", "bare.mp3", "", "", ""},
      {"\t<sample path=\"B/x.wav\" group=\"\" color=\"\" />", "B/", "x.wav", "", "", ""},
      // Values are decoded.
      {"\t<sample path=\"A &amp; B/&quot;q&quot;.wav\" group=\"&lt;1&gt;\" />", "A & B/", "\"q\".wav", "<1>",
       "", ""},
      // Of two elements on one line only the first counts.
      {"<sample path=\"a/1.wav\" group=\"g1\" /><sample path=\"a/2.wav\" group=\"g2\" />", "a/", "1.wav",
       "g1", "", ""},
      // An attribute inside the path's value is no attribute.
      {"\t<sample path=\"a/x group=y.wav\" col=\"0\" row=\"0\" />", "a/", "x group=y.wav", "", "", ""},
      {"\t<sample path=\"\" col=\"0\" />", "", "", "", "", ""},
  };
  for (const ParseCase& c : cases) {
    auto entries = ParseSamplerBank(c.line);
    // Stops the test before entries[0] is read from an empty list. A sample line with an empty
    // path still has to give an entry.
    ASSERT_EQ(entries.size(), 1u) << c.line;
    EXPECT_EQ(entries[0].folder, c.folder) << c.line;
    EXPECT_EQ(entries[0].fileName, c.file) << c.line;
    EXPECT_EQ(entries[0].group, c.group) << c.line;
    EXPECT_EQ(entries[0].color, c.color) << c.line;
    EXPECT_EQ(entries[0].filesize, c.filesize) << c.line;
  }
  // Lines that are no sample lines: path not first, and the rest of the file.
  EXPECT_TRUE(
      ParseSamplerBank("<?xml version=\"1.0\"?>\n<samplerbank>\n\t<sample col=\"0\" path=\"a/b.wav\" />\n"
                       "</samplerbank>\n")
          .empty());
  // LF, CR and CR LF all end lines.
  EXPECT_EQ(ParseSamplerBank("<sample path=\"a\" />\r<sample path=\"b\" />\r\n<sample path=\"c\" />").size(),
            3u);
}

TEST(SamplerBankCompose, NewBankInTheProgramsForm) {
  SampleEntry a, b, c;
  std::vector<SampleEntry> list;
  // NewSampleEntry chooses the place from the list it is given, so each entry must be in the list
  // before the next one is made. Here that yields col 0, 1 and 2 of row 0.
  a = NewSampleEntry("My/", "one.wav", list);
  list.push_back(a);
  b = NewSampleEntry("My/", "two & \"2\".wav", list);
  b.group = "G";
  b.filesize = "99";
  list.push_back(b);
  c = NewSampleEntry("My/", "three.mp3", list);
  list.push_back(c);
  // With no old text to follow, the composer supplies the XML head, the samplerbank element and LF
  // line ends itself.
  EXPECT_EQ(
      ComposeSamplerBank("", list),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<samplerbank>\n"
      "\t<sample path=\"My/one.wav\" col=\"0\" row=\"0\" />\n"
      "\t<sample path=\"My/two &amp; &quot;2&quot;.wav\" group=\"G\" filesize=\"99\" col=\"1\" row=\"0\" />\n"
      "\t<sample path=\"My/three.mp3\" col=\"2\" row=\"0\" />\n"
      "</samplerbank>\n");
  // What is written reads back as it was.
  auto back = ParseSamplerBank(ComposeSamplerBank("", list));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].fileName, "two & \"2\".wav");
  EXPECT_EQ(back[1].group, "G");
}

TEST(SamplerBankCompose, UntouchedBanksStayByteForByte) {
  // The second text has three elements but gives two entries, since a/3.wav is the second on its
  // line; it must survive all the same. That text also lacks a last line end, and the third has a
  // byte order mark and bare CR line ends.
  std::vector<std::string> texts = {
      Fixture("Grid A.xml"),
      "<samplerbank>\n<!-- mine -->\n<sample path=\"a/1.wav\" />\n"
      "<sample path=\"a/2.wav\" /><sample path=\"a/3.wav\" />\n</samplerbank>",
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r<samplerbank>\r\t<sample path=\"x\" />\r"
      "</samplerbank>\r"};
  const std::string shared = VC_SHARED_FIXTURES "/sampler";
  // The shared banks are optional: without that folder only the texts above are checked.
  if (platform::fs::IsFolder(shared))
    for (const auto& e : std::filesystem::directory_iterator(shared))
      texts.push_back(testing::ReadAll(e.path().string()));
  for (const std::string& text : texts) EXPECT_EQ(ComposeSamplerBank(text, ParseSamplerBank(text)), text);
}

TEST(SamplerBankCompose, AMoveExchangesPlacesAndMovingBackRestoresTheFile) {
  const std::string text = Fixture("Grid A.xml");
  auto samples = ParseSamplerBank(text);
  // The samples trade positions in the list, but col and row stay with the position: Snare moves
  // to the front and takes col 0 row 0, while Kick gets col 0 row 1. The other attributes travel
  // with their sample, in their old order and with their backslashes.
  ExchangeSamples(samples, 1, 0);
  const std::string moved = ComposeSamplerBank(text, samples);
  EXPECT_EQ(
      moved,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<samplerbank>\r\n"
      "\t<sample path=\"Grid A\\Snare.vdjsample\" filesize=\"4641\" group=\"Kicks\" color=\"red\" col=\"0\" "
      "row=\"0\" />\r\n"
      "\t<sample path=\"Grid A\\Kick.vdjsample\" filesize=\"4531\" group=\"Kicks\" color=\"red\" col=\"0\" "
      "row=\"1\" />\r\n"
      "\t<sample path=\"Grid A\\Hat.vdjsample\" filesize=\"1731\" group=\"Hats\" color=\"#02C716\" "
      "loop=\"yes\" "
      "col=\"1\" row=\"0\" />\r\n"
      "\t<sample path=\"Grid A\\Bass &amp; Sub.vdjsample\" color=\"yellow\" filesize=\"2432\" col=\"1\" "
      "row=\"1\" />\r\n"
      "</samplerbank>\r\n");
  ExchangeSamples(samples, 0, 1);
  // Composed against the moved text, not the original one, so this fails if the first move lost
  // anything.
  EXPECT_EQ(ComposeSamplerBank(moved, samples), text);
}

TEST(SamplerBankCompose, AddedAndRemovedSamplesInAGridBank) {
  const std::string text = Fixture("Grid A.xml");
  auto samples = ParseSamplerBank(text);
  samples.erase(samples.begin() + 2);  // Hat, col 1 row 0
  // With Hat gone the places 0/0, 0/1 and 1/1 are taken, so New.wav gets col 1 row 0. Newer.wav is
  // made from a list that already holds New.wav and goes on to col 2.
  samples.push_back(NewSampleEntry("Grid A/", "New.wav", samples));
  samples.push_back(NewSampleEntry("Grid A/", "Newer.wav", samples));
  const std::string composed = ComposeSamplerBank(text, samples);
  const auto lines = SplitLines(composed);
  // Two opening lines, three samples kept, two added and the closing line make 8. The line indexes
  // below rely on this.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4].text,
            "\t<sample path=\"Grid A\\Bass &amp; Sub.vdjsample\" color=\"yellow\" filesize=\"2432\" "
            "col=\"1\" row=\"1\" />");
  // The freed place first, then the next unused col of row 0; the file's line ends throughout.
  EXPECT_EQ(lines[5].text, "\t<sample path=\"Grid A/New.wav\" col=\"1\" row=\"0\" />");
  EXPECT_EQ(lines[6].text, "\t<sample path=\"Grid A/Newer.wav\" col=\"2\" row=\"0\" />");
  EXPECT_EQ(lines[7].text, "</samplerbank>");
  for (const RawLine& l : lines) EXPECT_EQ(l.end, "\r\n");
}

TEST(SamplerBankCompose, SamplesGoIntoABankWithoutSampleLines) {
  std::vector<SampleEntry> one = {NewSampleEntry("B/", "a.wav", {})};
  // The new line goes in before the closing tag and takes the CR LF of the file around it.
  EXPECT_EQ(
      ComposeSamplerBank("<?xml version=\"1.0\"?>\r\n<samplerbank>\r\n</samplerbank>\r\n", one),
      "<?xml version=\"1.0\"?>\r\n<samplerbank>\r\n\t<sample path=\"B/a.wav\" col=\"0\" row=\"0\" />\r\n"
      "</samplerbank>\r\n");
  // Removing every sample leaves the file's other lines.
  EXPECT_EQ(ComposeSamplerBank(Fixture("Grid A.xml"), {}),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<samplerbank>\r\n</samplerbank>\r\n");
}

TEST(SamplerBankLines, SetElementAttribute) {
  struct Case {
    const char* line;
    const char* name;
    // nullopt asks for the attribute to be removed, which changes nothing when the element does
    // not have it.
    std::optional<std::string> value;
    const char* expected;
  };
  // A changed value keeps its kind of quotes. A new attribute goes behind the last one, with the
  // spacing before "/>" left as it was, and a removed one takes a single space with it.
  const Case cases[] = {
      {"<sample path=\"a\" col=\"0\" row=\"0\" />", "col", "3", "<sample path=\"a\" col=\"3\" row=\"0\" />"},
      {"<sample path=\"a\" col='0' />", "col", "12", "<sample path=\"a\" col='12' />"},
      {"<sample path=\"a\" row=\"0\" />", "col", "1", "<sample path=\"a\" row=\"0\" col=\"1\" />"},
      {"<sample path=\"a\"/>", "row", "1", "<sample path=\"a\" row=\"1\"/>"},
      {"<sample path=\"a\" col=\"0\" row=\"0\" />", "col", std::nullopt, "<sample path=\"a\" row=\"0\" />"},
      {"<sample path=\"a\" row=\"0\" />", "col", std::nullopt, "<sample path=\"a\" row=\"0\" />"},
      // A tag that does not end is left alone rather than guessed at.
      {"<sample path=\"a\" row=\"0", "col", "1", "<sample path=\"a\" row=\"0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SetElementAttribute(c.line, 1, c.name, c.value), c.expected) << c.line;
}

TEST(SamplerBankNames, Acceptable) {
  for (const char* ok : {"MyBank", "VIDEO & SCRATCH", ".hidden", "Bank v1.2", "Ünïcode"})
    EXPECT_TRUE(IsAcceptableBankName(ok)) << ok;
  // " : (" is refused because the chooser's rows put it between a bank's name and its sample
  // count. Two dots are refused even inside a name, while a single leading dot is fine.
  for (const char* bad : {"", "../evil", "a/b", "a\\b", "a..b", "a : (b", "tab\there", "nl\n", "\x7f"})
    EXPECT_FALSE(IsAcceptableBankName(bad)) << bad;
  // 251 characters and the 4 of ".xml" make a file name of 255.
  EXPECT_TRUE(IsAcceptableBankName(std::string(251, 'x')));
  EXPECT_FALSE(IsAcceptableBankName(std::string(252, 'x')));
}

class SamplerFilesTest : public SamplerTest {};

TEST_F(SamplerFilesTest, AvailabilityAndPathsOutsideTheSamplerFolder) {
  Put("B/empty.wav", "");
  Put("B/one.wav", "x");
  testing::WriteAll(root + "/outside.wav", "outside");
  // The link's target exists and is not empty, so link.wav can only be unavailable because of
  // where it leads.
  ASSERT_EQ(::symlink((root + "/outside.wav").c_str(), (sampler + "B/link.wav").c_str()), 0);
  auto samples = ParseSamplerBank(
      "<sample path=\"B/empty.wav\" />\n<sample path=\"B\\one.wav\" />\n<sample path=\"B/gone.wav\" />\n"
      "<sample path=\"../../outside.wav\" />\n<sample path=\"B/link.wav\" />\n");
  ASSERT_EQ(samples.size(), 5u);
  // In the order of the lines above: an empty file, a usable one named with a backslash, a missing
  // one, a path that climbs out of the folder, and a link that leads out.
  const bool expected[] = {false, true, false, false, false};
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(IsSampleAvailable(samples[i]), expected[i]) << i;
  EXPECT_EQ(SampleFilePath(samples[1]), sampler + "B/one.wav");
  EXPECT_EQ(SampleFileInsideSampler(samples[3]), "");
}

TEST_F(SamplerFilesTest, WriteKeepsWhatTheFileHasBesideTheSamples) {
  // Lines that another program changed since the bank was read stay as they are now.
  Put("Grid A.xml", Fixture("Grid A.xml"));
  // Read before the file changes below, so samples comes from the older text while the write meets
  // the newer one.
  auto samples = ReadSamplerBankFile(sampler + "Grid A.xml");
  std::string now = Fixture("Grid A.xml");
  // "<samplerbank>" has 13 characters and its CR LF 2 more, so the added line starts right behind
  // the opening line.
  now.insert(now.find("<samplerbank>") + 15, "<!-- added -->\r\n");
  Put("Grid A.xml", now);
  ExchangeSamples(samples, 0, 1);
  // The second exchange undoes the first, so the write has nothing to change and must leave the
  // newer text whole, added line included.
  ExchangeSamples(samples, 0, 1);
  ASSERT_TRUE(WriteSamplerBankFile("Grid A", samples));
  EXPECT_EQ(Get("Grid A.xml"), now);
  // A bank file that cannot be written is reported.
  platform::fs::DeleteFile(sampler + "Grid A.xml");
  // A folder under the bank file's name makes the write fail.
  ASSERT_TRUE(platform::fs::CreateFolder(sampler + "Grid A.xml"));
  EXPECT_FALSE(WriteSamplerBankFile("Grid A", samples));
}

}  // namespace
}  // namespace vc::sampler
