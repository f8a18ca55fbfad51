#include "broadcast/storage.h"

#include <algorithm>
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

// One attribute of an element as it stands: what precedes its name, its name, what lies between
// the name and the value ("=" with any blanks), the quote and the raw value.
struct RawAttribute {
  std::string space;
  std::string name;
  std::string equals = "=";
  char quote = '"';
  std::string value;
};
struct RawElement {
  std::vector<RawAttribute> attributes;
  std::string tail;  // from after the last attribute to the end of "/>"
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t SkipSpaces(std::string_view text, std::size_t i) {
  while (i < text.size() && IsSpace(text[i])) ++i;
  return i;
}

// Parses the empty element that starts at text[at] ("<server" and a blank), with either quote
// around each value. On success *end is the position after its "/>".
bool ParseElement(std::string_view text, std::size_t at, RawElement* out, std::size_t* end) {
  std::size_t i = at + 7;  // past "<server"
  RawElement el;
  while (true) {
    const std::size_t space_start = i;
    i = SkipSpaces(text, i);
    if (i >= text.size()) return false;
    if (text.compare(i, 2, "/>") == 0) {
      el.tail = std::string(text.substr(space_start, i + 2 - space_start));
      *end = i + 2;
      *out = std::move(el);
      return true;
    }
    if (i == space_start) return false;  // attributes are separated by blanks
    std::size_t name_end = i;
    while (name_end < text.size() && !IsSpace(text[name_end]) &&
           std::string_view("=<>/\"'").find(text[name_end]) == std::string_view::npos)
      ++name_end;
    if (name_end == i) return false;
    const std::size_t eq = SkipSpaces(text, name_end);
    if (eq >= text.size() || text[eq] != '=') return false;
    const std::size_t open = SkipSpaces(text, eq + 1);
    if (open >= text.size() || (text[open] != '"' && text[open] != '\'')) return false;
    const char quote = text[open];
    // A value holds no "<": an element left open ends before the next tag.
    const std::size_t close = text.find_first_of(quote == '"' ? "\"<" : "'<", open + 1);
    if (close == std::string_view::npos || text[close] == '<') return false;
    el.attributes.push_back({std::string(text.substr(space_start, i - space_start)),
                             std::string(text.substr(i, name_end - i)),
                             std::string(text.substr(name_end, open - name_end)), quote,
                             std::string(text.substr(open + 1, close - open - 1))});
    i = close + 1;
  }
}

std::string Serialise(const RawElement& el) {
  std::string out = "<server";
  for (const RawAttribute& a : el.attributes)
    out += a.space + a.name + a.equals + a.quote + a.value + a.quote;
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
                 RawAttribute{" ", std::string(a.name), "=", '"', AttributeValue(s, a.field)});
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

// One <server element of a block's inner text: one the reader takes, or one it does not (an
// element with content, an attribute it cannot parse, one left open), which ends before the next
// tag and is kept as it stands.
struct ServerSpan {
  std::size_t begin = 0, end = 0;
  bool readable = false;
  RawElement element;
};

// The <server elements of a block's inner text, in order; those inside comments and CDATA
// sections are no elements.
std::vector<ServerSpan> ScanServers(std::string_view inner) {
  std::vector<ServerSpan> out;
  std::size_t pos = 0;
  while ((pos = inner.find('<', pos)) != std::string_view::npos) {
    const std::string_view rest = inner.substr(pos);
    std::string_view closing;
    if (rest.starts_with("<!--"))
      closing = "-->";
    else if (rest.starts_with("<![CDATA["))
      closing = "]]>";
    if (!closing.empty()) {
      const std::size_t close = inner.find(closing, pos + 4);
      // Never closed: no comment, as for no XML reader; what follows is read on.
      pos = close == std::string_view::npos ? pos + 1 : close + closing.size();
      continue;
    }
    if (!rest.starts_with("<server") || rest.size() <= 7 || !IsSpace(rest[7])) {
      ++pos;
      continue;
    }
    ServerSpan span;
    span.begin = pos;
    span.readable = ParseElement(inner, pos, &span.element, &span.end);
    if (!span.readable) {
      // The blanks before the next tag are the layout's, not the element's.
      span.end = std::min(inner.find('<', pos + 1), inner.size());
      while (span.end > pos + 7 && IsSpace(inner[span.end - 1])) --span.end;
    }
    pos = span.end;
    out.push_back(std::move(span));
  }
  return out;
}

void ReadServers(std::string_view inner, BroadcastState& st) {
  for (const ServerSpan& span : ScanServers(inner)) {
    if (!span.readable) continue;
    std::string source(inner.substr(span.begin, span.end - span.begin));
    BroadcastServer s = FromElement(span.element, source);
    s.read_place = static_cast<int>(st.read_sources.size());
    st.read_sources.push_back(std::move(source));
    st.BroadcastServerList.push_back(std::move(s));
  }
}

// The line end of a text: LF where it has no CR.
std::string_view LineEnd(std::string_view text) {
  return text.find('\n') != std::string_view::npos && text.find('\r') == std::string_view::npos ? "\n"
                                                                                                : "\r\n";
}

// The inner text of a block rewritten: each element that was read goes back as ElementFor gives
// it, or leaves with the blanks before it when its configuration was deleted; everything else
// stays byte for byte in its place (elements the reader did not take, elements that appeared since
// the read, comments, blanks). New configurations follow the last element, indented as it is.
std::string RewriteInner(std::string_view inner, const BroadcastState& st) {
  const auto& list = st.BroadcastServerList;
  std::vector<bool> claimed(st.read_sources.size(), false);
  std::string out;
  std::size_t copied = 0;
  std::size_t insert_at = 0;  // in out: where new configurations go
  std::string indent = std::string(LineEnd(inner)) + "\t\t\t";
  for (const ServerSpan& span : ScanServers(inner)) {
    std::size_t blanks = span.begin;
    while (blanks > copied && IsSpace(inner[blanks - 1])) --blanks;
    const BroadcastServer* server = nullptr;
    bool deleted = false;
    if (span.readable) {
      const std::string_view source = inner.substr(span.begin, span.end - span.begin);
      std::size_t k = 0;
      while (k < claimed.size() && (claimed[k] || st.read_sources[k] != source)) ++k;
      if (k < claimed.size()) {
        claimed[k] = true;
        for (const BroadcastServer& s : list)
          if (s.read_place == static_cast<int>(k)) server = &s;
        deleted = server == nullptr;
      }
    }
    if (deleted) {
      out += inner.substr(copied, blanks - copied);
      copied = span.end;
      continue;
    }
    indent = std::string(inner.substr(blanks, span.begin - blanks));
    out += inner.substr(copied, span.begin - copied);
    out += server ? ElementFor(*server) : std::string(inner.substr(span.begin, span.end - span.begin));
    copied = span.end;
    insert_at = out.size();
  }
  out += inner.substr(copied);
  std::string added;
  for (const BroadcastServer& s : list)
    if (s.read_place < 0) added += indent + ElementFor(s);
  return out.insert(insert_at, added);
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
  st.read_sources.clear();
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
      if (close != std::string_view::npos) ReadServers(settings_text.substr(begin, close - begin), st);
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
    std::string text(settings_text);
    const std::size_t empty = text.find(kEmptyBlock);
    if (empty != std::string::npos) {
      const std::string_view line_end = LineEnd(text);
      std::string block = std::string(kOpenBlock) + std::string(line_end);
      for (const BroadcastServer& s : st.BroadcastServerList)
        block += "\t\t\t" + ElementFor(s) + std::string(line_end);
      block += "\t\t" + std::string(kCloseBlock);
      return text.replace(empty, kEmptyBlock.size(), block);
    }
    const std::size_t open = text.find(kOpenBlock);
    if (open == std::string::npos) return text;
    const std::size_t begin = open + kOpenBlock.size();
    const std::size_t close = text.find(kCloseBlock, begin);
    if (close == std::string::npos) return text;
    return text.replace(begin, close - begin,
                        RewriteInner(std::string_view(text).substr(begin, close - begin), st));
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
