// Every shipped data file and every file the program writes into VirtualDJ's folder, read by a
// real XML parser and checked for what VirtualDJ and the program rely on.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <numeric>
#include <memory>
#include <regex>
#include <set>

#include "core/embedded.h"
#include "language/language.h"
#include "link/commands.h"
#include "platform/fs.h"
#include "support.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::vdjfiles {
namespace {

using namespace testing;

struct Element {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in file order
  std::string text;
  std::string Attr(const std::string& key) const {
    for (const auto& [k, v] : attributes)
      if (k == key) return v;
    return "";
  }
};
struct Parsed {
  bool ok = false;
  std::string root;
  std::map<std::string, std::string> root_attributes;
  std::vector<Element> children;  // elements directly under the root
  std::vector<std::string> comments;
};

Parsed Parse(const std::string& data) {
  Parsed out;
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
      xmlReadMemory(data.data(), static_cast<int>(data.size()), "file.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) return out;
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root) return out;
  out.ok = true;
  out.root = reinterpret_cast<const char*>(root->name);
  auto text_of = [](xmlNode* node) {
    xmlChar* t = xmlNodeGetContent(node);
    std::string s = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    return s;
  };
  for (xmlAttr* a = root->properties; a; a = a->next)
    out.root_attributes[reinterpret_cast<const char*>(a->name)] = text_of(reinterpret_cast<xmlNode*>(a));
  for (xmlNode* n = root->children; n; n = n->next) {
    if (n->type == XML_COMMENT_NODE) out.comments.push_back(text_of(n));
    if (n->type != XML_ELEMENT_NODE) continue;
    Element e{reinterpret_cast<const char*>(n->name), {}, text_of(n)};
    for (xmlAttr* a = n->properties; a; a = a->next)
      e.attributes.emplace_back(reinterpret_cast<const char*>(a->name), text_of(reinterpret_cast<xmlNode*>(a)));
    out.children.push_back(std::move(e));
  }
  return out;
}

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

std::set<std::string> Repeated(const std::vector<std::string>& values) {
  std::set<std::string> seen, twice;
  for (const auto& v : values)
    if (!seen.insert(v).second) twice.insert(v);
  return twice;
}

// A shipped file (under data/vdjfiles/) or one that XtractVDJFiles writes (under VirtualDJ's folder).
struct FileParam {
  bool generated;
  std::string path;
};
void PrintTo(const FileParam& p, std::ostream* os) { *os << p.path; }
std::string PrintName(const ::testing::TestParamInfo<FileParam>& info) {
  std::string name = (info.param.generated ? "written_" : "shipped_") + info.param.path;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::vector<FileParam> AllFiles() {
  std::vector<FileParam> files;
  for (const auto& path : core::EmbeddedList("vdjfiles/")) files.push_back({false, path.substr(9)});
  for (const char* path : {"Devices/Kestrovan.xml", "Mappers/Kestrovan.xml", "Mappers/KEYBOARD - AccessKeys.xml",
                           "Mappers/KEYBOARD - CustomAccessKeys.xml", "Pads/KestroVan.xml", "Pads/hotcues.xml",
                           "Pads/equalizer.xml", "Pads/Dub Loop.xml", "Pads/Kestrovan Effects.xml",
                           "Pads/Kestrovan Mic Sampler aux Effects.xml", "Pads/Accessibility.xml"})
    files.push_back({true, path});
  return files;
}

const std::pair<const char*, const char*> kFixedDisplays[] = {
    {"SPEECHVERSION", "F0213F110500"},       {"SPEECHLICENSE", "F0213F110501"},       {"SPEECHBROWSER", "F0213F110600"},
    {"SPEECHSTATUSW", "F0213F110800"},       {"SPEECHSTATUSWS", "F0213F110400"},      {"SPEECHOUT", "F0213F110300"},
    {"SPEECHLOADEDDECKONE", "F0213F110701"}, {"SPEECHLOADEDDECKTWO", "F0213F110702"}, {"SPEECHLOADEDDECKTHREE", "F0213F110703"},
    {"SPEECHLOADEDDECKFOUR", "F0213F110704"}, {"SPEECHDECK", "F0213F110700"}};

class DataFile : public VdjFilesTest, public ::testing::WithParamInterface<FileParam> {
 protected:
  void SetUp() override {
    VdjFilesTest::SetUp();
    ASSERT_TRUE(link::SetupCommandData());
    ASSERT_TRUE(platform::fs::CreateFolder(vdj + "/Pads"));
    XtractVDJFiles(0, 0);
    ASSERT_TRUE(recorder().exits.empty());
    data = GetParam().generated ? ReadAll(vdj + "/" + GetParam().path) : Shipped(GetParam().path);
    ASSERT_FALSE(data.empty());
    xml = Parse(data);
  }
  bool Is(const std::string& name) const { return GetParam().path.find(name) != std::string::npos; }

  void CheckDevice() {
    EXPECT_EQ(xml.root, "device");
    std::vector<std::string> headers, names;
    for (const auto& e : xml.children) {
      if (e.name != "text") continue;
      const std::string sysex = e.Attr("sysex");
      const int size = std::stoi(e.Attr("size"));
      ASSERT_GE(sysex.size(), 14u) << e.Attr("name");
      std::string filler;
      for (int i = 0; i < size; ++i) filler += "20";
      EXPECT_EQ(sysex.substr(12), filler + "F7") << e.Attr("name");
      EXPECT_EQ(e.Attr("offset"), "6");
      headers.push_back(sysex.substr(0, 12));
      names.push_back(e.Attr("name"));
    }
    EXPECT_TRUE(Repeated(headers).empty());
    EXPECT_TRUE(Repeated(names).empty());
    std::map<std::string, std::string> by_name;
    for (std::size_t i = 0; i < names.size(); ++i) by_name[names[i]] = headers[i];
    for (const auto& [name, header] : kFixedDisplays) EXPECT_EQ(by_name[name], header) << name;
    std::size_t expected = std::size(kFixedDisplays);
    if (GetParam().generated) {
      for (const auto& record : link::CommandList()) {
        std::string name = "SPEECH" + record.name;
        std::erase(name, '@');
        EXPECT_EQ(by_name[name], record.sysexId) << name;
      }
      expected += link::CommandCount();
      EXPECT_EQ(xml.root_attributes.count("sysexid"), 0u);
    }
    EXPECT_EQ(names.size(), expected);
  }

  void CheckMapper() {
    EXPECT_EQ(xml.root, "mapper");
    EXPECT_EQ(xml.root_attributes["device"], "KestrovanVocentra");
    std::set<std::string> displays = {"BEAT1", "BEAT2", "BEAT3", "BEAT4"};
    for (const auto& [name, header] : kFixedDisplays) displays.insert(name);
    for (const auto& record : link::CommandList()) {
      std::string name = "SPEECH" + record.name;
      std::erase(name, '@');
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
      EXPECT_EQ(e.attributes.size(), 2u) << value;
      for (const auto& key : Placeholders(action)) {
        EXPECT_FALSE(GetParam().generated) << value << " keeps %%" << key << "%%";
        EXPECT_TRUE(words.count(key) || key == "SONGBROWSERTAGS") << key;
      }
      // Tagged texts reach VirtualDJ whole: every tag that opens is closed.
      std::size_t opened = 0, closed = 0;
      for (std::size_t at = 0; (at = action.find('<', at)) != std::string::npos; ++at) ++opened;
      for (std::size_t at = 0; (at = action.find(":>", at)) != std::string::npos; ++at) ++closed;
      for (std::size_t at = 0; (at = action.find("<%%SONGBROWSERTAGS%%>", at)) != std::string::npos; ++at) --opened;
      EXPECT_EQ(opened, closed) << value;
    }
    EXPECT_TRUE(Repeated(values).empty());
    EXPECT_EQ(displays.count("SPEECHLICENSE"), 1u);
    EXPECT_EQ(std::count(values.begin(), values.end(), "SPEECHLICENSE"), 0);
  }

  void CheckKeyboardMap() {
    EXPECT_EQ(xml.root, "mapper");
    EXPECT_EQ(xml.root_attributes["device"], "KEYBOARD");
    std::set<std::string> allowed = KeysOf(lang::Current()->AccessKeysLangList);
    if (!GetParam().generated)
      for (const char* p : {"VARIBLES", "talkoverlevel", "talkovertime"}) allowed.insert(p);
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
      if (key == "ONINIT") continue;
      if (Is("CustomAccessKeys")) continue;  // the user's own keys follow no rule
      // Each key tells what it does in help mode, with a help text the program can speak.
      static const std::regex help("^var \\$helpmode \\? (?:set \\$helpmode 0 & |doubleclick \\? )?show_text \"(%%([A-Za-z0-9_]+)%%|#[^\"]+)\"");
      std::smatch m;
      ASSERT_TRUE(std::regex_search(action, m, help)) << key << ": " << action.substr(0, 80);
      if (m[2].matched) { EXPECT_TRUE(allowed.count(m[2]) || m[2] == "CustomAccessKeysMapperSelected") << key; }
    }
    if (Is("AccessKeys.xml") && !Is("Custom")) {
      EXPECT_EQ(keys.front(), "ONINIT");
      // The key list has CTRL+ALT+SHIFT+RIGHT twice; on macOS F11 also becomes SHIFT+F11.
      const std::set<std::string> twice = GetParam().generated
                                              ? std::set<std::string>{"CMD+SHIFT+CTRL+RIGHT", "SHIFT+F11"}
                                              : std::set<std::string>{"CTRL+ALT+SHIFT+RIGHT"};
      EXPECT_EQ(Repeated(keys), twice);
      EXPECT_EQ(keys.size(), GetParam().generated ? 371u : 369u);
      if (!GetParam().generated) {
        const std::vector<std::size_t> sizes = {7, 2, 12, 18, 21, 12, 12, 42, 8, 85, 89, 22, 6, 10, 11, 6, 4, 1, 0};
        ASSERT_EQ(xml.comments.size(), sizes.size());
        EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), std::size_t{1}), keys.size());
      }
    }
    if (Is("CustomAccessKeys") && GetParam().generated) {
      EXPECT_EQ(std::count(keys.begin(), keys.end(), "CMD+CTRL+A"), 1);
    }
  }

  void CheckPadPage() {
    EXPECT_EQ(xml.root, "page");
    static const std::regex element("^((shift_)?pad([1-9]|1[0-6])|param[12]|menu)$");
    int menus = 0;
    for (const auto& e : xml.children) {
      EXPECT_TRUE(std::regex_match(e.name, element)) << e.name;
      if (e.name == "menu") ++menus;
      if (e.name.find("pad") != std::string::npos) {
        ASSERT_FALSE(e.attributes.empty()) << e.name;
        EXPECT_EQ(e.attributes.front().first, "name") << e.name;
        EXPECT_FALSE(e.text.empty()) << e.name;
      }
    }
    EXPECT_LE(menus, 1);
    EXPECT_EQ(data.substr(data.size() - 9), "</page>\r\n");
    EXPECT_EQ(data.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
  }

  std::string data;
  Parsed xml;
};

TEST_P(DataFile, IsWellFormedAndHasItsShape) {
  ASSERT_TRUE(xml.ok) << "not well-formed XML";
  EXPECT_EQ(data.find("\xEF\xBB\xBF"), std::string::npos);
  if (Is("device") || Is("Devices/")) CheckDevice();
  else if (Is("mapper.xml") || Is("Mappers/Kestrovan.xml")) CheckMapper();
  else if (Is("AccessKeys")) CheckKeyboardMap();
  else if (Is("pads/") || Is("Pads/")) CheckPadPage();
  else ADD_FAILURE() << "a file this test does not know";
}

INSTANTIATE_TEST_SUITE_P(All, DataFile, ::testing::ValuesIn(AllFiles()), PrintName);

}  // namespace
}  // namespace vc::vdjfiles
