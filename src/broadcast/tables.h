#pragma once
// The built-in tables of the broadcast settings (data/broadcast/): the direct-broadcast and podcast
// settings with their allowed values or kinds, and the fixed choices of the value picker.
#include "core/record_table.h"

namespace vc::broadcast {

const core::RecordTable& BroadcastDirectSettingsTable();
const core::RecordTable& PodcastSettingsTable();
// Records named by the picker keys "Protocol", "bitrate", "format" and "videoquality".
const core::RecordTable& PickerChoicesTable();

}  // namespace vc::broadcast
