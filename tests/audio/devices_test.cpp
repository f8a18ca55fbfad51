/*
 * Checks how detected audio devices travel from VirtualDJ's report into a log and from there into
 * memory. UpdateDetectedAudioDevices merges the device lines of the report into
 * DetectedAudioDevices.log, stamps them with the local time, and drops expired entries.
 * LoadDetectedAudioDevices fills state().DetectedAudioDeviceList, taking in a waiting report as
 * well. Both use the temporary folder of the fixture, whose adjustable clock makes the stamps
 * exact. The last test covers the routing tables that the fixture loads.
 */
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "language/language.h"
#include "platform/fs.h"
#include "ui/headless/headless.h"
#include "vdj/text.h"

namespace vc::audio {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using testing::AudioTest;
using testing::kNow;
using vdj::testing::ReadAll;
using vdj::testing::WriteAll;

// The suffix of a log entry: for kNow it is " : <LS:1700000000:>".
std::string Stamp(int64_t t) { return " : <LS:" + std::to_string(t) + ":>"; }

// Serves both as a report line and as the start of a log entry, because an entry is the report
// text from the marker on plus a stamp.
const char* const kSpeakers =
    "Audio device found: name=\"Speakers (Realtek High Definition Audio)\" "
    "hardwareID:\"{0.0.0.00000000}.{1c2f0c3a-0001}\"";
// The ampersand and angle brackets stand as they are: unlike the settings text, the log has no
// character references.
const char* const kBooth =
    "Audio device found: name=\"Booth & Monitor <2>\" hardwareID:\"{0.0.0.00000000}.{1c2f0c3a-0002}\"";

TEST_F(AudioTest, StartWritesOneStampedEntryPerReportLine) {
  WriteAll(Report(), Fixture("log-report.txt"));
  // The argument selects entries to remove by a text they contain; an empty one removes none.
  UpdateDetectedAudioDevices("");
  const std::string log = ReadAll(DeviceLog());
  EXPECT_EQ(log.find('\r'), std::string::npos) << "LF line ends only";
  const std::string s = Stamp(kNow);
  // Entries keep the order of the report, and the quoted and colon forms of the name are copied
  // without being made uniform.
  EXPECT_EQ(
      log,
      std::string(kSpeakers) + s + "\n" + kBooth + s + "\n" +
          "Audio device found: input name=\"Microphone (USB Audio)\" "
          "hardwareID:\"{0.0.1.00000000}.{1c2f0c3a-0003}\"" +
          s + "\n" +
          "Audio device found: asio=\"ASIO4ALL v2\" hardwareID:\"{232685C6-6548-49D8-846D-4141A3EF7560}\"" +
          s + "\n" + "Audio device found: name:\"Built-in speakers\" hardwareID:\"BuiltInSpeakerDevice\"" +
          s + "\n" +
          "Audio device found: name:\"Headset microphone\" hardwareID:\"BuiltInMicrophoneDevice\"" + s +
          "\n" + "Audio device found: name:\"DJ Controller\" hardwareID:\"AppleUSBAudioEngine:Pioneer:DDJ\"" +
          s + "\n");
  // The report is only read.
  EXPECT_EQ(ReadAll(Report()), Fixture("log-report.txt"));
}

TEST_F(AudioTest, WithoutReportOrLogTheLogIsEmpty) {
  UpdateDetectedAudioDevices("");
  EXPECT_EQ(fs::FileSize(DeviceLog()), 0);
  // A folder named like the report counts as missing.
  ASSERT_TRUE(fs::CreateFolder(Report()));
  UpdateDetectedAudioDevices("");
  // The log left by the first call is empty as well, so the folder adds nothing and does not stop
  // the update.
  EXPECT_EQ(fs::FileSize(DeviceLog()), 0);
}

TEST_F(AudioTest, AgeingKeepsRecentEntriesAsTheyStandAndDropsOldOnes) {
  // The limit is 2678400 seconds, 31 times 86400. At 2678399 this entry is one second short of it
  // and stays with its old stamp.
  const std::string recent = "Audio device found: name=\"Recent\" hardwareID:\"{r}\"" + Stamp(kNow - 2678399);
  WriteAll(DeviceLog(),
           "Audio device found: name=\"Old\" hardwareID:\"{o}\"" + Stamp(kNow - 2678400) +
               "\r\n" +         // exactly 31 days
               recent + "\r" +  // lone CR
               "Audio device found: name=\"Unstamped\" hardwareID:\"{u}\"\n" + "some other line" +
               Stamp(kNow) + "\n" +
               "Audio device found: name=\"NotANumber\" hardwareID:\"{n}\" : <LS:soon:>\n" +
               "Audio device found: name=\"Removed\" hardwareID:\"{x}\"" + Stamp(kNow) + "\n");
  UpdateDetectedAudioDevices("\"Removed\"");
  // CRLF, lone CR and LF each end an entry on reading, while LF is written. An entry without a
  // stamp starts ageing now, but one with an unreadable stamp is dropped, as is a line without the
  // device marker however fresh its stamp.
  EXPECT_EQ(ReadAll(DeviceLog()),
            recent + "\n" + "Audio device found: name=\"Unstamped\" hardwareID:\"{u}\"" + Stamp(kNow) + "\n");
}

TEST_F(AudioTest, ReportRenewsEntriesInPlaceAndAddsNewDevicesAtTheEnd) {
  // The same device is logged twice below, to show how many of its entries one report line renews.
  const std::string twin = "Audio device found: name=\"Twin\" hardwareID:\"{t}\"";
  WriteAll(DeviceLog(), std::string(kBooth) + " (older text)" + Stamp(kNow - 100) + "\n" + twin +
                            Stamp(kNow - 2677000) + "\n" + twin + Stamp(kNow - 10) + "\n");
  // Text before the marker is not kept; a device twice in the report gives one entry.
  WriteAll(Report(), std::string("10:00 ") + kSpeakers + "\n" + "10:01 " + twin + "\n" + "10:02 " + kBooth +
                         "\n" + "10:03 " + kSpeakers + "\n");
  // Moving the clock makes renewed stamps differ from old ones. The older twin is now 2677500
  // seconds old, still under the limit, so it is there to be renewed.
  now = kNow + 500;
  UpdateDetectedAudioDevices("");
  const std::string s = Stamp(kNow + 500);
  // The first twin is renewed; the second keeps its own stamp.
  EXPECT_EQ(ReadAll(DeviceLog()), std::string(kBooth) + s + "\n" + twin + s + "\n" + twin + Stamp(kNow - 10) +
                                      "\n" + kSpeakers + s + "\n");

  // 31 days after the renewal every entry has expired; the device the report still holds comes
  // back, alone.
  WriteAll(Report(), twin + "\n");
  // The renewed stamps are now exactly 2678400 seconds old, which already counts as expired.
  now = kNow + 500 + 2678400;
  UpdateDetectedAudioDevices("");
  // A single twin remains because both old entries expired and the report line then added one new
  // entry.
  EXPECT_EQ(ReadAll(DeviceLog()), twin + Stamp(now) + "\n");
}

TEST_F(AudioTest, ALogThatCannotBeWrittenIsOnlyADebugLogLine) {
  // A folder at the log's path makes the write fail.
  ASSERT_TRUE(fs::CreateFolder(DeviceLog()));
  WriteAll(Report(), std::string(kSpeakers) + "\n");
  UpdateDetectedAudioDevices("");
  EXPECT_TRUE(fs::IsFolder(DeviceLog()));
  // Comparing the whole list also proves that the failure is logged just once.
  EXPECT_EQ(vdj::testing::recorder().log,
            std::vector<std::string>{"Add|Could not write DetectedAudioDevices.log."});
  EXPECT_TRUE(hl::Boxes().empty());
}

TEST_F(AudioTest, LoadReadsEveryMarkerForm) {
  WriteAll(
      Report(),
      Fixture("log-report.txt") +
          // The same hardware id again, whatever its other texts.
          "Audio device found: asio=\"Another\" hardwareID:\"{232685C6-6548-49D8-846D-4141A3EF7560}\"\n" +
          "Audio device found: name:\"Speakers with microphone\" hardwareID:\"c1\"\n" +
          "Audio device found: name:\"Studio Speakers\" hardwareID:\"c2\"\n" +
          // Without an id: only the first adds an element.
          "Audio device found: no markers at all\n" + "Audio device found: asio=\"Unnamed id\"\n");
  // The seven fixture lines give eight elements, since the microphone is listed under two drivers.
  // "c1", "c2" and one element without an id make eleven. The repeated ASIO id adds nothing, and
  // neither does the second line without an id, because the empty id is already in the list.
  EXPECT_EQ(LoadDetectedAudioDevices(), 11);
  // For the "name:" form the direction comes from words in the name: "microphone" gives "in",
  // "speakers" gives "out", and neither gives "both".
  const std::vector<DetectedAudioDevice> want = {
      {"{0.0.0.00000000}.{1c2f0c3a-0001}", "Speakers (Realtek High Definition Audio)", "wasapi", "out"},
      {"{0.0.0.00000000}.{1c2f0c3a-0002}", "Booth & Monitor <2>", "wasapi", "out"},
      {"{0.0.1.00000000}.{1c2f0c3a-0003}", "Microphone (USB Audio)", "wasapiin", "in"},
      {"{0.0.1.00000000}.{1c2f0c3a-0003}", "Microphone (USB Audio) (Alt)", "sles", "in"},
      {"{232685C6-6548-49D8-846D-4141A3EF7560}", "ASIO4ALL v2", "asio", "both"},
      {"BuiltInSpeakerDevice", "Built-in speakers", "coreaudio", "out"},
      {"BuiltInMicrophoneDevice", "Headset microphone", "coreaudio", "in"},
      {"AppleUSBAudioEngine:Pioneer:DDJ", "DJ Controller", "coreaudio", "both"},
      {"c1", "Speakers with microphone", "coreaudio", "in"},  // "speakers" is looked for in lower case
      {"c2", "Studio Speakers", "coreaudio", "both"},
      {"", "", "", ""},
  };
  const auto& got = state().DetectedAudioDeviceList;
  // Stops the test on a wrong count, so the loop below cannot index past the end.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].hardwareId, want[i].hardwareId) << i;
    EXPECT_EQ(got[i].name, want[i].name) << i;
    EXPECT_EQ(got[i].driver, want[i].driver) << i;
    EXPECT_EQ(got[i].direction, want[i].direction) << i;
  }
  EXPECT_TRUE(hl::Boxes().empty());

  // Again, with the file now empty: nothing added, no box, the same count.
  fs::DeleteFile(Report());
  WriteAll(DeviceLog(), "");
  // A load adds to the list and returns its full size, not the number of new devices. The earlier
  // devices therefore keep the warning box away although the log is empty.
  EXPECT_EQ(LoadDetectedAudioDevices(), 11);
  EXPECT_TRUE(hl::Boxes().empty());
}

TEST_F(AudioTest, LoadWithoutDevicesWarns) {
  EXPECT_EQ(LoadDetectedAudioDevices(), 0);
  ASSERT_EQ(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].title, "");
  // The expected text passes through the same line break conversion as the box text, so the check
  // holds for the wording in use.
  EXPECT_EQ(hl::Boxes()[0].text, vdj::text::LineBreaks(lang::Text("LangNoVDJAudioDevicesFound")));
}

TEST_F(AudioTest, RoutingTables) {
  const auto& sources = state().AudioSourceList;
  ASSERT_EQ(sources.size(), 15u);
  // Position and name must both match, so an input source that moves in the table fails the
  // direction check.
  const std::vector<std::pair<size_t, std::string>> in = {{2, "mic"},         {10, "record"},
                                                          {11, "timecode 1"}, {12, "timecode 2"},
                                                          {13, "line in 1"},  {14, "line in 2"}};
  for (size_t i = 0; i < sources.size(); ++i) {
    bool input = false;
    for (const auto& [at, name] : in) input = input || (at == i && sources[i].name == name);
    EXPECT_EQ(sources[i].direction, input ? "in" : "out") << sources[i].name;
  }
  EXPECT_EQ(sources[0].name, "master");
  EXPECT_EQ(sources[9].name, "sampler");
  const auto& channels = state().AudioChannelList;
  ASSERT_EQ(channels.size(), 17u);
  int one_sided = 0;
  for (const AudioChannel& c : channels) {
    // Counts entries with exactly one of left and right set and no mono channel. "nothing (mono)"
    // has all three empty and is not counted.
    if (c.mono.empty() && (c.left.empty() != c.right.empty())) ++one_sided;
    if (c.name.find("(mono)") != std::string::npos) {
      EXPECT_TRUE(c.left.empty() && c.right.empty()) << c.name;
    }
  }
  EXPECT_EQ(one_sided, 4);
  EXPECT_EQ(channels[0].name, "chan 1 & 2");
  // Joining the three fields checks them at once: left "1", right "2" and an empty mono give "12".
  EXPECT_EQ(channels[0].left + channels[0].right + channels[0].mono, "12");
  EXPECT_EQ(channels[11].name, "chan 8 (mono)");
  EXPECT_EQ(channels[11].mono, "8");
  EXPECT_EQ(channels[12].name, "nothing (mono)");
  EXPECT_EQ(channels[12].left + channels[12].right + channels[12].mono, "");
  EXPECT_EQ(channels[16].name, "chan 2 & nothing");
  EXPECT_EQ(channels[16].left, "2");
  // Loading again replaces, never doubles.
  LoadAudioRoutingTables();
  // The fixture has already loaded the tables, so appending would give 30 sources here.
  EXPECT_EQ(state().AudioSourceList.size(), 15u);
}

}  // namespace
}  // namespace vc::audio
