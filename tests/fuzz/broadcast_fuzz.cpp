// The broadcast settings reader and writers on arbitrary settings texts. The input is a value, a
// line feed, then the settings text.
//
// Beyond never failing: written back unedited, a server block is the same text (and the empty form
// reads as the same configurations);
// with the value stored in fields the writer always keeps, each reads back as stored; stream keys
// and addresses without commas read back as stored; and when the text is well-formed XML with one
// server block, the written text is well-formed too.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <vector>

#include "broadcast/storage.h"
#include "core/helpers.h"
#include "fuzz_support.h"
#include "language/text.h"
#include "vdj/settings.h"

using namespace vc;
using broadcast::BroadcastServer;

namespace {

int CountElements(xmlNode* node, const char* name) {
  int n = 0;
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (std::string_view(reinterpret_cast<const char*>(node->name)) == name) ++n;
    n += CountElements(node->children, name);
  }
  return n;
}

// Well-formed XML (read as UTF-8); *blocks counts the broadcastServers elements.
bool WellFormed(std::string_view text, int* blocks) {
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "settings.xml", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  if (blocks) *blocks = CountElements(xmlDocGetRootElement(doc), "broadcastServers");
  xmlFreeDoc(doc);
  return true;
}

int Occurrences(std::string_view text, std::string_view needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// What XML can hold and the writers keep as it is.
std::string Clean(std::string_view raw) {
  std::string out;
  for (unsigned char c : lang::ValidUtf8(raw))
    if (c >= 0x20 || c == '\t') out += static_cast<char>(c);
  std::string kept;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out.compare(i, 3, "\xEF\xBF\xBE") == 0 || out.compare(i, 3, "\xEF\xBF\xBF") == 0) {
      i += 2;
      continue;
    }
    kept += out[i];
  }
  return kept;
}

// The element of key stands once, as "<key />" or with its one closing tag after it (ASCII case
// ignored for the closing tag, as the settings code finds it) and no other tag inside.
bool OneElement(std::string_view text, std::string_view key) {
  const std::string k(key);
  std::string lower(text);
  for (char& c : lower) c = core::ToLowerAscii(c);
  // (SetValueInTags finds the opening tags without regard to case, GetValueFromTags in the key's
  // own capitals: with the tag also in other capitals they would take different elements.)
  if (Occurrences(lower, core::ToLowerAscii("<" + k)) != 1) return false;
  // In one of the three forms the settings code knows.
  if (Occurrences(text, "<" + k + ">") + Occurrences(text, "<" + k + " modified=\"yes\">") +
          Occurrences(text, "<" + k + " />") !=
      1)
    return false;
  const std::string close = core::ToLowerAscii("</" + k);
  if (text.find("<" + k + " />") != std::string_view::npos) return Occurrences(lower, close) == 0;
  // Holding no other element: the writers replace the whole of it.
  const size_t open = text.find("<" + k);
  const size_t end = lower.find(close);
  // (SetValueInTags replaces an element only when its closing tag has the key's own capitals.)
  return Occurrences(lower, close) == 1 && Occurrences(text, "</" + k + ">") == 1 && end > open &&
         text.substr(open + 1, end - open - 1).find('<') == std::string_view::npos;
}

void SameFields(const BroadcastServer& a, const BroadcastServer& b, const char* what) {
  for (int f = 0; f < broadcast::kServerFieldCount; ++f) {
    const auto field = static_cast<broadcast::ServerField>(f);
    fuzz::Check(a.Field(field) == b.Field(field), what, a.Field(field) + " / " + b.Field(field));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  const size_t lf = input.find('\n');
  if (lf == std::string_view::npos || lf + 1 >= input.size()) return 0;
  const std::string value = Clean(input.substr(0, lf));
  const std::string settings(input.substr(lf + 1));

  broadcast::BroadcastState state;
  broadcast::ReadBroadcastSettings(settings, state);
  const std::vector<BroadcastServer> read = state.BroadcastServerList;
  // One block, in one form, and not also the empty form: a write replaces the block that a read
  // reads.
  const bool one_block = Occurrences(settings, "<broadcastServers") == 1 &&
                         Occurrences(settings, "</broadcastServers>") <= 1 &&
                         broadcast::HasServerBlock(settings);
  int blocks = 0;
  const bool xml = settings.find("<!ENTITY") == std::string::npos && fuzz::Judged(settings) &&
                   WellFormed(settings, &blocks) && blocks == 1;

  const std::string unedited = broadcast::WriteBroadcastSettings(settings, "server", state);
  // Nothing edited, nothing changes: not a byte of a block the reader only partly understood.
  if (settings.find("<broadcastServers />") == std::string::npos)
    fuzz::Check(unedited == settings, "unedited block written differently", unedited);
  if (one_block) {
    broadcast::ReadBroadcastSettings(unedited, state);
    const std::vector<BroadcastServer> again = state.BroadcastServerList;
    // The block a <broadcastServers /> stood for is written in the writer's form: equal fields.
    fuzz::Check(again.size() == read.size(), "unedited block reads back another number of configurations");
    for (size_t i = 0; i < read.size(); ++i) SameFields(again[i], read[i], "unedited configuration differs");
  }
  if (xml && one_block) fuzz::Check(WellFormed(unedited, nullptr), "unedited block does not parse", unedited);

  // The value into fields the writer always keeps (url, password and bitrate; session when set;
  // a port only as digits), and one new configuration.
  broadcast::ReadBroadcastSettings(settings, state);
  auto& list = state.BroadcastServerList;
  const std::string trimmed = broadcast::TrimSpaces(value);
  std::string port;
  for (char c : value)
    if (c >= '0' && c <= '9' && port.size() < 5) port += c;
  for (BroadcastServer& s : list) {
    s.Set(broadcast::kUrl, trimmed);
    s.Set(broadcast::kPassword, trimmed);
    s.Set(broadcast::kSession, trimmed);
    s.Set(broadcast::kBitrate, value);
    if (!port.empty()) s.Set(broadcast::kPort, port);
  }
  BroadcastServer fresh;
  fresh.name = value;
  fresh.bitrate = "128";
  fresh.port = "8000";
  fresh.login = trimmed;
  list.push_back(fresh);
  const std::vector<BroadcastServer> edited = state.BroadcastServerList;
  const std::string written = broadcast::WriteBroadcastSettings(settings, "server", state);
  if (one_block) {
    broadcast::ReadBroadcastSettings(written, state);
    const std::vector<BroadcastServer> again = state.BroadcastServerList;
    fuzz::Check(again.size() == edited.size(), "edited block reads back another number of configurations");
    for (size_t i = 0; i < edited.size(); ++i)
      SameFields(again[i], edited[i], "edited configuration differs");
  }
  if (xml && one_block) fuzz::Check(WellFormed(written, nullptr), "edited block does not parse", written);

  // Stream keys and addresses: the value without its commas, for every provider.
  std::string plain;
  for (char c : trimmed)
    if (c != ',') plain += c;
  plain = broadcast::TrimSpaces(plain);
  broadcast::ReadBroadcastSettings(settings, state);
  for (broadcast::VideoProvider& p : state.VideoProviderList) {
    p.url = plain;
    p.key = plain;
  }
  const std::vector<broadcast::VideoProvider> providers = state.VideoProviderList;
  const std::string video = broadcast::WriteBroadcastSettings(settings, "video", state);
  const bool lists = OneElement(settings, "broadcastVideoURL") && OneElement(settings, "broadcastVideoKey");
  if (lists) {
    broadcast::ReadBroadcastSettings(video, state);
    for (size_t i = 0; i < providers.size(); ++i) {
      const broadcast::VideoProvider& p = state.VideoProviderList[i];
      fuzz::Check(p.key == plain, "stream key does not read back", p.key);
      fuzz::Check(p.url == (plain == providers[i].defaultUrl ? "" : plain), "address does not read back",
                  p.url);
    }
  }
  broadcast::WriteBroadcastSettings(settings, "other", state);
  return 0;
}
