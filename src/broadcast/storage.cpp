#include "broadcast/storage.h"

#include <array>

#include "core/helpers.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::broadcast {

namespace {
constexpr std::string_view kEmptyBlock = "<broadcastServers />";
constexpr std::string_view kOpenBlock = "<broadcastServers>";
constexpr std::string_view kCloseBlock = "</broadcastServers>";
constexpr std::string_view kNotSet = "Not Set";
constexpr std::string_view kNotAvailable = "Not Available";
constexpr std::string_view kDefaultPort = "8000";

// The attributes in the order the writer puts them, each with its field.
struct Attribute {
  std::string_view name;
  ServerField field;
};
constexpr std::array<Attribute, kServerFieldCount> kWriteOrder = {{
    {"name", kName},
    {"protocol", kProtocol},
    {"format", kFormat},
    {"bitrate", kBitrate},
    {"url", kUrl},
    {"port", kPort},
    {"mount", kMount},
    {"login", kLogin},
    {"password", kPassword},
    {"session", kSession},
    {"genre", kGenre},
    {"extra", kExtra},
}};

int WritePlace(std::string_view attribute) {
  for (std::size_t i = 0; i < kWriteOrder.size(); ++i)
    if (kWriteOrder[i].name == attribute) return static_cast<int>(i);
  return -1;
}

bool Shoutcast(const BroadcastServer& s) { return s.protocol == "1"; }

// Whether the writer puts the field's attribute into the element, and with which value.
bool Written(const BroadcastServer& s, ServerField f) {
  switch (f) {
    case kProtocol:
      return Shoutcast(s);
    case kFormat:
      return !Shoutcast(s) && s.format == "1";
    case kPort:
      return s.port != kDefaultPort;
    case kMount:
    case kLogin:
      return !Shoutcast(s);
    case kSession:
    case kGenre:
    case kExtra:
      return !s.Field(f).empty();
    default:
      return true;
  }
}

// One attribute of an element as it stands: what precedes its name, its name and its raw value.
struct RawAttribute {
  std::string space;
  std::string name;
  std::string value;
};
struct RawElement {
  std::vector<RawAttribute> attributes;
  std::string tail;  // from after the last attribute to the end of "/>"
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Parses the element that starts at text[at] ("<server" and a blank). On success *end is the
// position after its "/>".
bool ParseElement(std::string_view text, std::size_t at, RawElement* out, std::size_t* end) {
  std::size_t i = at + 7;  // past "<server"
  RawElement el;
  while (true) {
    const std::size_t space_start = i;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) return false;
    if (text.compare(i, 2, "/>") == 0) {
      el.tail = std::string(text.substr(space_start, i + 2 - space_start));
      *end = i + 2;
      *out = std::move(el);
      return true;
    }
    if (i == space_start) return false;  // attributes are separated by blanks
    const std::size_t eq = text.find('=', i);
    if (eq == std::string_view::npos || eq + 1 >= text.size() || text[eq + 1] != '"') return false;
    const std::string_view name = text.substr(i, eq - i);
    if (name.empty() || name.find_first_of(" \t\r\n<>/\"") != std::string_view::npos) return false;
    const std::size_t close = text.find('"', eq + 2);
    if (close == std::string_view::npos) return false;
    el.attributes.push_back({std::string(text.substr(space_start, i - space_start)), std::string(name),
                             std::string(text.substr(eq + 2, close - eq - 2))});
    i = close + 1;
  }
}

std::string Serialise(const RawElement& el) {
  std::string out = "<server";
  for (const RawAttribute& a : el.attributes) out += a.space + a.name + "=\"" + a.value + "\"";
  return out + el.tail;
}

std::string AttributeValue(const BroadcastServer& s, ServerField f) {
  if (f == kProtocol || f == kFormat) return "1";
  return vdj::text::EscapeXmlAttribute(s.Field(f));
}

// A configuration made here, in the writer's order.
std::string FreshElement(const BroadcastServer& s) {
  std::string out = "<server";
  for (const Attribute& a : kWriteOrder)
    if (Written(s, a.field)) out += " " + std::string(a.name) + "=\"" + AttributeValue(s, a.field) + "\"";
  return out + " />";
}

// The element as read, with each edited attribute set, added in the writer's order or removed.
std::string EditedElement(const BroadcastServer& s) {
  RawElement el;
  std::size_t end = 0;
  if (!ParseElement(s.source, 0, &el, &end)) return FreshElement(s);
  for (const Attribute& a : kWriteOrder) {
    if (!(s.edited & (1u << a.field))) continue;
    auto& attrs = el.attributes;
    std::size_t at = 0;
    while (at < attrs.size() && attrs[at].name != a.name) ++at;
    const bool present = at < attrs.size();
    if (!Written(s, a.field)) {
      if (present) attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(at));
      continue;
    }
    if (present) {
      attrs[at].value = AttributeValue(s, a.field);
      continue;
    }
    // Before the first attribute that the writer puts after this one.
    const int place = WritePlace(a.name);
    std::size_t insert = 0;
    while (insert < attrs.size() && !(WritePlace(attrs[insert].name) > place)) ++insert;
    attrs.insert(attrs.begin() + static_cast<std::ptrdiff_t>(insert),
                 RawAttribute{" ", std::string(a.name), AttributeValue(s, a.field)});
  }
  return Serialise(el);
}

std::string ElementFor(const BroadcastServer& s) {
  if (s.source.empty()) return FreshElement(s);
  if (s.edited == 0) return s.source;
  return EditedElement(s);
}

BroadcastServer FromElement(const RawElement& el, std::string source) {
  BroadcastServer s;
  unsigned seen = 0;
  for (const RawAttribute& a : el.attributes) {
    const int place = WritePlace(a.name);
    if (place < 0) continue;
    const ServerField f = kWriteOrder[static_cast<std::size_t>(place)].field;
    // Of two attributes of one name the first counts, as for a search from the start.
    if (seen & (1u << f)) continue;
    seen |= 1u << f;
    s.Field(f) = vdj::text::DecodeXml(a.value);
  }
  for (ServerField f : {kUrl, kMount, kLogin, kPassword, kSession, kGenre, kExtra})
    s.Field(f) = TrimSpaces(s.Field(f));
  if (s.port.empty()) s.port = std::string(kDefaultPort);
  s.source = std::move(source);
  return s;
}

void ReadServers(std::string_view inner, std::vector<BroadcastServer>& out) {
  std::size_t pos = 0;
  while ((pos = inner.find("<server", pos)) != std::string_view::npos) {
    if (pos + 7 >= inner.size() || !IsSpace(inner[pos + 7])) {
      pos += 7;
      continue;
    }
    RawElement el;
    std::size_t end = 0;
    if (!ParseElement(inner, pos, &el, &end)) return;  // the rest of the block cannot be read
    out.push_back(FromElement(el, std::string(inner.substr(pos, end - pos))));
    pos = end;
  }
}

// The fields of a comma list, each without the blanks at its ends.
std::vector<std::string> CommaFields(std::string_view list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    out.push_back(TrimSpaces(list.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

bool IsMarker(std::string_view v) { return v == kNotSet || v == kNotAvailable; }

// Built from the last provider backwards: empty fields after the last set one are left out.
std::string CommaList(const std::vector<VideoProvider>& providers, bool urls, bool vimeo_chosen) {
  std::string list;
  for (std::size_t i = providers.size(); i-- > 0;) {
    const VideoProvider& p = providers[i];
    std::string value = urls ? p.url : p.key;
    if (urls && value.empty() && vimeo_chosen && p.id == "vimeo") value = p.defaultUrl;
    if (i == 0) {
      list = value + list;
    } else if (!value.empty()) {
      list = ", " + value + list;
    } else if (!list.empty()) {
      list = ", " + list;
    }
  }
  return list;
}

// The old block in the text, or "" when there is none to replace.
std::string OldBlock(std::string_view text) {
  if (text.find(kEmptyBlock) != std::string_view::npos) return std::string(kEmptyBlock);
  const std::size_t open = text.find(kOpenBlock);
  if (open == std::string_view::npos) return "";
  const std::size_t close = text.find(kCloseBlock, open + kOpenBlock.size());
  if (close == std::string_view::npos) return "";
  return std::string(text.substr(open, close + kCloseBlock.size() - open));
}
}  // namespace

std::string& BroadcastServer::Field(ServerField f) {
  switch (f) {
    case kName:
      return name;
    case kProtocol:
      return protocol;
    case kFormat:
      return format;
    case kBitrate:
      return bitrate;
    case kUrl:
      return url;
    case kPort:
      return port;
    case kLogin:
      return login;
    case kPassword:
      return password;
    case kSession:
      return session;
    case kGenre:
      return genre;
    case kExtra:
      return extra;
    default:
      return mount;
  }
}

const std::string& BroadcastServer::Field(ServerField f) const {
  return const_cast<BroadcastServer*>(this)->Field(f);
}

void BroadcastServer::Set(ServerField f, std::string value) {
  Field(f) = std::move(value);
  edited |= 1u << f;
}

const std::vector<VideoProviderInfo>& VideoPresetTable() {
  // The provider VirtualDJ names by its web domain has code 6; "other" is listed last by the
  // picker although its code is 5.
  static const std::vector<VideoProviderInfo> table = {
      {"0", "facebook", "Facebook", "rtmps://live-api-s.facebook.com:443/rtmp/", 1},
      {"1", "youtube", "Youtube", "rtmp://a.rtmp.youtube.com/live2", 2},
      {"2", "periscope", "Periscope", "rtmp://ca.pscp.tv:80/x", 3},
      {"3", "twitch", "Twitch", "rtmp://live.twitch.tv/app", 4},
      {"4", "vimeo", "Vimeo", "rtmps://rtmp-global.cloud.vimeo.com:443/live", 5},
      {"5", "other", "Other", "", 8},
      {"6", "restream.io", "Restream.io", "rtmp://live.restream.io/live", 6},
      {"7", "mixcloud", "Mixcloud", "rtmp://rtmp.mixcloud.com/broadcast", 7},
  };
  return table;
}

std::string TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string ReadBroadcastSettings(std::string_view settings_text, BroadcastState& st) {
  st.BroadcastServerList.clear();
  st.servers_changed = false;
  if (settings_text.find(kEmptyBlock) != std::string_view::npos) {
    BroadcastServer def;
    def.name = "Default";
    def.protocol = "1";
    def.bitrate = "128";
    def.port = std::string(kDefaultPort);
    st.BroadcastServerList.push_back(def);
  } else {
    const std::size_t open = settings_text.find(kOpenBlock);
    if (open != std::string_view::npos) {
      const std::size_t begin = open + kOpenBlock.size();
      const std::size_t close = settings_text.find(kCloseBlock, begin);
      if (close != std::string_view::npos)
        ReadServers(settings_text.substr(begin, close - begin), st.BroadcastServerList);
    }
  }

  st.VideoProviderList.clear();
  for (const VideoProviderInfo& info : VideoPresetTable())
    st.VideoProviderList.push_back({std::string(info.id), std::string(info.default_url), "", ""});
  // An empty text would make GetValueFromTags read settings.xml.
  if (settings_text.empty()) return std::string(kNotAvailable);
  const std::string urls = vdj::GetValueFromTags(settings_text, "broadcastVideoURL");
  const std::string keys = vdj::GetValueFromTags(settings_text, "broadcastVideoKey");
  if (!IsMarker(urls)) {
    const std::vector<std::string> fields = CommaFields(urls);
    for (std::size_t n = 0; n < st.VideoProviderList.size() && n < fields.size(); ++n) {
      VideoProvider& p = st.VideoProviderList[n];
      p.url = fields[n] == p.defaultUrl ? "" : fields[n];
    }
  }
  if (!IsMarker(keys)) {
    const std::vector<std::string> fields = CommaFields(keys);
    for (std::size_t n = 0; n < st.VideoProviderList.size() && n < fields.size(); ++n)
      st.VideoProviderList[n].key = fields[n];
  }
  return vdj::GetValueFromTags(settings_text, "broadcastMode");
}

bool HasServerBlock(std::string_view settings_text) { return !OldBlock(settings_text).empty(); }

std::string WriteBroadcastSettings(std::string_view settings_text, std::string_view mode,
                                   const BroadcastState& st) {
  if (mode == "server") {
    const std::string old = OldBlock(settings_text);
    if (old.empty()) return std::string(settings_text);
    std::string block = std::string(kOpenBlock) + "\r\n";
    for (const BroadcastServer& s : st.BroadcastServerList) block += "\t\t\t" + ElementFor(s) + "\r\n";
    block += "\t\t" + std::string(kCloseBlock);
    return vdj::text::ReplaceAll(settings_text, old, block);
  }
  if (mode == "video") {
    if (settings_text.empty()) return "";
    const bool vimeo = vdj::GetValueFromTags(settings_text, "broadcastVideoProvider") == "4";
    std::string text =
        vdj::SetValueInTags(settings_text, "broadcastVideoURL", CommaList(st.VideoProviderList, true, vimeo));
    return vdj::SetValueInTags(text, "broadcastVideoKey", CommaList(st.VideoProviderList, false, false));
  }
  return std::string(settings_text);
}

std::string VideoProviderCode(std::string_view mode, std::string_view value) {
  for (const VideoProviderInfo& info : VideoPresetTable()) {
    if (mode == "number" && value == info.id) return std::string(info.code);
    if (mode == "name" && value == info.code) return std::string(info.id);
  }
  return "";
}

int FindShownServer(std::string_view name, const BroadcastState& lists) {
  const auto& list = lists.BroadcastServerList;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return static_cast<int>(list.size()) - 1;
}

}  // namespace vc::broadcast
