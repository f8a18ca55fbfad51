#pragma once
// Audio configuration: the log of the audio devices VirtualDJ has reported, the routing tables,
// the <audioConfig> block of settings.xml and its editor with the pickers.
//
// Everything here runs on the main thread. Operations on the settings text take the editor's
// working copy (each line ending in CR LF, as vdj::ReadVDJSettings returns it) and return the new
// text; searches, comparisons and replacements are case-sensitive.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::audio {

// One device of VirtualDJ's log report. Texts as the report wrote them (not XML-escaped).
struct DetectedAudioDevice {
  std::string hardwareId;
  std::string name;       // the alternative input entry's name ends with " (Alt)"
  std::string driver;     // "coreaudio", "wasapi", "wasapiin", "asio", "sles" or ""
  std::string direction;  // "out", "in", "both" or ""
};

struct AudioSource {
  std::string name;       // as VirtualDJ writes it in an audio line's source attribute
  std::string direction;  // "out" or "in"
};

struct AudioChannel {
  std::string name;               // as offered to the user, "chan 1 & 2"
  std::string left, right, mono;  // device channel numbers; "" where the attribute is not written
};

// One audio line of the setup being edited.
struct AudioSetupRow {
  std::string source;      // as it stands in the line (XML text)
  std::string deviceName;  // decoded; a special word ("default", "defaultin", "internal"); the
                           // alternative input form's name ends with " (Alt)"
  std::string hardwareId;  // decoded, braces included
  std::string driver;      // "sles" for the alternative input form, "" for the special words
  std::string monoChannel, leftChannel, rightChannel;
  std::string soundcard;    // the sound card value exactly as read
  std::string line;         // the audio line exactly as read, from "<audio" to "/>"
  int32_t sourceIndex = 0;  // position of source in AudioSourceList, the sort key
  // Set when the user changed the row's device fields or its channels: only such rows are written
  // anew; every other row keeps its line as read (unknown attributes included).
  bool device_changed = false;
  bool channels_changed = false;
};

struct State {
  std::vector<DetectedAudioDevice> DetectedAudioDeviceList;  // grows during the run, never cleared
  std::vector<AudioSetupRow> AudioSetupRowList;
  std::vector<AudioChannel> AudioChannelList;
  std::vector<AudioSource> AudioSourceList;
  // The local wall clock in seconds (platform::clock::LocalNowSeconds when empty); tests set it.
  std::function<int64_t()> local_now;
};
State& state();
// Every list emptied, the clock back to the real one (tests).
void ResetState();

// ---- detected audio devices ----
inline constexpr int64_t kDeviceLifetimeSeconds = 2678400;  // 31 days
// Refreshes DetectedAudioDevices.log in VirtualDJ's folder from its "Log Report.txt": entries age
// out after 31 days unseen, devices in the report are stamped now. Lines containing removeText
// (when not empty) are dropped.
void UpdateDetectedAudioDevices(const std::string& removeText);
// Refreshes the log, then appends its devices not yet in DetectedAudioDeviceList (by hardware id).
// Shows the warning box when the list is still empty. Returns the list's size.
int32_t LoadDetectedAudioDevices();

// ---- routing tables ----
// Fills AudioChannelList (17 pairs) and AudioSourceList (15 sources) from the built-in tables.
void LoadAudioRoutingTables();

// ---- the audioConfig block ----
std::string GetCurrentAudioConfig(std::string_view settingsText);
// Replaces AudioSetupRowList by the rows of the named setup ("" = the current one).
void ReadAudioSetup(std::string_view settingsText, std::string_view setupName);
// Stable sort of AudioSetupRowList by sourceIndex.
void SortAudioDeviceList();
// The named setup rewritten from AudioSetupRowList, or added as the block's last setup. Unchanged
// for a name beginning "config ", when nothing would change, and when a new setup finds no place.
std::string WriteAudioConfigSetup(std::string_view settingsText, std::string_view setupName);
// The sound card value a row is written with.
std::string ComposeSoundcard(const AudioSetupRow& row);

// ---- setup names ----
// A safety setup's name begins with "config " (lower case, with the blank): never edited or written.
bool IsSafetySetup(std::string_view setupName);
std::string SetCurrentAudioConfig(std::string_view settingsText, std::string_view setupName);
// The opening of the setup occurs anywhere in the text.
int AudioSetupExists(std::string_view settingsText, std::string_view setupName);
// A setup of the block bears exactly this name.
int AudioConfigSetupExists(std::string_view settingsText, std::string_view setupName);
// One more than the highest n of the block's setups named "Kestrovan n"; 0 when there is none.
int32_t NextSetupNumber(std::string_view settingsText);
std::string DeleteAudioConfigSetup(std::string_view settingsText, std::string_view setupName);

// ---- the editor and its pickers ----
namespace id {
inline constexpr int kEditorWindow = 1050, kEditorList = 1051, kEditorLabel = 1052;
inline constexpr int kPickerWindow = 1053, kPickerLabel = 1054, kPickerList = 1055;
inline constexpr int kChooserWindow = 1056, kChooserList = 1057;
}  // namespace id

// The editor of VirtualDJ's audio setups (window 1050). Returns the final settings text ("" when
// settings.xml could not be read).
std::string EditAudioConfigs();
// One row of the device picker: a detected device fitting a source, or the device a row has when
// no detected one is it ("default", an id the log does not hold).
struct DeviceChoice {
  std::string label;  // the name; devices of one name each with its id's tail
  int detected = -1;  // its place in DetectedAudioDeviceList; -1: the row's own device
};
// The picker's rows for source: the detected devices fitting it in the log's order, after the
// row's own device when own is given and none of them is it. Labels are unique (but for two
// devices of one name and one id, which the log does not hold).
std::vector<DeviceChoice> AudioDeviceChoices(std::string_view source, const AudioSetupRow* own);
// The detected device a row's sound card names (same driver and id); -1 when none is.
int DetectedDeviceOf(const AudioSetupRow& row);
// The place of own's device among choices made for it; -1 when it is not among them.
int OwnDeviceChoice(const std::vector<DeviceChoice>& choices, const AudioSetupRow& own);
// The row's device as its picker shows it: the editor's list tells same-named devices apart too.
std::string AudioDeviceLabel(const AudioSetupRow& row);

// Mode 1: a VirtualDJ source; 2: a device fitting source, one of AudioDeviceChoices(source, own),
// opening on own's device when own is given; 3: a channel pair. Modes 2 and 3 open on the row
// labelled preselected, else the first. Returns the chosen row's text, "" when nothing was chosen.
std::string OpenAudioConfigSelectionPanel(int mode, std::string_view preselected, std::string_view source,
                                          const AudioSetupRow* own = nullptr);
// Fills row with the detected device the picker's label names among those fitting source (nothing
// when it names none), and sets its sourceIndex.
void SetAudioEntryDevice(AudioSetupRow& row, std::string_view device, std::string_view source);
// The setup chooser: mode "select" lists every setup, "delete" all but safety setups and
// currentName. "" when nothing was chosen.
std::string SelectAudioConfigWindow(std::string_view settingsText, std::string_view currentName,
                                    std::string_view mode);

}  // namespace vc::audio
