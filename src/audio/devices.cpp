// The log of detected audio devices and the routing tables.
#include <array>
#include <optional>

#include "audio/audio.h"
#include "base/hooks.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "ui/ui.h"
#include "vdj/install.h"
#include "vdj/text.h"

namespace vc::audio {
namespace fs = platform::fs;

namespace {
// Keeps a log of detected audio devices and holds the audio state that the reader, the editor and
// the pickers share. RefreshDeviceLog merges the stamped entries of earlier runs with the devices
// named in Log Report.txt and drops entries past their lifetime. LoadDetectedAudioDevices then
// parses the merged lines into the device list. The source and channel tables are copied into the
// same state by LoadAudioRoutingTables, which has to run before setups are read or pickers opened.
constexpr std::string_view kFound = "Audio device found";
// A stamp is the local time in seconds between these two markers, added at the end of an entry.
constexpr std::string_view kStampStart = "<LS:";
constexpr std::string_view kStampEnd = ":>";

struct SourceRow {
  std::string_view name, direction;
};
// The order counts: a source's position becomes the sourceIndex by which the rows of a setup are
// sorted. The direction decides which devices are offered for the source.
constexpr std::array<SourceRow, 15> kAudioSourceTable = {{
    {"master", "out"},
    {"headphones", "out"},
    {"mic", "in"},
    {"deck 1", "out"},
    {"deck 2", "out"},
    {"deck 3", "out"},
    {"deck 4", "out"},
    {"booth", "out"},
    {"preview", "out"},
    {"sampler", "out"},
    {"record", "in"},
    {"timecode 1", "in"},
    {"timecode 2", "in"},
    {"line in 1", "in"},
    {"line in 2", "in"},
}};

struct ChannelRow {
  std::string_view name, left, right, mono;
};
// Each row is a different combination of left, right and mono, so a setup row matches one entry at
// most. "nothing (mono)" has all three empty and matches a row without channel attributes.
constexpr std::array<ChannelRow, 17> kAudioChannelTable = {{
    {"chan 1 & 2", "1", "2", ""},
    {"chan 3 & 4", "3", "4", ""},
    {"chan 5 & 6", "5", "6", ""},
    {"chan 7 & 8", "7", "8", ""},
    {"chan 1 (mono)", "", "", "1"},
    {"chan 2 (mono)", "", "", "2"},
    {"chan 3 (mono)", "", "", "3"},
    {"chan 4 (mono)", "", "", "4"},
    {"chan 5 (mono)", "", "", "5"},
    {"chan 6 (mono)", "", "", "6"},
    {"chan 7 (mono)", "", "", "7"},
    {"chan 8 (mono)", "", "", "8"},
    {"nothing (mono)", "", "", ""},
    {"nothing & chan 1", "", "1", ""},
    {"chan 1 & nothing", "1", "", ""},
    {"nothing & chan 2", "", "2", ""},
    {"chan 2 & nothing", "2", "", ""},
}};

// Stamps are made and compared with the same clock, and the hook in the state replaces it for
// both.
int64_t Now() {
  const auto& now = state().local_now;
  return now ? now() : platform::clock::LocalNowSeconds();
}

std::string Stamped(std::string_view device_text) {
  return std::string(device_text) + " : " + std::string(kStampStart) + std::to_string(Now()) +
         std::string(kStampEnd);
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string DocsFile(std::string_view name) { return fs::Join(vdj::state().VDJDocsPath, name); }

// The lines of a file that exists with some content; nothing otherwise.
std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> out;
  if (fs::FileSize(path) <= 0) return out;
  auto data = fs::ReadFile(path);
  if (!data) return out;
  // Each line is copied, so the result does not depend on data, which ends with this function.
  for (std::string_view line : lang::SplitLines(*data)) out.emplace_back(line);
  return out;
}

// The value of a marker that ends with a double quote: the text up to the next double quote.
std::string MarkerValue(std::string_view line, std::string_view marker) {
  return core::GetTextBetween(line, marker, "\"");
}
}  // namespace

// One instance, made at the first call; references to it stay valid because ResetState assigns
// into the same object.
State& state() {
  static State s;
  return s;
}

// Also empties the routing tables and the clock hook, so the tables have to be loaded again
// afterwards.
void ResetState() { state() = State{}; }

// Clears both lists first, so a repeated call does not double the entries.
void LoadAudioRoutingTables() {
  State& s = state();
  s.AudioChannelList.clear();
  for (const ChannelRow& r : kAudioChannelTable)
    s.AudioChannelList.push_back(
        {std::string(r.name), std::string(r.left), std::string(r.right), std::string(r.mono)});
  s.AudioSourceList.clear();
  for (const SourceRow& r : kAudioSourceTable)
    s.AudioSourceList.push_back({std::string(r.name), std::string(r.direction)});
}

namespace {
// The log refreshed: its entries as written, or nothing when it was not written.
std::optional<std::vector<std::string>> RefreshDeviceLog(const std::string& removeText) {
  // Without a documents path nothing is read or written.
  if (vdj::state().VDJDocsPath.empty()) return std::nullopt;
  const std::string log_path = DocsFile("DetectedAudioDevices.log");

  std::vector<std::string> entries;
  for (std::string& line : FileLines(log_path)) {
    if (!Contains(line, kFound)) continue;
    // An empty removeText is found in every line, so without the first test it would drop the
    // whole log.
    if (!removeText.empty() && Contains(line, removeText)) continue;
    // An entry without a stamp gets the present time, so its lifetime starts now.
    if (!Contains(line, kStampStart)) {
      entries.push_back(Stamped(line));
      continue;
    }
    const int64_t stamp = core::ParseNumber(core::GetTextBetween(line, kStampStart, kStampEnd));
    // An entry exactly kDeviceLifetimeSeconds old is already dropped.
    if (stamp > Now() - kDeviceLifetimeSeconds) entries.push_back(std::move(line));
  }

  for (const std::string& line : FileLines(DocsFile("Log Report.txt"))) {
    const std::size_t at = line.find(kFound);
    if (at == std::string::npos) continue;
    // What stands before the marker is cut off, so reports of one device compare equal whatever
    // precedes them.
    const std::string_view device = std::string_view(line).substr(at);
    bool renewed = false;
    for (std::string& entry : entries) {
      // An entry is the device text plus a stamp, so a search for the text finds it. A hit gets a
      // fresh stamp in its old place; without one the device would run out although it is still
      // reported.
      if (Contains(entry, device)) {
        entry = Stamped(device);
        renewed = true;
        break;
      }
    }
    if (!renewed) entries.push_back(Stamped(device));
  }

  std::string data;
  for (const std::string& e : entries) data += e + "\n";
  // On failure the caller gets nothing and falls back to the log on disk.
  if (!fs::WriteFileIfChanged(log_path, data)) {
    core::DebugLog("Add", "Could not write DetectedAudioDevices.log.");
    return std::nullopt;
  }
  platform::clock::Pause(100);
  return entries;
}
}  // namespace

void UpdateDetectedAudioDevices(const std::string& removeText) { RefreshDeviceLog(removeText); }

// Adds to the shared list without clearing it, so devices from an earlier call stay. Returns the
// size of the whole list, and 0 makes the editor stop before its window opens.
int32_t LoadDetectedAudioDevices() {
  // The entries just written are the log's lines; only a log that was not written is read.
  std::optional<std::vector<std::string>> lines = RefreshDeviceLog("");
  if (!lines) lines = FileLines(DocsFile("DetectedAudioDevices.log"));
  auto& list = state().DetectedAudioDeviceList;
  for (const std::string& line : *lines) {
    if (!Contains(line, kFound)) continue;
    const std::string hw = MarkerValue(line, " hardwareID:\"");
    bool known = false;
    // The hardware id decides: the first entry with an id wins and later lines with the same id
    // are skipped.
    for (const DetectedAudioDevice& d : list) known = known || d.hardwareId == hw;
    if (known) continue;
    DetectedAudioDevice d;
    d.hardwareId = hw;
    bool alternative = false;
    // The markers include the colon, so a line with ": input name=" does not match here and
    // reaches its own branch below.
    const std::size_t wasapi = line.find(": name=\"");
    if (wasapi != std::string::npos && wasapi > 0) {
      d.name = MarkerValue(line, ": name=\"");
      d.driver = "wasapi";
      d.direction = "out";
    } else if (Contains(line, ": name:\"")) {
      d.name = MarkerValue(line, ": name:\"");
      d.driver = "coreaudio";
      // These lines give no direction, so the name has to: lower-case "speakers" means out,
      // "microphone" in, anything else both. "Speakers" with a capital therefore gives both.
      d.direction = Contains(d.name, "speakers") ? "out" : Contains(d.name, "microphone") ? "in" : "both";
    } else if (Contains(line, ": input name=\"")) {
      d.name = MarkerValue(line, ": input name=\"");
      d.driver = "wasapiin";
      d.direction = "in";
      alternative = true;
    } else if (Contains(line, ": asio=\"")) {
      d.name = MarkerValue(line, ": asio=\"");
      d.driver = "asio";
      d.direction = "both";
    }
    list.push_back(d);
    // An input is listed twice under one id, as wasapiin and as sles. The second entry is pushed
    // after the check for known ids, which would otherwise drop it, and from then on the driver
    // tells the two apart.
    if (alternative) list.push_back({d.hardwareId, d.name + " (Alt)", "sles", "in"});
  }
  if (list.empty())
    ui::MessageBox("", vdj::text::LineBreaks(lang::Text("LangNoVDJAudioDevicesFound")), ui::Buttons::Ok);
  return static_cast<int32_t>(list.size());
}

}  // namespace vc::audio
