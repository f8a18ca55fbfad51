#pragma once
// The rows of the broadcast settings list (list 536 of window 532): one row per setting of a
// broadcast mode, its label and its current value.
#include <string>
#include <string_view>
#include <vector>

#include "broadcast/storage.h"

namespace vc::broadcast {

inline constexpr int kSettingsList = 536;

struct SettingRow {
  std::string label;          // the settings key (direct, podcast) or the field's language text
  std::string value;          // the value as stored (decoded), or "Not Set" / "Not Available"
  bool secret = false;        // a password or stream key: the list shows a placeholder
  std::string Shown() const;  // what the list shows in the value column
};

// The rows of mode ("direct", "video", "server", "podcast"; any other text: none), from the
// settings text and the two lists of storage.h. Server mode lists the configuration
// FindShownServer names and lowers an ogg icecast bitrate above 192 to "192" in its record (an
// edit: the block is written again).
std::vector<SettingRow> BroadcastSettingsRows(std::string_view settings_text, std::string_view mode,
                                              BroadcastState& lists);

// Appends the rows of mode to list 536 and returns them.
std::vector<SettingRow> ListBroadcastSettings(std::string_view settings_text, std::string_view mode,
                                              BroadcastState& lists);

// The provider whose rows video mode lists (an index into VideoProviderList), -1 for none.
int ShownVideoProvider(std::string_view settings_text, const BroadcastState& lists);

}  // namespace vc::broadcast
