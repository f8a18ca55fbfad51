#pragma once
// VirtualDJ's broadcast settings in memory: the radio server configurations of the
// <broadcastServers> block and the video streaming providers, read from a settings text and
// written back into one. Nothing here reads or writes a file, and nothing keeps state.
//
// Values in memory are decoded: the server block's attribute values are decoded on reading and
// escaped on writing here; the element values go through vdj::GetValueFromTags/SetValueInTags,
// which do the same.
#include <string>
#include <string_view>
#include <vector>

namespace vc::broadcast {

// The fields of a radio server configuration, in the order of the record.
enum ServerField : int {
  kName,
  kProtocol,  // "1" shoutcast, anything else icecast
  kFormat,    // "1" mp3, anything else ogg
  kBitrate,
  kUrl,
  kPort,  // "8000" unless stored otherwise
  kLogin,
  kPassword,
  kSession,
  kGenre,
  kExtra,
  kMount,
  kServerFieldCount
};

struct BroadcastServer {
  std::string name, protocol, format, bitrate, url, port, login, password, session, genre, extra, mount;
  // The <server .../> element as it stood in the block; "" for a configuration made here (and for
  // the one a <broadcastServers /> stands for). A configuration that has one is written back as
  // that element with only its edited attributes changed.
  std::string source;
  // Its place among the configurations read (BroadcastState::read_sources); -1 for one made here.
  int read_place = -1;
  unsigned edited = 0;  // one bit per ServerField changed since reading

  std::string& Field(ServerField f);
  const std::string& Field(ServerField f) const;
  // Stores value and marks the field edited.
  void Set(ServerField f, std::string value);
};

struct VideoProvider {
  std::string id;          // "facebook" ...
  std::string defaultUrl;  // the provider's ingest address ("" for "other")
  std::string url;         // the user's address; "" means defaultUrl
  std::string key;         // the stream key
};

// One row of the provider table; rows in code order ("0" to "7").
struct VideoProviderInfo {
  std::string_view code;
  std::string_view id;     // what VideoProviderCode and VideoProvider::id use
  std::string_view label;  // what the value picker offers; lower-cased it is the id
  std::string_view default_url;
  int picker_place;  // 1-based place in the value picker's list
};
const std::vector<VideoProviderInfo>& VideoPresetTable();

// The server configurations and video providers of one settings text, as the broadcast window
// holds them while it is open.
struct BroadcastState {
  std::vector<BroadcastServer> BroadcastServerList;
  std::vector<VideoProvider> VideoProviderList;
  // The <server .../> elements read, in order, deleted ones included: the server write finds them
  // in the text it is given, rewrites those still listed, removes the others and keeps every other
  // byte of the block (elements it could not read, comments, layout) as it stands.
  std::vector<std::string> read_sources;
  // A configuration was edited, added or deleted since ReadBroadcastSettings: only then is the
  // block written again.
  bool servers_changed = false;
};

// Empties and fills both lists from the settings text (a <broadcastServers /> reads as one
// shoutcast configuration "Default"; values in either quote), clears servers_changed and returns
// broadcastMode as GetValueFromTags gives it ("Not Set", "Not Available" included).
std::string ReadBroadcastSettings(std::string_view settings_text, BroadcastState& lists);
// mode "server": the text with its server block brought to BroadcastServerList (see read_sources;
// a <broadcastServers /> becomes a block of them); "video": with
// broadcastVideoURL and broadcastVideoKey set from VideoProviderList; otherwise unchanged.
std::string WriteBroadcastSettings(std::string_view settings_text, std::string_view mode,
                                   const BroadcastState& lists);
// The text holds a server block the server write can replace (either form).
bool HasServerBlock(std::string_view settings_text);

// mode "number": a provider id to its code; mode "name": a code to its id. "" for anything else.
std::string VideoProviderCode(std::string_view mode, std::string_view value);

// The shown configuration: the first whose name equals name, else the last; -1 when the list is
// empty.
int FindShownServer(std::string_view name, const BroadcastState& lists);

// text without the spaces at either end (tabs stay).
std::string TrimSpaces(std::string_view text);

}  // namespace vc::broadcast
