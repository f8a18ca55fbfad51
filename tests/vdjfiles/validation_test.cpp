// Every shipped data file and every file the program writes into VirtualDJ's folder, read by a
// real XML parser and checked for what VirtualDJ and the program rely on.
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <regex>
#include <set>

#include "base/embedded.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "link/commands.h"
#include "platform/fs.h"
#include "support.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {
namespace {

using namespace testing;

// Holds plain copies of what a check needs from one XML element, so it stays usable after Parse
// has freed the libxml2 document. The attributes are a list of pairs and not a map because
// CheckPadPage also checks which attribute comes first.
struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in file order
  std::string text;
  // Returns the first value stored under the key. An absent attribute gives "" just as an empty
  // one does, so a check that must tell the two apart has to look at attributes itself.
  std::string Attr(const std::string& key) const {
    for (const auto& [k, v] : attributes)
      if (k == key) return v;
    return "";
  }
};
// What Parse found. When ok is false the other fields are empty, so a test asserts ok before it
// trusts them.
struct Parsed {
  bool ok = false;
  std::string root;
  // Checks read this with [], which adds an empty entry for a missing name. A missing attribute
  // then fails the comparison instead of stopping the test, but count() has to be asked before any
  // such read.
  std::map<std::string, std::string> root_attributes;
  std::vector<Element> children;  // elements directly under the root
  std::vector<std::string> comments;
};

// Reads the text with libxml2 and copies the root, its attributes, its direct children and its
// direct comments into plain strings. Deeper elements are not listed; their text only shows up
// inside the text of the child that holds them.
Parsed Parse(const std::string& data) {
  Parsed out;
  // Without the recover option libxml2 returns null for a document that is not well-formed, which
  // is what turns into ok == false. The deleter frees the whole tree on every return path, so no
  // node pointer may leave this function.
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
      xmlReadMemory(data.data(), static_cast<int>(data.size()), "file.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) return out;
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) return out;
  out.ok = true;
  out.root = reinterpret_cast<const char*>(root->name);
  // xmlNodeGetContent hands over a new buffer that the caller must release with xmlFree, hence the
  // copy into a string first. Entities are already resolved in it: "&lt;" in the file arrives here
  // as "<".
  auto text_of = [](xmlNode* node) {
    xmlChar* t = xmlNodeGetContent(node);
    std::string s = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    return s;
  };
  // An attribute record starts with the same fields as a node, and libxml2 accepts it as one for
  // reading its content, which is why the cast is made.
  for (xmlAttr* a = root->properties; a; a = a->next)
    out.root_attributes[reinterpret_cast<const char*>(a->name)] = text_of(reinterpret_cast<xmlNode*>(a));
  // Comments and elements go to separate lists, so their order relative to each other is lost. The
  // performance map test needs that order and walks the tree itself.
  for (xmlNode* n = root->children; n; n = n->next) {
    if (n->type == XML_COMMENT_NODE) out.comments.push_back(text_of(n));
    if (n->type != XML_ELEMENT_NODE) continue;
    Element e{reinterpret_cast<const char*>(n->name), {}, text_of(n)};
    for (xmlAttr* a = n->properties; a; a = a->next)
      e.attributes.emplace_back(reinterpret_cast<const char*>(a->name),
                                text_of(reinterpret_cast<xmlNode*>(a)));
    out.children.push_back(std::move(e));
  }
  return out;
}

// Returns the names between double percent signs, in order and with repeats: "%%A%% & %%B_1%%"
// gives A and B_1. A name with a blank or another sign in it does not match and is not reported.
std::vector<std::string> Placeholders(const std::string& text) {
  std::vector<std::string> keys;
  static const std::regex re("%%([A-Za-z0-9_]+)%%");
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) keys.push_back((*it)[1]);
  return keys;
}

std::set<std::string> KeysOf(const std::vector<lang::LangPair>& pairs) {
  std::set<std::string> keys;
  for (const auto& p : pairs) keys.insert(p.key);
  return keys;
}

// Collects the values that occur more than once, each listed once: a, b, a, a gives just a.
// insert() reports false for a value already seen, and that is what moves it to the second set.
std::set<std::string> Repeated(const std::vector<std::string>& values) {
  std::set<std::string> seen, twice;
  for (const auto& v : values)
    if (!seen.insert(v).second) twice.insert(v);
  return twice;
}

// A shipped file (under data/vdjfiles/) or one that XtractVDJFiles writes (under VirtualDJ's folder).
struct FileParam {
  // Decides which root the path belongs to: true reads it from the temporary VirtualDJ folder
  // after generation, false from the embedded data.
  bool generated;
  std::string path;
};
// GoogleTest finds this by its name and the argument's type and uses it to show the parameter in
// messages, so a failure names the file and not the raw bytes of the struct.
void PrintTo(const FileParam& p, std::ostream* os) { *os << p.path; }
// GoogleTest takes only letters, digits and underscores in a test name, and the names must differ.
// "Pads/Dub Loop.xml" as a written file becomes "written_Pads_Dub_Loop_xml"; the prefix keeps a
// shipped and a written file with the same path apart.
std::string PrintName(const ::testing::TestParamInfo<FileParam>& info) {
  std::string name = (info.param.generated ? "written_" : "shipped_") + info.param.path;
  // The cast is needed because isalnum is undefined for negative values, which a plain char may
  // hold for non-ASCII bytes.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// Builds the parameter list before any test body has run, so the written files do not exist yet
// and have to be listed by hand. Shipped files come from the embedded list, and a new one is
// picked up without a change here.
std::vector<FileParam> AllFiles() {
  std::vector<FileParam> files;
  // 9 is the length of "vdjfiles/", so the path kept is relative to that folder.
  for (const auto& path : core::EmbeddedList("vdjfiles/")) files.push_back({false, path.substr(9)});
  for (const char* path :
       {"Devices/Kestrovan.xml", "Mappers/Kestrovan.xml", "Mappers/KEYBOARD - AccessKeys.xml",
        "Mappers/KEYBOARD - CustomAccessKeys.xml", "Pads/KestroVan.xml", "Pads/hotcues.xml",
        "Pads/equalizer.xml", "Pads/Dub Loop.xml", "Pads/Kestrovan Effects.xml",
        "Pads/Kestrovan Mic Sampler aux Effects.xml", "Pads/Accessibility.xml"})
    files.push_back({true, path});
  return files;
}

// Display names with the first 12 hex digits of their sysex text. CheckDevice compares both parts,
// while CheckMapper uses only the names, as the set a mapper entry may refer to.
const std::pair<const char*, const char*> kFixedDisplays[] = {{"SPEECHVERSION", "F0213F110500"},
                                                              {"SPEECHLICENSE", "F0213F110501"},
                                                              {"SPEECHBROWSER", "F0213F110600"},
                                                              {"SPEECHSTATUSW", "F0213F110800"},
                                                              {"SPEECHSTATUSWS", "F0213F110400"},
                                                              {"SPEECHOUT", "F0213F110300"},
                                                              {"SPEECHLOADEDDECKONE", "F0213F110701"},
                                                              {"SPEECHLOADEDDECKTWO", "F0213F110702"},
                                                              {"SPEECHLOADEDDECKTHREE", "F0213F110703"},
                                                              {"SPEECHLOADEDDECKFOUR", "F0213F110704"},
                                                              {"SPEECHDECK", "F0213F110700"}};

// Runs once for each entry of AllFiles. SetUp generates a fresh set of files and loads the one
// under test, and the test then picks one of the Check methods by path. Those methods read the
// shared data (raw bytes) and xml (parsed form).
class DataFile : public VdjFilesTest, public ::testing::WithParamInterface<FileParam> {
 protected:
  // The order matters: the base fixture comes first, as it provides the vdj folder. The full
  // command table must be loaded before generation, because the checks compare the written files
  // with link::CommandList(), and the Pads folder must stand before the pad pages are expected in
  // it.
  void SetUp() override {
    VdjFilesTest::SetUp();
    ASSERT_TRUE(link::SetupCommandData());
    ASSERT_TRUE(platform::fs::CreateFolder(vdj + "/Pads"));
    XtractVDJFiles(0, 0);
    ASSERT_TRUE(recorder().exits.empty());
    data = GetParam().generated ? ReadAll(vdj + "/" + GetParam().path) : Shipped(GetParam().path);
    ASSERT_FALSE(data.empty());
    // The result is not asserted here, since an HTML file also passes through and need not be
    // well-formed XML.
    xml = Parse(data);
  }
  // A plain, case-sensitive substring test: "AccessKeys.xml" also matches "KEYBOARD -
  // CustomAccessKeys.xml", so callers that mean only one of the two must rule out the other.
  bool Is(const std::string& name) const { return GetParam().path.find(name) != std::string::npos; }

  // Checks each text display of a device file: its sysex string must be a 12-digit header, one
  // "20" for each character of its size, and a closing "F7". Names and headers are then compared
  // with the fixed displays and, for the written file, with the command table.
  void CheckDevice() {
    EXPECT_EQ(xml.root, "device");
    std::vector<std::string> headers, names;
    for (const auto& e : xml.children) {
      if (e.name != "text") continue;
      const std::string sysex = e.Attr("sysex");
      const int size = std::stoi(e.Attr("size"));
      // 14 digits are the header plus "F7" for a size of 0. It is an ASSERT because the substr
      // calls below throw on a string shorter than 12.
      ASSERT_GE(sysex.size(), 14u) << e.Attr("name");
      std::string filler;
      // 20 is the hex code of a blank. A size of 3 gives "202020", so the whole sysex text is 12 +
      // 6 + 2 = 20 digits long.
      for (int i = 0; i < size; ++i) filler += "20";
      EXPECT_EQ(sysex.substr(12), filler + "F7") << e.Attr("name");
      // The offset counts bytes, not digits: the 12 hex digits of the header are 6 bytes, so the
      // text starts right after them.
      EXPECT_EQ(e.Attr("offset"), "6");
      headers.push_back(sysex.substr(0, 12));
      names.push_back(e.Attr("name"));
    }
    // Repeats have to be looked for in the lists, because the map built next keeps only the last
    // header of a repeated name and would hide them.
    EXPECT_TRUE(Repeated(headers).empty());
    EXPECT_TRUE(Repeated(names).empty());
    std::map<std::string, std::string> by_name;
    for (std::size_t i = 0; i < names.size(); ++i) by_name[names[i]] = headers[i];
    // A display missing from the file reads as "" here and fails against its header.
    for (const auto& [name, header] : kFixedDisplays) EXPECT_EQ(by_name[name], header) << name;
    // The exact total catches a display that nobody expects: the 11 fixed ones in a shipped file,
    // and one more for each command in the written file.
    std::size_t expected = std::size(kFixedDisplays);
    if (GetParam().generated) {
      for (const auto& record : link::CommandList()) {
        std::string name = "SPEECH" + record.name;
        // Command names carry at-signs that a display name must not have: "@MasterVolume@" becomes
        // "SPEECHMasterVolume". CheckMapper builds its names the same way, so the two must change
        // together.
        std::erase(name, '@');
        EXPECT_EQ(by_name[name], record.sysexId) << name;
      }
      expected += link::CommandCount();
      EXPECT_EQ(xml.root_attributes.count("sysexid"), 0u);
    }
    EXPECT_EQ(names.size(), expected);
  }

  // Checks that each entry maps a display known to the program, once, to a script that is not
  // empty. In the shipped template the placeholders must be ones the program can fill; in the
  // written file none may be left.
  void CheckMapper() {
    EXPECT_EQ(xml.root, "mapper");
    EXPECT_EQ(xml.root_attributes["device"], "KestrovanVocentra");
    // These four are not among the text displays CheckDevice expects, so they are added here by
    // hand.
    std::set<std::string> displays = {"BEAT1", "BEAT2", "BEAT3", "BEAT4"};
    for (const auto& [name, header] : kFixedDisplays) displays.insert(name);
    for (const auto& record : link::CommandList()) {
      std::string name = "SPEECH" + record.name;
      std::erase(name, '@');
      // Only the written mapper may name command displays. An entry for one in a shipped mapper is
      // reported as unknown.
      if (GetParam().generated) displays.insert(name);
    }
    const auto words = KeysOf(lang::Current()->DeviceMapperLangList);
    std::vector<std::string> values;
    for (const auto& e : xml.children) {
      ASSERT_EQ(e.name, "map");
      const std::string value = e.Attr("value"), action = e.Attr("action");
      values.push_back(value);
      EXPECT_TRUE(displays.count(value)) << value;
      EXPECT_FALSE(action.empty()) << value;
      // Exactly value and action: a further or misspelled attribute fails here.
      EXPECT_EQ(e.attributes.size(), 2u) << value;
      for (const auto& key : Placeholders(action)) {
        EXPECT_FALSE(GetParam().generated) << value << " keeps %%" << key << "%%";
        // SONGBROWSERTAGS is allowed beside the language's words because it is filled from the
        // browser tags setting and not from the word list.
        EXPECT_TRUE(words.count(key) || key == "SONGBROWSERTAGS") << key;
      }
      // Tagged texts reach VirtualDJ whole: every tag that opens is closed.
      std::size_t opened = 0, closed = 0;
      // The action has its entities resolved, so tags show as "<" and ":>". "<TI:`get_browsed_song
      // 'title'`:>" counts one of each.
      for (std::size_t at = 0; (at = action.find('<', at)) != std::string::npos; ++at) ++opened;
      for (std::size_t at = 0; (at = action.find(":>", at)) != std::string::npos; ++at) ++closed;
      // The browser tags placeholder begins with "<" but ends in "%%>", not ":>". It would count
      // as opened and never closed, so its "<" is taken off again. Each match holds a "<" already
      // counted, so the unsigned count cannot fall below zero.
      for (std::size_t at = 0; (at = action.find("<%%SONGBROWSERTAGS%%>", at)) != std::string::npos; ++at)
        --opened;
      EXPECT_EQ(opened, closed) << value;
    }
    EXPECT_TRUE(Repeated(values).empty());
    // Confirms that the name is a real display, so that the next line cannot pass merely because
    // of a misspelling: the license display exists, but no mapper entry may use it.
    EXPECT_EQ(displays.count("SPEECHLICENSE"), 1u);
    EXPECT_EQ(std::count(values.begin(), values.end(), "SPEECHLICENSE"), 0);
  }

  // Serves the AccessKeys map and the custom map, shipped and written. All of them are held to the
  // placeholder rule; the help text rule and the exact counts apply to the program's own map.
  void CheckKeyboardMap() {
    EXPECT_EQ(xml.root, "mapper");
    EXPECT_EQ(xml.root_attributes["device"], "KEYBOARD");
    // Words of the language may stay as placeholders even in a written map. The names added below
    // are for shipped maps only, so one of them left in a written map is a value that was not
    // filled in.
    std::set<std::string> allowed = KeysOf(lang::Current()->AccessKeysLangList);
    if (!GetParam().generated)
      for (const char* p : {"VARIBLES", "talkoverlevel", "talkovertime"}) allowed.insert(p);
    // Adds 20 names, PadPageQS0 to PadPageQS9 and SamplerBankQS0 to SamplerBankQS9. For a written
    // file the loop condition is false from the start.
    for (int slot = 0; slot < 10 && !GetParam().generated; ++slot) {
      allowed.insert("PadPageQS" + std::to_string(slot));
      allowed.insert("SamplerBankQS" + std::to_string(slot));
    }
    std::vector<std::string> keys;
    for (const auto& e : xml.children) {
      ASSERT_EQ(e.name, "map");
      const std::string key = e.Attr("value"), action = e.Attr("action");
      keys.push_back(key);
      for (const auto& p : Placeholders(action)) EXPECT_TRUE(allowed.count(p)) << key << ": %%" << p << "%%";
      // The start-up entry is not a key anyone presses, so it has no help text.
      if (key == "ONINIT") continue;
      if (Is("CustomAccessKeys")) continue;  // the user's own keys follow no rule
      // Each key tells what it does in help mode, with a help text the program can speak.
      static const std::regex help(
          "^var \\$helpmode \\? (?:set \\$helpmode 0 & |doubleclick \\? )?show_text "
          "\"(%%([A-Za-z0-9_]+)%%|#[^\"]+)\"");
      std::smatch m;
      ASSERT_TRUE(std::regex_search(action, m, help)) << key << ": " << action.substr(0, 80);
      if (m[2].matched) {
        EXPECT_TRUE(allowed.count(m[2]) || m[2] == "CustomAccessKeysMapperSelected") << key;
      }
    }
    // Both tests are needed, since the custom map's file name contains "AccessKeys.xml" as well.
    if (Is("AccessKeys.xml") && !Is("Custom")) {
      EXPECT_EQ(keys.front(), "ONINIT");
      // The key list has CTRL+ALT+SHIFT+RIGHT twice; on macOS F11 also becomes SHIFT+F11.
      const std::set<std::string> twice = GetParam().generated
                                              ? std::set<std::string>{"CMD+SHIFT+CTRL+RIGHT", "SHIFT+F11"}
                                              : std::set<std::string>{"CTRL+ALT+SHIFT+RIGHT"};
      // Compares the full set of repeats, so a new repeated key fails, and so does the
      // disappearance of a known one.
      EXPECT_EQ(Repeated(keys), twice);
      EXPECT_EQ(keys.size(), GetParam().generated ? 371u : 369u);
      if (!GetParam().generated) {
        // Keys in each commented section of the shipped map. The sizes add up to 368, and the
        // start value of 1 stands for ONINIT, giving the 369 above. Only the number of comments
        // and the total are checked, so a key moved from one section to another has to be noticed
        // by the editor.
        const std::vector<std::size_t> sizes = {7,  2,  12, 18, 21, 12, 12, 42, 8, 85,
                                                89, 22, 6,  10, 11, 6,  4,  1,  0};
        ASSERT_EQ(xml.comments.size(), sizes.size());
        EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), std::size_t{1}), keys.size());
      }
    }
    if (Is("CustomAccessKeys") && GetParam().generated) {
      EXPECT_EQ(std::count(keys.begin(), keys.end(), "CMD+CTRL+A"), 1);
    }
  }

  // Checks the element names and attribute order in the tree, then the first and last bytes in the
  // raw text, because the parser turns line ends into a single LF and would not show a lost CR.
  void CheckPadPage() {
    EXPECT_EQ(xml.root, "page");
    // Accepts pad1 to pad16, each also with shift_ in front, and param1, param2 and menu.
    // shift_pad16 passes; pad17 and shift_menu do not.
    static const std::regex element("^((shift_)?pad([1-9]|1[0-6])|param[12]|menu)$");
    int menus = 0;
    for (const auto& e : xml.children) {
      EXPECT_TRUE(std::regex_match(e.name, element)) << e.name;
      if (e.name == "menu") ++menus;
      if (e.name.find("pad") != std::string::npos) {
        // An ASSERT, because front() on an empty list is undefined.
        ASSERT_FALSE(e.attributes.empty()) << e.name;
        EXPECT_EQ(e.attributes.front().first, "name") << e.name;
        EXPECT_FALSE(e.text.empty()) << e.name;
      }
    }
    EXPECT_LE(menus, 1);
    // 9 is the length of "</page>" plus CR and LF, so nothing may follow the closing tag but one
    // line end.
    EXPECT_EQ(data.substr(data.size() - 9), "</page>\r\n");
    // rfind with position 0 looks at the very start only, which makes this a starts-with test.
    EXPECT_EQ(data.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
  }

  std::string data;
  Parsed xml;
};

// Picks the check by path. The first match wins, and a file that fits no branch fails, so a newly
// shipped file has to be given a check here.
TEST_P(DataFile, IsWellFormedAndHasItsShape) {
  if (Is(".html")) return;  // the help page is HTML, checked below
  ASSERT_TRUE(xml.ok) << "not well-formed XML";
  // The parser accepts a byte order mark silently, so it has to be looked for in the raw bytes.
  EXPECT_EQ(data.find("\xEF\xBB\xBF"), std::string::npos);
  if (Is("device") || Is("Devices/"))
    CheckDevice();
  else if (Is("mapper.xml") || Is("Mappers/Kestrovan.xml"))
    CheckMapper();
  else if (Is("AccessKeys"))
    CheckKeyboardMap();
  else if (Is("PerformanceKeys.xml"))
    EXPECT_EQ(xml.root_attributes["device"], "KEYBOARD");  // checked below
  else if (Is("pads/") || Is("Pads/"))
    CheckPadPage();
  else
    ADD_FAILURE() << "a file this test does not know";
}

INSTANTIATE_TEST_SUITE_P(All, DataFile, ::testing::ValuesIn(AllFiles()), PrintName);

// ---- The contributed performance map and its help page ----

std::vector<std::string> Lines(const std::string& text) {
  // Splits at CR LF only. A line end at the very end adds no empty line: "a\r\nb\r\n" gives a and
  // b, while "a\r\n\r\n" gives a and an empty line.
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Returns the distinct texts of the first group, so the expression passed in must have one.
// Repeats are dropped, which is why the sizes checked below count different names and not uses.
std::set<std::string> Matches(const std::string& text, const std::regex& re) {
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) found.insert((*it)[1]);
  return found;
}

// The sections of the map, each with its keys in file order (Windows key names).
const std::vector<std::pair<std::string, std::vector<std::string>>> kPerformanceSections = {
    {"Default Keyboard Commands (Don't edit these)",
     {"ONINIT", "CTRL+ALT+A", "CTRL+SHIFT+TAB", "CTRL+TAB", "ALT+UP", "ALT+DOWN", "CTRL+F", "RETURN", "TAB",
      "SHIFT+LEFT", "SHIFT+RIGHT", "ALT+L", "ALT+D"}},
    {"Seek Controls",
     {"CTRL+ALT+]", "CTRL+ALT+[", "CTRL+[", "CTRL+]", "ALT+[", "ALT+]", "CTRL+ALT+SHIFT+F2",
      "CTRL+ALT+SHIFT+F1"}},
    {"this will switch the skin between 2 and 4 decks.", {"ALT+F12"}},
    {"Press to play and Press again to stop sample from playing.",
     {"SHIFT+F1", "SHIFT+F2", "SHIFT+F3", "SHIFT+F4", "SHIFT+F5", "SHIFT+F6", "SHIFT+F7", "SHIFT+F8"}},
    {"Sets the different sample pads. E.G. F10 to move to pad 9 to 16 and F9 to go back to pads 1 to 8.",
     {"F9", "F10"}},
    {"moves to next and prior sample bank.", {"F11", "F12"}},
    {"Increase and decrease respective volumes.",
     {"ALT+F11", "SHIFT+F11", "SHIFT+F12", "CTRL+PAGE.DOWN", "CTRL+PAGE.UP", "ALT+PAGE.DOWN", "ALT+PAGE.UP",
      "SHIFT+PAGE.DOWN", "SHIFT+PAGE.UP", "CTRL+ALT+PAGE.DOWN", "CTRL+ALT+PAGE.UP"}},
    {"Sampler effect bads and banks.", {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"}},
    {"Deck switcher", {"SHIFT+[", "SHIFT+]"}},
    {"Play controls.",
     {"D", "L", "F", ";", "CTRL+ALT+P", "CTRL+ALT+SHIFT+P", "CTRL+B", "SHIFT+Z", "SHIFT+M", "SHIFT+X",
      "SHIFT+,", "SHIFT+C", "SHIFT+.", "SHIFT+V", "SHIFT+/"}},
    {"Cue play controls for deck 1 and 2.", {"Z", "M", "X", ",", "C", ".", "V", "/"}},
    {"Deck selection", {"[", "]"}},
    {"Scratch Controls", {"A", "S", "J", "K", "SHIFT+A", "SHIFT+J", "SHIFT+S", "SHIFT+K"}},
    {"Pitch and BPM controls.",
     {"ALT+Q", "ALT+W", "ALT+U", "ALT+I", "CTRL+ALT+Q", "CTRL+ALT+W", "CTRL+ALT+U", "CTRL+ALT+I", "ALT+E",
      "ALT+R", "ALT+T", "ALT+O", "ALT+P", "ALT+Y"}},
    {"Sync controls.", {"5", "6", "'", "\\"}},
    {"crossfader and gain controls.", {"G", "H", "CTRL+LEFT", "CTRL+RIGHT", "SHIFT+G", "SHIFT+H", "T", "Y"}},
    {"Looping controls",
     {"Q", "U", "W", "I", "E", "O", "R", "P", "SHIFT+Q", "SHIFT+U", "SHIFT+W", "SHIFT+I", "SHIFT+E",
      "SHIFT+O", "SHIFT+R", "SHIFT+P", "CTRL+SHIFT+Q", "CTRL+SHIFT+U"}},
    {"Effects editor", {"CTRL+SHIFT+`"}},
    {"Effects and pad  controls", {"0",       "1",
                                   "2",       "3",
                                   "4",       "7",
                                   "8",       "9",
                                   "B",       "N",
                                   "CTRL+-",  "CTRL+=",
                                   "ALT+-",   "ALT+=",
                                   "SHIFT+-", "SHIFT+=",
                                   "CTRL+1",  "CTRL+SHIFT+1",
                                   "CTRL+2",  "CTRL+SHIFT+2",
                                   "CTRL+3",  "CTRL+SHIFT+3",
                                   "CTRL+4",  "CTRL+SHIFT+4",
                                   "CTRL+5",  "CTRL+SHIFT+5",
                                   "CTRL+6",  "CTRL+SHIFT+6",
                                   "CTRL+7",  "CTRL+SHIFT+7",
                                   "CTRL+8",  "CTRL+SHIFT+8",
                                   "CTRL+9",  "CTRL+SHIFT+9",
                                   "ALT+1",   "ALT+SHIFT+1",
                                   "ALT+2",   "ALT+SHIFT+2",
                                   "ALT+3",   "ALT+SHIFT+3",
                                   "ALT+4",   "ALT+SHIFT+4",
                                   "ALT+5",   "ALT+SHIFT+5",
                                   "ALT+6",   "ALT+SHIFT+6",
                                   "ALT+7",   "ALT+SHIFT+7",
                                   "ALT+8",   "ALT+SHIFT+8"}},
    {"Mic controls", {"`", "SHIFT+`", " ALT+`"}},
    {"SEPS controls switcher", {"NUM+", "NUM-"}},
    {"Sample pad num switcher", {"SHIFT+NUM+", "SHIFT+NUM-"}},
    {"NumDeckSwitcher",
     {"NUM1", "NUM2", "NUM3", "NUM4", "NUM5", "NUM6", "NUM7", "NUM8", "NUM9", "NUM0", "NUM."}},
    {"sampler volumes", {"CTRL+SHIFT+RIGHT", "CTRL+SHIFT+LEFT"}},
    {"Sampler individual slot volumes",
     {"CTRL+SHIFT+DOWN", "CTRL+SHIFT+UP", "CTRL+ALT+R", "CTRL+R", "CTRL+SHIFT+R"}},
    {"Adding files and folders", {"ALT+A", "ALT+S", "ALT+K"}},
    {"Menu commands", {"CTRL+ALT+'", "CTRL+ALT+RETURN", "CTRL+ALT+Z"}},
};

// Compares the map with the table above in three views: the raw lines for layout and line ends,
// the parsed tree for sections, keys and actions, and the joined actions for what the keys speak.
TEST(PerformanceMap, HasTheContributedMapsShape) {
  const std::string data = Shipped("keymaps/PerformanceKeys.xml");
  ASSERT_FALSE(data.empty());
  // The parameter must be unsigned: as a signed char, bytes from 0x80 up would be negative and
  // pass the comparison.
  EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](unsigned char c) { return c < 0x80; }));
  ASSERT_TRUE(data.ends_with("\r\n"));
  EXPECT_EQ(data.find('\n'), data.find("\r\n") + 1);
  // With every CR LF pair removed, any LF still there had no CR before it. This covers the whole
  // file, where the line above looks at the first line end only.
  EXPECT_EQ(lang::ReplaceAll(data, "\r\n", "").find('\n'), std::string::npos);
  const auto lines = Lines(data.substr(0, data.size() - 2));
  // Guards the copy of the first five lines, which would otherwise run past the end.
  ASSERT_GT(lines.size(), 5u);
  const std::vector<std::string> head(lines.begin(), lines.begin() + 5);
  EXPECT_EQ(head, (std::vector<std::string>{
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                      "<mapper device=\"KEYBOARD\" version=\"830\" date=\"2021--03-10\">",
                      "<info> Grayowl Performance V5.0</info>", "<!-- (ckid)zentq(/ckid)  -->",
                      "<!-- (ckversion)5.0(/ckversion) -->"}));
  const Parsed xml = Parse(data);
  ASSERT_TRUE(xml.ok);

  // The keys, section by section; a comment that names no section (the notes) is passed over.
  std::map<std::string, std::size_t> section_of;
  // A comment's content includes the blanks inside its marks, as in "<!-- Seek Controls -->", so
  // the blanks are part of the lookup key.
  for (std::size_t i = 0; i < kPerformanceSections.size(); ++i)
    section_of[" " + kPerformanceSections[i].first + " "] = i;
  std::vector<std::vector<std::string>> keys(kPerformanceSections.size());
  std::vector<std::string> actions;
  // -1 means that no section has been met yet; a key found in that state stops the test instead of
  // indexing with it.
  int current = -1;
  // Counts lines of text, while the count of actions below comes from the parser. Both must give
  // 214, so two entries on one line or an entry inside a comment would show up.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("<map value=") != std::string::npos; }),
            214);
  // The document in order: libxml2 keeps comments and elements in one list.
  {
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
        xmlReadMemory(data.data(), static_cast<int>(data.size()), "m.xml", nullptr, XML_PARSE_NONET),
        xmlFreeDoc);
    for (xmlNode* n = xmlDocGetRootElement(doc.get())->children; n; n = n->next) {
      auto text = [](xmlNode* node) {
        xmlChar* t = xmlNodeGetContent(node);
        std::string s = t ? reinterpret_cast<const char*>(t) : "";
        xmlFree(t);
        return s;
      };
      // The section changes only at a comment that matches a title exactly. A mistyped title
      // therefore leaves its keys with the section before, and both sections fail below.
      if (n->type == XML_COMMENT_NODE && section_of.count(text(n)))
        current = static_cast<int>(section_of[text(n)]);
      if (n->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(n->name)) != "map")
        continue;
      ASSERT_GE(current, 0) << "a key before the first section";
      // xmlGetProp returns new buffers with the entities resolved; they are copied into the lists
      // and then released with xmlFree.
      xmlChar* v = xmlGetProp(n, BAD_CAST "value");
      xmlChar* a = xmlGetProp(n, BAD_CAST "action");
      ASSERT_TRUE(v && a);
      keys[static_cast<std::size_t>(current)].push_back(reinterpret_cast<const char*>(v));
      actions.push_back(reinterpret_cast<const char*>(a));
      xmlFree(v);
      xmlFree(a);
    }
  }
  for (std::size_t i = 0; i < kPerformanceSections.size(); ++i)
    EXPECT_EQ(keys[i], kPerformanceSections[i].second) << kPerformanceSections[i].first;
  // An ASSERT, as the next checks index the list directly.
  ASSERT_EQ(actions.size(), 214u);
  EXPECT_EQ(actions[0],
            "set $swdeckselect 0 & set $numrowmode 1 & set $numpadmode 0 & set $micmode 0 & "
            "set $metronome 0 & set $altnavmode 0 & set $harmonickeymode 0 & set $decks42 1");
  EXPECT_EQ(
      actions[1],
      "show_text \"%%AccessKeysMapperSelected%%\" 40ms & controller_mapping \"KEYBOARD\" \"AccessKeys\"");

  // The start-up line is the first indented one (a tab and a blank), the switch key follows it;
  // 11 key lines stand in the first column.
  std::vector<std::string> key_lines;
  // The raw lines are used because the blanks and tabs before an entry are not part of its
  // element.
  for (const auto& line : lines)
    if (line.find("<map value=") != std::string::npos) key_lines.push_back(line);
  EXPECT_TRUE(key_lines[0].starts_with("\t <map value=\"ONINIT\""));
  EXPECT_TRUE(key_lines[1].starts_with("\t<map value=\"CTRL+ALT+A\""));
  EXPECT_EQ(std::count_if(key_lines.begin(), key_lines.end(),
                          [](const std::string& l) { return l.starts_with("<map"); }),
            11);

  // What the keys speak: "#" texts, these at-sign commands, and help keys the program knows.
  std::string all;
  for (const auto& a : actions) all += a + "\n";
  EXPECT_EQ(
      Matches(all, std::regex("\"(@[^@\"]*@)\"")),
      (std::set<std::string>{"@CopyFile@", "@DeckOneBpm@", "@DeckTwoBpm@", "@DeckThreeBpm@", "@DeckFourBpm@",
                             "@MasterVolume@", "@fx11@", "@fx12@", "@fx13@", "@fx21@", "@fx22@", "@fx23@",
                             "@fx31@", "@fx32@", "@fx33@", "@fx41@", "@fx42@", "@fx43@"}));
  // This looser pattern finds at-sign names with or without quotes around them. The quoted list
  // above has 18 entries, so an equal count means that none stands elsewhere.
  EXPECT_EQ(Matches(all, std::regex("@([^@\"\\s]+)@")).size(),
            18u);  // no at-sign command outside a show_text
  // The command list has to be loaded here, since this is a plain test without the fixture that
  // does it for the data files.
  ASSERT_TRUE(link::SetupCommandData());
  std::set<std::string> commands = {"@CopyFile@"};  // a speech command of its own
  for (const auto& r : link::CommandList()) commands.insert(r.name);
  for (const auto& at : Matches(all, std::regex("\"(@[^@\"]*@)\""))) EXPECT_TRUE(commands.count(at)) << at;
  const std::set<std::string> help_keys = Matches(all, std::regex("%%([A-Za-z0-9_]+)%%"));
  EXPECT_EQ(help_keys.size(), 52u);
  const auto known = KeysOf(lang::Current()->AccessKeysLangList);
  for (const auto& k : help_keys) EXPECT_TRUE(known.count(k)) << k;
  for (const auto& k : {"KBHe_1", "KBsetspad25to32", "VDJ2021ONLY", "TagPanelOpened", "ClearPlaylist"})
    EXPECT_TRUE(help_keys.count(k)) << k;
  // Every "#" text can be spoken as it stands: it ends the script string it is in.
  for (const auto& t : Matches(all, std::regex("show_text \"#([^\"]*)\""))) {
    // In these scripts a backtick starts an expression, and at-signs and percent signs mark
    // commands and placeholders, so a literal text must hold none of them.
    EXPECT_EQ(t.find_first_of("`@%"), std::string::npos) << t;
    EXPECT_FALSE(t.empty());
  }
  // Each key but the start-up line, the switch and the help mode key tells what it does in help mode.
  for (std::size_t i = 0; i < actions.size(); ++i) {
    // The first two entries are skipped by position, which the checks of actions[0] and actions[1]
    // above have confirmed. The help mode key is known by its script, as it turns the mode off
    // instead of describing itself.
    if (i < 2 || actions[i].starts_with("var $helpmode ? set $helpmode 0")) continue;
    EXPECT_TRUE(actions[i].starts_with("var $helpmode ? show_text \"") ||
                actions[i].starts_with("var $helpmode ? doubleclick ? show_text \""))
        << actions[i].substr(0, 60);
  }
  // The talkover line as the options editor renews it: its values are followed by "ms ".
  EXPECT_NE(data.find("set $dmmvt 1 &amp; mic_talkover 33% 1000ms &amp; "), std::string::npos);
  // Written for macOS, the key names change and the file stays well-formed.
  const std::string mac = ConvertKeyMapForMac(data);
  // The search includes the opening quote, so it covers names that begin this way. The next two
  // lines show one name converted, CTRL+ALT+A to CMD+CTRL+A, and one with a leading blank that
  // must stay as it is.
  EXPECT_EQ(mac.find("\"CTRL+ALT+"), std::string::npos);
  EXPECT_NE(mac.find("<map value=\"CMD+CTRL+A\""), std::string::npos);
  EXPECT_NE(mac.find("<map value=\" ALT+`\""), std::string::npos);
  EXPECT_TRUE(Parse(mac).ok);
}

// "CTRL+ALT+A" as the help page writes it: "CTRL + ALT + A".
std::string HelpName(std::string key) {
  // The map has one key name with a leading blank, " ALT+`"; trimmed, it becomes "ALT + `".
  key = std::string(core::TrimBlanks(key));
  std::string out;
  std::size_t start = 0;
  // A plus sign at the very end is the key itself and no separator. "SHIFT+NUM+" gives "SHIFT + "
  // for the first plus and stops at the second, so the result is "SHIFT + NUM+".
  for (std::size_t plus; (plus = key.find('+', start)) != std::string::npos && plus + 1 < key.size();) {
    const std::string part = key.substr(start, plus - start);
    // Only modifiers are split off. The first part that is something else ends the loop, and the
    // rest is added unchanged.
    if (part != "CTRL" && part != "ALT" && part != "SHIFT") break;
    out += part + " + ";
    start = plus + 1;
  }
  return out + key.substr(start);
}

// Checks the help page against the key table in one direction: each key of the map must be named
// on the page. The page has 218 key lines for 213 keys besides ONINIT, so extra names on it are
// accepted.
TEST(PerformanceMap, HelpPageNamesEveryKey) {
  const std::string data = Shipped("keymaps/PerformanceKeysHelp.html");
  ASSERT_FALSE(data.empty());
  EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](unsigned char c) { return c < 0x80; }));
  EXPECT_EQ(lang::ReplaceAll(data, "\r\n", "").find_first_of("\r\n"), std::string::npos);
  EXPECT_TRUE(data.starts_with("<HTML>\r\n<h1>Grayowl Performance KeyMap V5</h1>\r\n<h3>"));
  EXPECT_TRUE(data.ends_with("\r\n</HTML>\r\n\r\n"));
  // Read as HTML by a real parser: the headings and bold key names, in order.
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
      htmlReadMemory(data.data(), static_cast<int>(data.size()), "help.html", nullptr,
                     HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING),
      xmlFreeDoc);
  ASSERT_TRUE(doc);
  std::vector<std::string> h1, h3, bold;
  // Visits a node before its children and siblings in order, so the three lists follow the page
  // from top to bottom. It is a std::function because the lambda calls itself, and it must stay in
  // scope while it runs.
  std::function<void(xmlNode*)> walk = [&](xmlNode* n) {
    for (; n; n = n->next) {
      if (n->type == XML_ELEMENT_NODE) {
        xmlChar* t = xmlNodeGetContent(n);
        const std::string name = reinterpret_cast<const char*>(n->name),
                          text = reinterpret_cast<const char*>(t);
        xmlFree(t);
        if (name == "h1") h1.push_back(text);
        if (name == "h3") h3.push_back(text);
        if (name == "b") bold.push_back(text);
      }
      walk(n->children);
    }
  };
  walk(xmlDocGetRootElement(doc.get()));
  EXPECT_EQ(h1, std::vector<std::string>{"Grayowl Performance KeyMap V5"});
  // 22 is the contact heading plus the 21 titles below. It is an ASSERT because h3[0] and begin()
  // + 1 need at least one entry.
  ASSERT_EQ(h3.size(), 22u);
  EXPECT_NE(h3[0].find('@'), std::string::npos);  // the author's contact
  EXPECT_EQ(std::vector<std::string>(h3.begin() + 1, h3.end()),
            (std::vector<std::string>{"-- Miscellaneous Commands --",
                                      "-- Browser Commands --",
                                      "-- Deck Selection Commands --",
                                      "-- Seek Controls --",
                                      "-- volumes. --",
                                      "-- Used to set Cue points -- ",
                                      "-- stem controls --",
                                      "-- Scratch Controls --",
                                      "-- Pitch and BPM controls. --",
                                      "-- Sync controls. --",
                                      "-- crossfader controls. --",
                                      "-- Looping controls --",
                                      "-- Effects controls --",
                                      "-- EQ --",
                                      "--Sampler Commands --",
                                      "-- Pad Pages (When set to  pads mode) --",
                                      "-- Number pad  functions --",
                                      "-- SEPS controls switcher --",
                                      "-- Sample pad mode --",
                                      "-- Effects Mode --",
                                      "-- Record and broadcast --"}));
  // The same number is expected of key lines below. As the line pattern allows one bold name in a
  // line, equal counts mean that no bold text stands outside a key line.
  EXPECT_EQ(bold.size(), 218u);
  // Each key line: the bold name, two blanks, a colon, two blanks and what the key does.
  static const std::regex line("^<b>([^<]+)</b>  :  [^<>]+$");
  std::size_t key_lines = 0;
  // Works on the raw lines because the HTML parser repairs bad markup and would hide a missing
  // closing tag.
  for (const auto& l : Lines(data))
    if (l.starts_with("<b>")) {
      ++key_lines;
      EXPECT_TRUE(std::regex_match(l, line)) << l;
    }
  EXPECT_EQ(key_lines, 218u);
  const std::set<std::string> named(bold.begin(), bold.end());
  for (const auto& [section, keys] : kPerformanceSections)
    for (const auto& key : keys) {
      if (key == "ONINIT") continue;
      EXPECT_TRUE(named.count(HelpName(key))) << key << " as " << HelpName(key);
    }
  // Two names written out in full, so that a mistake in HelpName cannot hide behind an equal one
  // on the page.
  EXPECT_TRUE(named.count("CTRL + ALT + A"));
  EXPECT_TRUE(named.count("SHIFT + NUM+"));
}

}  // namespace
}  // namespace vc::vdjfiles
