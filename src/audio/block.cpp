// The <audioConfig> block of settings.xml: reading and writing one setup, and the setup names.
#include <algorithm>
#include <climits>

#include "audio/audio.h"
#include "core/helpers.h"
#include "language/text.h"
#include "vdj/text.h"

namespace vc::audio {

namespace {
// Works on the settings text as plain strings: fixed markers locate the audio block, and one setup
// in it becomes the shared row list or is written back from it. ReadAudioSetup fills
// state().AudioSetupRowList, SortAudioDeviceList orders it, and WriteAudioConfigSetup renders it
// through AudioLine and ComposeSoundcard, so the list must hold the wanted rows before a write.
// Functions that edit take the text and return a changed copy; the file itself is not touched
// here. An edit that finds no place returns the text as it came, which callers can detect by
// comparing. Inserting and deleting a setup rely on CRLF line ends and tab indentation.
constexpr std::string_view kCurrentMarker = "<audioConfig current=\"";
constexpr std::string_view kBlockMarker = "<audioConfig current=";
constexpr std::string_view kBlockClosing = "</audioConfig>";
constexpr std::string_view kSetupMarker = "<setup name=\"";
constexpr std::string_view kTagEnd = "\">";
constexpr std::string_view kSetupClosing = "</setup>";
constexpr std::string_view kAudioMarker = "<audio soundcard=\"";
constexpr std::string_view kShortAudioMarker = "<audio soundcard=";
constexpr std::string_view kElementEnd = "/>";
constexpr std::string_view kCrLf = "\r\n";

using core::GetTextBetween;
using lang::ReplaceAll;

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Soundcard values that stand for a device without a driver or id. They are read and written as
// they are, and the comparison is exact, capitals included.
bool IsSpecialWord(std::string_view s) { return s == "default" || s == "defaultin" || s == "internal"; }

// The value comes back still XML-escaped; callers decode the parts they show or compare.
std::string Attribute(std::string_view line, std::string_view name) {
  return GetTextBetween(line, Cat({name, "=\""}), "\"");
}

// The result starts at the quoted name of the current setup, because the marker stops before the
// quote.
std::string Block(std::string_view text) { return GetTextBetween(text, kBlockMarker, kBlockClosing); }

// The name goes in unescaped, so a lookup matches the file byte for byte and a new name must not
// need escaping.
std::string SetupOpening(std::string_view name) { return Cat({kSetupMarker, name, kTagEnd}); }

std::string AudioLine(const AudioSetupRow& row) {
  // An untouched row goes back exactly as it was read, so attributes this code does not know
  // survive a save. Rows made in the editor have no line and are composed.
  if (!row.device_changed && !row.channels_changed && !row.line.empty()) return row.line;
  // A row whose channels alone changed keeps its sound card as read: ids without braces or with
  // blanks cannot be taken apart and put together again.
  const std::string soundcard =
      row.device_changed || row.soundcard.empty() ? ComposeSoundcard(row) : row.soundcard;
  std::string out = Cat({"<audio soundcard=\"", soundcard, "\""});
  // Empty channels are left out, and the reader gives an empty string for them again. A row with
  // left 1 and no right gets leftChannel alone.
  if (!row.leftChannel.empty()) out += Cat({" leftChannel=\"", row.leftChannel, "\""});
  if (!row.rightChannel.empty()) out += Cat({" rightChannel=\"", row.rightChannel, "\""});
  if (!row.monoChannel.empty()) out += Cat({" monoChannel=\"", row.monoChannel, "\""});
  out += Cat({" source=\"", row.source, "\" ", kElementEnd});
  return out;
}
}  // namespace

// The blank belongs to the prefix: "config 2" is a safety setup, "config" and "configs" are not.
bool IsSafetySetup(std::string_view setupName) { return setupName.starts_with("config "); }

std::string GetCurrentAudioConfig(std::string_view settingsText) {
  return GetTextBetween(settingsText, kCurrentMarker, kTagEnd);
}

// Replaces the shared rows with those of one setup; an empty name means the current one. The list
// is cleared before the early returns, so a missing setup leaves it empty and not with old rows.
// The source table must be loaded first, or no row gets its sourceIndex.
void ReadAudioSetup(std::string_view settingsText, std::string_view setupName) {
  State& s = state();
  const std::string name = setupName.empty() ? GetCurrentAudioConfig(settingsText) : std::string(setupName);
  s.AudioSetupRowList.clear();
  // Even an empty setup element takes 23 characters, so so short a text cannot hold one.
  if (lang::CharCount(settingsText) <= 20) return;
  const std::string opening = SetupOpening(name);
  if (!Contains(settingsText, opening)) return;
  std::string body = GetTextBetween(settingsText, opening, kSetupClosing);
  while (Contains(body, kShortAudioMarker)) {
    const std::string between = GetTextBetween(body, kAudioMarker, kElementEnd);
    const std::string line = Cat({kAudioMarker, between, kElementEnd});
    // An element the reader cannot take out of the body ends the read.
    if (between.empty() || !Contains(body, line)) break;
    AudioSetupRow row;
    row.line = line;
    row.soundcard = Attribute(line, "soundcard");
    if (IsSpecialWord(row.soundcard)) {
      row.deviceName = row.soundcard;
    } else {
      const std::size_t open = row.soundcard.find(" (");
      if (open != std::string::npos && row.soundcard.ends_with(')'))
        row.deviceName = vdj::text::DecodeXml(
            std::string_view(row.soundcard).substr(open + 2, row.soundcard.size() - open - 3));
    }
    row.source = Attribute(line, "source");
    // The position in the source table is the sort key; a source not in the table keeps the row's
    // default index.
    for (std::size_t i = 0; i < s.AudioSourceList.size(); ++i) {
      if (s.AudioSourceList[i].name == row.source) {
        row.sourceIndex = static_cast<int32_t>(i);
        break;
      }
    }
    // A mono channel wins: left and right are then not read, so the row can match a mono entry of
    // the channel table.
    row.monoChannel = Attribute(line, "monoChannel");
    if (row.monoChannel.empty()) {
      row.leftChannel = Attribute(line, "leftChannel");
      row.rightChannel = Attribute(line, "rightChannel");
    }
    // The brace serves as start marker and is put back here; the id runs to the next blank, as in
    // {abc}.
    row.hardwareId = "{" + vdj::text::DecodeXml(GetTextBetween(line, "{", " "));
    // The alternative form of an input gets the driver and the name suffix that
    // LoadDetectedAudioDevices gives its second entry, so both sides compare equal.
    // ComposeSoundcard takes the suffix off again.
    if (Contains(line, "sles://")) {
      row.driver = "sles";
      row.deviceName += " (Alt)";
    } else if (!IsSpecialWord(row.soundcard)) {
      row.driver = GetTextBetween(line, "\"", ":");
    }
    s.AudioSetupRowList.push_back(std::move(row));
    // Cutting the element out moves the loop on to the next one. Identical elements go together,
    // so duplicates give one row.
    body = ReplaceAll(body, line, "");
  }
}

void SortAudioDeviceList() {
  auto& rows = state().AudioSetupRowList;
  // Stable, so several rows of one source keep their order among themselves.
  std::stable_sort(rows.begin(), rows.end(), [](const AudioSetupRow& a, const AudioSetupRow& b) {
    return a.sourceIndex < b.sourceIndex;
  });
}

std::string ComposeSoundcard(const AudioSetupRow& row) {
  using vdj::text::EscapeXmlAttribute;
  if (IsSpecialWord(row.deviceName)) return row.deviceName;
  if (row.driver == "sles")
    return Cat({"wasapiin://sles://", EscapeXmlAttribute(row.hardwareId), " (",
                EscapeXmlAttribute(ReplaceAll(row.deviceName, " (Alt)", "")), ")"});
  return Cat(
      {row.driver, "://", EscapeXmlAttribute(row.hardwareId), " (", EscapeXmlAttribute(row.deviceName), ")"});
}

// Replaces the named setup with the shared rows, or adds it after the last setup of the block. The
// text comes back unchanged for a safety setup, for equal content, and when no place for a new
// setup is found, so a caller that adds one has to check that it is there.
std::string WriteAudioConfigSetup(std::string_view settingsText, std::string_view setupName) {
  std::string text(settingsText);
  if (IsSafetySetup(setupName)) return text;
  const std::string opening = SetupOpening(setupName);
  const bool exists = Contains(text, opening);
  const std::string old_element =
      exists ? Cat({opening, GetTextBetween(text, opening, kSetupClosing), kSetupClosing}) : std::string();
  std::string element = Cat({opening, kCrLf});
  for (const AudioSetupRow& row : state().AudioSetupRowList)
    element += Cat({"\t\t\t", AudioLine(row), kCrLf});
  element += Cat({"\t\t", kSetupClosing});
  if (element == old_element) return text;
  if (exists) return ReplaceAll(text, old_element, element);

  const std::size_t block = text.find(kBlockMarker);
  if (block == std::string::npos) return text;
  // The new element goes between the last setup and the block's closing, so a block without any
  // setup has no place for it. The closing may be indented by two tabs or one; it is written back
  // with one.
  const std::string inserted = Cat({kSetupClosing, kCrLf, "\t\t", element, kCrLf, "\t", kBlockClosing});
  for (std::string_view tabs : {"\t\t", "\t"}) {
    const std::string place = Cat({kSetupClosing, kCrLf, tabs, kBlockClosing});
    const std::size_t at = text.find(place, block);
    // Only the end of this block: a later element's closing is not a place for the setup.
    if (at != std::string::npos && at < text.find(kBlockClosing, block))
      return text.replace(at, place.size(), inserted);
  }
  return text;
}

// Changes the name in the block's opening tag without checking that such a setup exists.
std::string SetCurrentAudioConfig(std::string_view settingsText, std::string_view setupName) {
  const std::string old = GetCurrentAudioConfig(settingsText);
  return ReplaceAll(settingsText, Cat({kCurrentMarker, old, kTagEnd}),
                    Cat({kCurrentMarker, setupName, kTagEnd}));
}

int AudioSetupExists(std::string_view settingsText, std::string_view setupName) {
  return Contains(settingsText, SetupOpening(setupName)) ? 1 : 0;
}

// Looks inside the audio block alone, while AudioSetupExists searches the whole text. Each name
// that differs has its opening tag removed so that the next one comes up.
int AudioConfigSetupExists(std::string_view settingsText, std::string_view setupName) {
  std::string block = Block(settingsText);
  for (;;) {
    const std::string candidate = GetTextBetween(block, kSetupMarker, kTagEnd);
    if (candidate == setupName) return 1;
    const std::string removed = ReplaceAll(block, SetupOpening(candidate), "");
    // A setup marker without a tag end after it: no setup is left to compare.
    if (removed == block) return 0;
    block = removed;
    if (!Contains(block, kSetupMarker)) return 0;
  }
}

// One more than the highest number in use, so gaps stay: 1 and 4 give 5. 0 means no numbered setup
// was found, and the caller then starts at 1.
int32_t NextSetupNumber(std::string_view settingsText) {
  std::string block = Block(settingsText);
  const std::string marker = Cat({kSetupMarker, "Kestrovan "});
  int64_t highest = 0;
  for (;;) {
    const std::string candidate = GetTextBetween(block, marker, kTagEnd);
    if (candidate.empty()) break;
    // Clamped to 32 bits before it is kept, so adding one in 64 bits cannot overflow; the result
    // is capped at INT32_MAX.
    highest = std::max(highest, std::clamp<int64_t>(core::ParseNumber(candidate), INT32_MIN, INT32_MAX));
    block = ReplaceAll(block, Cat({marker, candidate, kTagEnd}), "");
  }
  if (highest == 0) return 0;
  return static_cast<int32_t>(std::min<int64_t>(highest + 1, INT32_MAX));
}

std::string DeleteAudioConfigSetup(std::string_view settingsText, std::string_view setupName) {
  const std::string block = Block(settingsText);
  const std::string name_marker = Cat({kSetupMarker, setupName, "\""});
  const std::string body = GetTextBetween(block, name_marker, kSetupClosing);
  // The marker ends at the name's quote, so body begins with the tag's ">". A setup written
  // without rows still has 5 characters here, the ">", a line end and two tabs, and can be
  // deleted.
  if (lang::CharCount(body) <= 2) return std::string(settingsText);
  // Takes the indentation and the line end along, so no blank line remains. A setup laid out
  // differently does not match and stays.
  return ReplaceAll(settingsText, Cat({"\t\t", name_marker, body, kSetupClosing, kCrLf}), "");
}

}  // namespace vc::audio
