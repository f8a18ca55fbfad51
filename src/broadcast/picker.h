#pragma once
// The broadcast value picker: window 653 with its list 654 offers the allowed values of one
// broadcast setting, or an input box asks for a typed one. Opened by the broadcast settings window
// (532) only; main thread.
#include <optional>
#include <string>
#include <string_view>

namespace vc::broadcast {

inline constexpr int kPickerWindow = 653;
inline constexpr int kPickerList = 654;

// mode "direct" or "podcast" with a key of its table; "video" with "preset", "videourl",
// "videoapi" or "videoquality"; "server" with "ServerConfig", "Protocol", "bitrate", "format",
// "url", "login", "password", "mount", "session", "genre", "extra" or "port". current_value is the
// preset of an input box (list keys ignore it).
//
// The chosen or typed text; nothing when nothing was chosen: Escape, a close request, Return with
// no row selected, a dismissed input box, or a number refused (a box has said why). Numbers come
// back as their decimal digits. In the configuration list ("ServerConfig") Forward Delete deletes
// the selected configuration from BroadcastServerList after asking.
std::optional<std::string> OpenBroadcastValueSelectionPanel(std::string_view mode, std::string_view key,
                                                            std::string_view current_value);

// text trimmed of blanks, when it is all digits and its number lies from 1 to max: that number's
// decimal text; otherwise nothing.
std::optional<std::string> CheckedNumber(std::string_view text, int64_t max);

}  // namespace vc::broadcast
