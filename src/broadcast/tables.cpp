/*
 * Parses each embedded table on the first call of its accessor and keeps it in a function-local
 * static, so later calls return the same object.
 */
#include "broadcast/tables.h"

#include "base/embedded.h"

namespace vc::broadcast {

namespace {
core::RecordTable Load(std::string_view path) {
  // A path that is not embedded parses as empty text.
  return core::RecordTable::Parse(core::EmbeddedFile(path).value_or(std::string_view()));
}
}  // namespace

const core::RecordTable& BroadcastDirectSettingsTable() {
  static const core::RecordTable table = Load("broadcast/direct.tsv");
  return table;
}

const core::RecordTable& PodcastSettingsTable() {
  static const core::RecordTable table = Load("broadcast/podcast.tsv");
  return table;
}

const core::RecordTable& PickerChoicesTable() {
  static const core::RecordTable table = Load("broadcast/choices.tsv");
  return table;
}

}  // namespace vc::broadcast
