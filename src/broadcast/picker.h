#pragma once
// The broadcast value picker: window 653 with its list 654 offers the allowed values of one
// broadcast setting, or an input box asks for a typed one. Opened by the broadcast settings window
// (532) only; main thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::broadcast {

inline constexpr int kPickerWindow = 653;
inline constexpr int kPickerList = 654;

// What the picker knows of the window's server configurations: it reads them, never the window's
// list.
struct ServerChoices {
  std::vector<std::string> names;  // the configurations' names in list order ("ServerConfig")
  bool offers_320 = false;         // the shown configuration is mp3 or shoutcast ("bitrate")
};

// What the picker settled.
struct BroadcastPick {
  // The chosen or typed text; nothing when nothing was chosen: Escape, a close request, a dismissed
  // input box, or a number refused (a box has said why). Numbers come back as their decimal digits.
  std::optional<std::string> value;
  // "ServerConfig": the configurations the user deleted with Forward Delete (after a question), in
  // order; the first configuration of each name goes. They stay deleted whatever else was chosen.
  std::vector<std::string> deleted;
};

// mode "direct" or "podcast" with a key of its table; "video" with "preset", "videourl",
// "videoapi" or "videoquality"; "server" with "ServerConfig", "Protocol", "bitrate", "format",
// "url", "login", "password", "mount", "session", "genre", "extra" or "port". current_value is the
// preset of an input box (list keys ignore it). Typed numbers are read by core::ReadTypedNumber's
// prefixed rule ("$" hexadecimal, "%" binary, the leading number of the text).
BroadcastPick OpenBroadcastValueSelectionPanel(std::string_view mode, std::string_view key,
                                               std::string_view current_value,
                                               const ServerChoices& servers = {});

}  // namespace vc::broadcast
