// settings.xml value and list operations on arbitrary texts. The input is the key, a line feed,
// the value (also the list item), a line feed, then the settings text.
//
// Beyond never failing: when the text is well-formed XML and the key's element stands in it once
// (its tags appear nowhere else, so not in a comment, CDATA or nested in itself), every edited
// text is well-formed too, and a value set reads back.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <string>

#include "core/helpers.h"
#include "fuzz_support.h"
#include "language/text.h"
#include "vdj/settings.h"
#include "vdj/text.h"

using namespace vc;

namespace {

struct Count {
  std::string key;
  int elements = 0;
};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && vdj::text::FindNoCase(a, b) == 0;
}

void CountElements(xmlNode* node, Count* count) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (EqualsNoCase(reinterpret_cast<const char*>(node->name), count->key)) ++count->elements;
    CountElements(node->children, count);
  }
}

// Whether text is well-formed XML, read as UTF-8 whatever it declares (settings.xml is UTF-8, and
// so is every value the program writes); counts the elements named key (ASCII case ignored).
bool WellFormed(std::string_view text, Count* count) {
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "settings.xml", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  if (count) CountElements(xmlDocGetRootElement(doc), count);
  xmlFreeDoc(doc);
  return true;
}

// How often "<key" (open) and "</key" (close), ASCII case ignored and followed by a blank, "/" or
// ">", stand in text.
struct Mentions {
  int open = 0, close = 0;
};
Mentions TagMentions(std::string_view text, std::string_view key) {
  Mentions m;
  for (bool closing : {false, true}) {
    std::string needle = (closing ? "</" : "<") + std::string(key);
    for (size_t at = vdj::text::FindNoCase(text, needle); at != std::string::npos;
         at = vdj::text::FindNoCase(text, needle, at + 1)) {
      size_t next = at + needle.size();
      if (next < text.size() && std::string_view(" \t\r\n/>").find(text[next]) != std::string_view::npos)
        ++(closing ? m.close : m.open);
    }
  }
  return m;
}

// Whether value holds only what XML can (what SetValueInTags writes unchanged).
bool XmlCharsOnly(std::string_view value) {
  for (unsigned char c : value)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
  return value.find("\xEF\xBF\xBE") == std::string_view::npos &&
         value.find("\xEF\xBF\xBF") == std::string_view::npos;
}

void CheckEdited(const char* what, const std::string& edited, bool must_parse) {
  if (must_parse) fuzz::Check(WellFormed(edited, nullptr), what, edited);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::Split(fuzz::AsText(data, size), '\n');
  if (parts.size() < 3) return 0;
  const std::string_view key = parts[0];
  // Values come from the program's own texts, which are UTF-8.
  const std::string value = lang::ValidUtf8(parts[1]);
  const std::string_view after = fuzz::AsText(data, size).substr(key.size() + parts[1].size() + 2);
  // An empty text would read settings.xml; that is the file tests' business.
  if (after.empty() || key.empty()) return 0;
  const std::string settings(after);

  Count count{std::string(key)};
  // Read back only from the end tag form that VirtualDJ writes ("</key>", not "</key >").
  const bool plain_value =
      XmlCharsOnly(value) &&
      (vdj::text::FindNoCase(settings, "</" + std::string(key) + ">") != std::string::npos ||
       settings.find("<" + std::string(key) + " />") != std::string::npos);
  // Entity declarations are left out: their text would be edited like a comment's.
  const Mentions mentions = TagMentions(settings, key);
  const bool once = settings.find("<!ENTITY") == std::string::npos && fuzz::Judged(settings) &&
                    WellFormed(settings, &count) && count.elements == 1 && mentions.open == 1 &&
                    mentions.close <= 1;

  const std::string before = vdj::GetValueFromTags(settings, key);
  const std::string set = vdj::SetValueInTags(settings, key, value);
  CheckEdited("set value does not parse", set, once);
  if (once && plain_value && before != "Not Available") {
    std::string after_set = vdj::GetValueFromTags(set, key);
    fuzz::Check(after_set == (value.empty() ? "Not Set" : value), "set value does not read back", after_set);
  }

  const std::string added = vdj::AddToVDJSettingList(settings, key, value);
  CheckEdited("list with an added item does not parse", added, once);
  if (once && plain_value && before != "Not Available" && !core::TrimBlanks(value).empty() &&
      value.find(',') == std::string::npos)
    fuzz::Check(vdj::VDJSettingListHas(added, key, core::TrimBlanks(value)), "added item not in the list");

  const std::string removed = vdj::RemoveItemFromSettingList(settings, key, value);
  CheckEdited("list with an item taken out does not parse", removed, once);
  if (once && value.find(',') == std::string::npos)
    fuzz::Check(!vdj::VDJSettingListHas(removed, key, value), "removed item still in the list");
  vdj::VDJSettingListHas(settings, key, value);
  return 0;
}
