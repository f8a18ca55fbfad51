/*
 * Checks how settings.xml is read, written, edited, created and backed up, using real files on
 * disk. A read hands back the text with CR LF line ends, or an empty string when the file will not
 * do; an edit changes that text, and a write either replaces the file or leaves it as it was. The
 * quiet read never creates or replaces a file, while the start-up read makes the default and the
 * backup and reports what it cannot mend. Boxes, speech, log entries and exits are recorded
 * instead of carried out, so tests can count them, and tests that loop over cases clear the boxes
 * before each one they count.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "base/hooks.h"
#include "language/language.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "support.h"
#include "ui/headless/headless.h"
#include "vdj/edits.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::vdj {
namespace {
using testing::ReadAll;
using testing::recorder;
using testing::WriteAll;

// A complete settings text of n lines with the given line end.
std::string Settings(const std::string& eol, int lines = 12) {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + eol + "<settings>" + eol + "\t<options>" + eol;
  // The number of lines sets the length, which several tests depend on: with LF, 12 lines give 316
  // characters, above the 200 that a write demands, and 3 lines give 141, below it.
  for (int i = 0; i < lines; ++i)
    s += "\t\t<opt" + std::to_string(i) + ">yes</opt" + std::to_string(i) + ">" + eol;
  // The last line gets no line end, so a caller that wants a finished file adds one, and a caller
  // that leaves it off tests how a missing end is handled.
  return s + "\t</options>" + eol + "</settings>";
}

// Adds nothing to the base fixture; the name only groups these tests into one suite.
class SettingsFile : public testing::VdjTest {};

// The template is compared by pieces, not as a whole, so entries that are not listed here may
// change freely. A changed value, attribute or space in a listed entry fails, because each one is
// searched for as exact text.
TEST_F(SettingsFile, DefaultTemplateHoldsTheEntriesOthersRelyOn) {
  std::string_view t = DefaultVDJSettingsTemplate();
  ASSERT_TRUE(t.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n"));
  EXPECT_TRUE(t.ends_with("</settings>\r\n"));
  EXPECT_EQ(t.find("\n", 0), t.find("\r\n") + 1) << "every line ends in CR LF";
  // The search starts at i + 1, so i is at least 1 whenever the body runs and t[i - 1] stays
  // inside the text.
  for (std::size_t i = 0; (i = t.find('\n', i + 1)) != std::string_view::npos;) ASSERT_EQ(t[i - 1], '\r');
  for (const char* entry :
       {"<audioConfig current=\"config 1\">",
        "<setup name=\"config 1\">",
        "<audio soundcard=\"default\" leftChannel=\"1\" rightChannel=\"2\" source=\"master\" />",
        "<padsPagesHidden />",
        "<hideSongInfo>no</hideSongInfo>",
        "<skin>Default:Pro</skin>",
        "<exclusiveAudioAccess modified=\"yes\">no</exclusiveAudioAccess>",
        "<createMidiLog modified=\"yes\">yes</createMidiLog>",
        "<midiLogLevel>Default</midiLogLevel>",
        "<controller name=\"KEYBOARD\" mapper=\"KEYBOARD - AccessKeys\" />",
        "<controller name=\"KestrovanSBox\" mapper=\"Kestrovan\" />",
        "<controllersNotification>KestrovanVocentra</controllersNotification>",
        "<browserSearchByFirstLetter modified=\"yes\">no</browserSearchByFirstLetter>",
        "<coverFlow modified=\"yes\">no</coverFlow>",
        "<sideView />",
        "<checkUpdates>yes</checkUpdates>",
        "<recordFile />",
        "<broadcastServers />",
        "<broadcastDirectPort>8000</broadcastDirectPort>",
        "<podcastName>My VirtualDJ Mix</podcastName>",
        "<broadcastVideoURL />",
        "<broadcastVideoKey />",
        "<loadSecurity>on</loadSecurity>",
        "<showTutorials modified=\"yes\">no</showTutorials>",
        "<dontShowAgain modified=\"yes\">backLoop, KestrovanVocentra-detected, videoskin, eqMode3, "
        "AutoSmartKey, eqMode5, eqMode1</dontShowAgain>",
        "<showTipOfTheDay modified=\"yes\">no</showTipOfTheDay>",
        "<videoTransition modified=\"yes\">Satellite</videoTransition>",
        "<videoFx modified=\"yes\">Boom</videoFx>",
        "<settingPage modified=\"yes\">Tutorials</settingPage>"})
    EXPECT_NE(t.find(entry), std::string_view::npos) << entry;
  // The groups in VirtualDJ's order; the options group holds hideSongInfo a second time.
  std::size_t last = 0;
  for (const char* g :
       {"automation", "controls", "skins", "audio", "video", "karaoke", "controllers", "timecode", "sampler",
        "browser", "tags", "automix", "internet", "record", "broadcast", "options", "performance"}) {
    // The line end and single tab in front, and the line end behind, restrict the match to a
    // group's own opening line. The nested "<audio soundcard=..." element, for example, cannot
    // pass for the audio group.
    std::size_t at = t.find("\r\n\t<" + std::string(g) + ">\r\n");
    ASSERT_NE(at, std::string_view::npos) << g;
    // Each group must start after the one before it, so this checks the order as well as the
    // presence. Starting from 0 works because the XML header stands at position 0 and no group
    // can.
    EXPECT_GT(at, last) << g;
    last = at;
  }
  std::size_t options = t.find("\t<options>");
  EXPECT_NE(t.find("<hideSongInfo>no</hideSongInfo>", options), std::string_view::npos);
  // The first occurrence of a name in two groups is the automation one.
  EXPECT_EQ(GetValueFromTags(t, "autoBPMMatch"), "no");
}

// A missing file at start-up is a normal first run: the default is returned, saved and backed up
// without a box, unlike a damaged file, which the user is told about.
TEST_F(SettingsFile, MissingFileGetsTheDefaultAndABackup) {
  std::string text = ReadVDJSettings(ReadMode::StartUp);
  EXPECT_EQ(text, DefaultVDJSettingsTemplate());
  EXPECT_EQ(settings(), DefaultVDJSettingsTemplate());
  EXPECT_EQ(ReadAll(vdj + "/settings.bak"), DefaultVDJSettingsTemplate());
  EXPECT_TRUE(ui::headless::Boxes().empty());
}

// Without an argument the read is the quiet one. An empty string is the only sign of failure, so
// callers must check for it before they use or write back the text.
TEST_F(SettingsFile, QuietReadOfAMissingFileWritesNothing) {
  EXPECT_EQ(ReadVDJSettings(), "");
  EXPECT_FALSE(platform::fs::Exists(settings_path()));
  EXPECT_FALSE(platform::fs::Exists(vdj + "/settings.bak"));
  EXPECT_TRUE(ui::headless::Boxes().empty());
  EXPECT_TRUE(recorder().exits.empty());
}

TEST_F(SettingsFile, LineEndsBecomeCrLfAndABomStays) {
  // Every case must arrive at this one text, including its final CR LF, which the read adds when
  // the last line has none.
  const std::string want = Settings("\r\n") + "\r\n";
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"LF", Settings("\n") + "\n"},
      {"CR LF", want},
      {"lone CR", Settings("\r") + "\r"},
      {"no end on the last line", Settings("\n")},
      {"mixed", Settings("\r\n").replace(0, 40, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")},
  };
  for (const auto& c : cases) {
    WriteAll(settings_path(), c.file);
    EXPECT_EQ(ReadVDJSettings(), want) << c.name;
  }
  WriteAll(settings_path(), "\xEF\xBB\xBF" + Settings("\n"));
  EXPECT_EQ(ReadVDJSettings(), "\xEF\xBB\xBF" + want);
}

TEST_F(SettingsFile, WriteThenReadGivesTheSameText) {
  WriteAll(settings_path(), Settings("\n"));
  const std::string text = ReadVDJSettings();
  ASSERT_TRUE(WriteVDJSettings(text));
  EXPECT_EQ(settings(), text) << "no line end added to a text that has one";
  EXPECT_EQ(ReadVDJSettings(), text);
  // A text without a final line end gets a bare LF from the write, even when its other lines end
  // in CR LF. The next read turns that LF into CR LF, so the mix never reaches a caller.
  ASSERT_TRUE(WriteVDJSettings(Settings("\r\n")));
  EXPECT_EQ(settings(), Settings("\r\n") + "\n");
}

TEST_F(SettingsFile, ShortTextsAreRefused) {
  WriteAll(settings_path(), Settings("\n"));
  const std::string before = settings();
  // The line end that a write adds does not count towards the minimum: with it these 199
  // characters would be 200, and they are still refused.
  EXPECT_FALSE(WriteVDJSettings(std::string(199, 'x')));
  EXPECT_EQ(settings(), before);
  // Characters are counted, not bytes: 199 two-byte letters are still too short.
  std::string wide;
  // These letters take 398 bytes, so a check on the byte size would let them through.
  for (int i = 0; i < 199; ++i) wide += "\xC3\xA9";
  EXPECT_FALSE(WriteVDJSettings(wide));
  // The first accepted length is 200. Only the length matters here: the text holds no settings
  // markup at all and is still written.
  EXPECT_TRUE(WriteVDJSettings(std::string(200, 'x')));
  EXPECT_EQ(settings(), std::string(200, 'x') + "\n");
}

TEST_F(SettingsFile, FailedWriteLeavesTheOldFile) {
  WriteAll(settings_path(), Settings("\n"));
  const std::string before = settings();
  // A file size limit makes the write fail, also for root.
  signal(SIGXFSZ, SIG_IGN);
  // Writing past the limit raises SIGXFSZ, which ends the process by default; with the signal
  // ignored the write returns an error instead, which is the failure wanted here.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, so the old value can be put back without special rights. The
  // new text is 948 bytes, which makes the write fail part of the way through, after 300.
  small.rlim_cur = 300;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = WriteVDJSettings(Settings("\r\n", 40));
  // The limit holds for the whole process, so it is lifted before any check runs; otherwise a
  // report written to a file could hit it too.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(written);
  EXPECT_EQ(settings(), before);
  // The folder holds settings.xml and one other entry; a third would be the remains of the failed
  // write.
  EXPECT_EQ(platform::fs::ListFolder(vdj)->size(), 2u) << "no temporary file left behind";
}

TEST_F(SettingsFile, PartialFileIsRetriedThenRefused) {
  // Half of a file, as while VirtualDJ rewrites it.
  const std::string whole = Settings("\r\n", 30) + "\r\n";
  WriteAll(settings_path(), whole.substr(0, whole.size() / 2));
  const int64_t start = platform::clock::NowMs();
  EXPECT_EQ(ReadVDJSettings(), "");
  // The total is 2000 ms and not 1900, so a wait belongs to every attempt, the last failed one
  // included, and not only to the gaps between them.
  EXPECT_EQ(platform::clock::NowMs() - start, 20 * 100) << "20 attempts, 100 ms apart";
  EXPECT_EQ(ReadAll(settings_path()), whole.substr(0, whole.size() / 2)) << "never replaced";
  EXPECT_FALSE(platform::fs::Exists(vdj + "/settings.bak"));
  EXPECT_TRUE(ui::headless::Boxes().empty());

  // Short but complete texts are not accepted either.
  WriteAll(settings_path(), "<settings><a>1</a></settings>");
  EXPECT_EQ(ReadVDJSettings(), "");
}

// At start-up VirtualDJ is not running: a file that is not whole is damaged, not half-written.
TEST_F(SettingsFile, DamagedFileAtStartUpIsKeptAsideAndReplacedByTheDefault) {
  const std::string whole = Settings("\r\n", 30) + "\r\n";
  // The three kinds of damage are an empty file, an opening tag that is never closed, and a text
  // cut off in the middle.
  for (const std::string& damaged :
       {std::string(), std::string("<settings>"), whole.substr(0, whole.size() / 2)}) {
    SCOPED_TRACE(damaged.size());
    ui::headless::Reset();
    // Without this the backup from the previous pass would still be there, and the check below
    // would pass even if no new one were made.
    platform::fs::DeleteFile(vdj + "/settings.bak");
    WriteAll(settings_path(), damaged);
    const int64_t start = platform::clock::NowMs();
    EXPECT_EQ(ReadVDJSettings(ReadMode::StartUp), DefaultVDJSettingsTemplate());
    // One attempt costs one wait of 100 ms, against 2000 ms for the quiet read of the same kind of
    // file.
    EXPECT_EQ(platform::clock::NowMs() - start, 100) << "read once: trying again cannot mend it";
    EXPECT_EQ(settings(), DefaultVDJSettingsTemplate());
    // The copy from the previous pass is not deleted first, so this also shows that a newer
    // damaged file takes the place of an older copy: the second pass must find "<settings>" where
    // the first left an empty file.
    EXPECT_EQ(ReadAll(vdj + "/settings.damaged.xml"), damaged);
    EXPECT_EQ(ReadAll(vdj + "/settings.bak"), DefaultVDJSettingsTemplate());
    ASSERT_EQ(ui::headless::Boxes().size(), 1u) << "the user is told";
    EXPECT_EQ(ui::headless::Boxes()[0].text, text::LineBreaks(lang::Text("LangSettingsDamagedReplaced")));
    EXPECT_TRUE(recorder().exits.empty());
  }
  // The quiet reads while VirtualDJ may run keep waiting for a whole file and never replace it.
  WriteAll(settings_path(), "");
  EXPECT_EQ(ReadVDJSettings(), "");
  EXPECT_EQ(settings(), "");
}

// The default is no way out when the damaged file may not be overwritten. The start then takes the
// same path as with no usable settings: an empty result, the general error box instead of the one
// about a replacement, and exit code 1.
TEST_F(SettingsFile, DamagedFileThatCannotBeReplacedEndsTheStart) {
  WriteAll(settings_path(), "<settings>");
  ASSERT_EQ(chmod(settings_path().c_str(), 0444), 0);
  EXPECT_EQ(ReadVDJSettings(ReadMode::StartUp), "");
  EXPECT_EQ(settings(), "<settings>");
  ASSERT_EQ(ui::headless::Boxes().size(), 1u);
  EXPECT_EQ(ui::headless::Boxes()[0].text, text::LineBreaks(lang::Text("LangErrorNoSettingsXMLFile")));
  EXPECT_EQ(recorder().exits, std::vector<int>{1});
}

// The mode decides, not access(): the tests run as root.
TEST_F(SettingsFile, ReadOnlyFileStaysReadOnlyAndUnchangedAndTheFailureIsReported) {
  std::string text = Settings("\n");
  // The entry gives createMidiLogON a "no" to turn into "yes". An edit that left the text as it
  // was would have nothing to save, and so no failure to report.
  text.insert(text.find("\t</options>"), "\t\t<createMidiLog>no</createMidiLog>\n");
  WriteAll(settings_path(), text);
  ASSERT_EQ(chmod(settings_path().c_str(), 0444), 0);
  const std::string before = settings();
  // The direct write reports failure only through its result, which the caller has to check.
  EXPECT_FALSE(WriteVDJSettings(Settings("\r\n", 40)));
  ChangeVDJSettings("createMidiLogON");
  EXPECT_EQ(settings(), before);
  struct stat st {};
  ASSERT_EQ(stat(settings_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  // Two saves have failed by now, but only one box is expected, with the same message spoken.
  ASSERT_EQ(ui::headless::Boxes().size(), 1u);
  const std::string message = text::LineBreaks(lang::Text("LangSettingsNotSaved"));
  EXPECT_EQ(ui::headless::Boxes()[0].text, message);
  EXPECT_EQ(platform::synth::SpokenTexts().back(), message);

  // A writable file keeps its own mode when it is replaced.
  ASSERT_EQ(chmod(settings_path().c_str(), 0640), 0);
  ChangeVDJSettings("createMidiLogON");
  EXPECT_NE(settings(), before);
  ASSERT_EQ(stat(settings_path().c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries and leaves the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(SettingsFile, StartUpFailureShowsTheBoxOnceAndEnds) {
  // With the folder gone the default cannot be created either, because creating it does not make
  // the folder. That leaves start-up with nothing to read.
  platform::fs::DeleteTree(vdj);
  EXPECT_EQ(ReadVDJSettings(ReadMode::StartUp), "");
  ASSERT_EQ(ui::headless::Boxes().size(), 1u);
  EXPECT_EQ(ui::headless::Boxes()[0].title, lang::Text("LangError"));
  std::string text = lang::Text("LangErrorNoSettingsXMLFile");
  // A "^" in a language text stands for a line break, which the box receives as a single CR. The
  // expected text is built by hand here, so this check does not lean on text::LineBreaks.
  std::replace(text.begin(), text.end(), '^', '\r');
  EXPECT_EQ(ui::headless::Boxes()[0].text, text);
  // The whole log is compared, so the entry must come before the finish and neither may appear
  // twice.
  EXPECT_EQ(recorder().log,
            (std::vector<std::string>{"Add|Could Not Find Or Read 'settings.xml' File", "Finish|"}));
  EXPECT_EQ(recorder().exits, std::vector<int>{1});

  // The debug log's finish entry reads settings.xml again: that read must not start the failure
  // path a second time.
  EXPECT_EQ(ReadVDJSettings(ReadMode::StartUp), "");
  EXPECT_EQ(ui::headless::Boxes().size(), 1u);
  EXPECT_EQ(recorder().exits.size(), 1u);
}

TEST_F(SettingsFile, BackupIsMadeOnceAndNeverReplaced) {
  WriteAll(settings_path(), Settings("\n"));
  ReadVDJSettings(ReadMode::StartUp);
  const std::string bak = ReadAll(vdj + "/settings.bak");
  // The backup holds the text as it was read, with CR LF and a final line end, not a byte copy of
  // the LF file.
  EXPECT_EQ(bak, Settings("\r\n") + "\r\n");
  // The longer text makes the two versions easy to tell apart: 12 entries must stay in the backup
  // although settings.xml now has 20.
  WriteAll(settings_path(), Settings("\n", 20));
  ReadVDJSettings(ReadMode::StartUp);
  EXPECT_EQ(ReadAll(vdj + "/settings.bak"), bak);
  // An empty backup is filled by the next good read.
  WriteAll(vdj + "/settings.bak", "");
  // An empty backup counts as none, so it takes the current 20 entries and not the 12 of the first
  // read.
  ReadVDJSettings(ReadMode::StartUp);
  EXPECT_EQ(ReadAll(vdj + "/settings.bak"), Settings("\r\n", 20) + "\r\n");
}

// Builds the expected text independently of the code under test: "a\r\nb\n" becomes "a\r\nb\r\n".
// Unlike the read, it leaves a CR without LF alone and adds no end to the last line, so it suits
// only files that have no lone CR and do end in a line end.
std::string ToCrLf(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Dropping the CR of an existing pair lets the next step add one before every LF, without
    // making CR CR LF.
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    if (s[i] == '\n') out += '\r';
    out += s[i];
  }
  return out;
}

// Swaps a piece of text that must occur exactly once, since a second match would leave it open
// which one an edit should touch. A failed check does not stop the test; a missing piece gives the
// text back unchanged.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  std::size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // When nothing was found, at + 1 wraps round to 0 and the search runs again from the start
  // without a match, so only the missing piece is reported and not a duplicate as well.
  EXPECT_EQ(s.find(from, at + 1), std::string::npos) << from;
  return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

TEST_F(SettingsFile, LargeFileChangesOnlyTheEditedValue) {
  std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n";
  // The file grows to at least 1 MiB. A group takes roughly 2,400 bytes, which makes more than 400
  // groups, so group 300, edited below, exists.
  for (int g = 0; file.size() < (1 << 20); ++g) {
    file += "\t<group" + std::to_string(g) + ">\n";
    for (int i = 0; i < 50; ++i) {
      // The "x" keeps the names distinct: without it, entry 11 of group 1 and entry 1 of group 11
      // would both be setting111.
      std::string k = "setting" + std::to_string(g) + "x" + std::to_string(i);
      file += "\t\t<" + k + ">value &amp; " + std::to_string(i) + "</" + k + ">\n";
    }
    file += "\t\t<empty" + std::to_string(g) + " />\n\t</group" + std::to_string(g) + ">\n";
  }
  file += "</settings>\n";
  WriteAll(settings_path(), file);
  const std::string text = ReadVDJSettings();
  ASSERT_EQ(text, ToCrLf(file));
  // The value is handed over as plain text and must be escaped on the way in, so "R&B" is stored
  // as "R&amp;B". All the other values already contain "&amp;" and must not be escaped a second
  // time.
  ASSERT_TRUE(WriteVDJSettings(SetValueInTags(text, "setting300x7", "R&B")));
  EXPECT_EQ(settings(), Replaced(ToCrLf(file), "<setting300x7>value &amp; 7</setting300x7>",
                                 "<setting300x7 modified=\"yes\">R&amp;B</setting300x7>"));
}

// A read and write changes a file's line ends only, and an edit only its element. Run over the
// files of a folder; false when it cannot be listed.
bool ChangesOnlyWhereEdited(const std::string& folder, const std::string& settings_path) {
  auto files = platform::fs::ListFolder(folder);
  // False means only that the folder could not be listed. Differences in the files are reported as
  // test failures and still return true, so the caller can skip on a missing folder without hiding
  // them.
  if (!files) return false;
  EXPECT_FALSE(files->empty()) << folder;
  for (const auto& f : *files) {
    SCOPED_TRACE(f.name);
    const std::string original = ReadAll(folder + "/" + f.name);
    WriteAll(settings_path, original);
    const std::string text = ReadVDJSettings();
    EXPECT_EQ(text, ToCrLf(original));
    if (!WriteVDJSettings(text)) {
      ADD_FAILURE() << "not written";
      // The later steps compare against what this write should have left, so they would only
      // repeat the failure; the next file is tried instead.
      continue;
    }
    EXPECT_EQ(ReadAll(settings_path), ToCrLf(original));

    ChangeVDJSettings("createMidiLogON");
    // Each file in the folder must hold createMidiLog with the value "no" exactly once, or this
    // reports a failure.
    std::string want = Replaced(ToCrLf(original), "<createMidiLog>no</createMidiLog>",
                                "<createMidiLog modified=\"yes\">yes</createMidiLog>");
    EXPECT_EQ(ReadAll(settings_path), want);

    // Taken from the expected text before the second edit, so that the new list can be compared
    // with the old one.
    const std::string list = GetValueFromTags(want, "dontShowAgain");
    ChangeVDJSettings("DontShowAgain");
    const std::string now = GetValueFromTags(ReadAll(settings_path), "dontShowAgain");
    for (const char* item : {"backLoop", "KestrovanVocentra-detected", "videoskin", "eqMode3", "AutoSmartKey",
                             "eqMode5", "eqMode1"})
      EXPECT_TRUE(VDJSettingListHas(ReadAll(settings_path), "dontShowAgain", item)) << item;
    if (list != "Not Set") {
      // The user's own items must stay in front, in their order, with the new ones added after a
      // comma. This holds only if the file lacks at least one of the items above, as otherwise
      // nothing would be added.
      EXPECT_TRUE(now.starts_with(list + ", ")) << now;
    }
    // Nothing else moved: putting the old element back gives the file before the edit.
    std::string back = ReadAll(settings_path);
    const std::string element = "<dontShowAgain modified=\"yes\">" + now + "</dontShowAgain>";
    const std::size_t at = back.find(element);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no edited element in " << back;
      continue;
    }
    std::size_t old_at = want.find("<dontShowAgain");
    std::size_t old_end = want.find('\n', old_at);
    // old_end is the position of the LF, so the - 1 leaves out the CR as well and both line ends
    // stay where they are. The old element therefore has to be the last thing on its line.
    back.replace(at, element.size(), want.substr(old_at, old_end - 1 - old_at));
    EXPECT_EQ(back, want);
  }
  return true;
}

// Our own files: LF and CR LF lines, a setting twice, empty elements, a raw "&".
TEST_F(SettingsFile, OwnFilesChangeOnlyWhereEdited) {
  // These files belong to the source tree, so a folder that cannot be listed is a failure here,
  // not a reason to skip.
  ASSERT_TRUE(ChangesOnlyWhereEdited(VC_SOURCE_DIR "/tests/vdj/fixtures/settings", settings_path()));
}

// Real users' files.
TEST_F(SettingsFile, RealFilesChangeOnlyWhereEdited) {
  // The shared folder may be absent on a machine, so the test is skipped then; a listed but empty
  // folder still fails.
  if (!ChangesOnlyWhereEdited(std::string(VC_SHARED_FIXTURES) + "/settings", settings_path()))
    GTEST_SKIP() << "no real users' files at " VC_SHARED_FIXTURES;
}

// One change of settings.xml: what is written, what the caller is told and what the user hears.
TEST_F(SettingsFile, OneEditWritesOnlyAChangedTextAndReportsEveryLostChange) {
  const std::string lf = Settings("\n") + "\n";  // read back with CR LF: a rewrite would show
  const auto set_opt0 = [](std::string& text) { text = SetValueInTags(text, "opt0", "no"); };
  const auto nothing = [](std::string&) {};
  const std::string own = "LangOptionsWindowWriteFailed";
  struct Case {
    // Each row goes through EditVDJSettings once. The rules can set a minimum length, name the
    // message for a failure, or silence an unreadable file; without a message of its own a failed
    // save uses LangSettingsNotSaved.
    const char* name;
    std::string file;  // "" for none
    std::function<void(std::string&)> change;
    SettingsEditRules rules;
    bool read_only;
    SettingsEdit result;
    std::string reported;  // the language key told, "" for silence
  } cases[] = {
      {"changed", lf, set_opt0, {}, false, SettingsEdit::Written, ""},
      {"unchanged: not rewritten", lf, nothing, {}, false, SettingsEdit::Unchanged, ""},
      {"the caller's minimum", lf, set_opt0, {.longer_than = 100000}, false, SettingsEdit::TooShort, ""},
      {"no file", "", set_opt0, {.failure = own}, false, SettingsEdit::Unreadable, own},
      {"no file, quietly",
       "",
       set_opt0,
       {.quiet_when_unreadable = true},
       false,
       SettingsEdit::Unreadable,
       ""},
      {"under 200 characters",
       Settings("\n", 3),
       set_opt0,
       {},
       false,
       SettingsEdit::Refused,
       "LangSettingsNotSaved"},
      {"read-only file", lf, set_opt0, {.failure = own}, true, SettingsEdit::Failed, own},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::fs::DeleteFile(settings_path());
    if (!c.file.empty()) WriteAll(settings_path(), c.file);
    if (c.read_only) {
      ASSERT_EQ(chmod(settings_path().c_str(), 0444), 0);
    }
    // Boxes and speech are cleared after the file is prepared and before the edit, so what is
    // counted below comes from this case alone.
    ui::headless::Reset();
    platform::synth::UseRecordingEngine();
    EXPECT_EQ(EditVDJSettings(c.change, c.rules), c.result);
    if (c.result == SettingsEdit::Written) {
      EXPECT_EQ(settings(), SetValueInTags(Settings("\r\n") + "\r\n", "opt0", "no"));
    } else if (c.file.empty()) {
      // An edit never creates the file: even when there is none, the default is left to the
      // start-up read.
      EXPECT_FALSE(platform::fs::Exists(settings_path()));
    } else {
      // The file must still have its LF line ends. Saving the text as read, with CR LF, would show
      // up here even if no setting had changed.
      EXPECT_EQ(settings(), c.file);
    }
    if (c.reported.empty()) {
      EXPECT_TRUE(ui::headless::Boxes().empty());
      EXPECT_TRUE(platform::synth::SpokenTexts().empty());
    } else {
      const std::string message = text::LineBreaks(lang::Text(c.reported));
      ASSERT_EQ(ui::headless::Boxes().size(), 1u);
      EXPECT_EQ(ui::headless::Boxes()[0].title, lang::Text("LangError"));
      EXPECT_EQ(ui::headless::Boxes()[0].text, message);
      EXPECT_EQ(platform::synth::SpokenTexts(), std::vector<std::string>{message});
    }
    // Makes the file writable again so that its mode does not carry over into later steps.
    if (c.read_only) chmod(settings_path().c_str(), 0644);
  }
}

// The default is written only where the folder exists and the file does not. A missing folder is
// not created, and an existing file is kept whatever it holds, even a single "x" that no read
// would accept.
TEST_F(SettingsFile, DefaultNeedsTheFolder) {
  state().VDJDocsPath = vdj + "/missing";
  CreateDefaultVDJSettings();
  EXPECT_FALSE(platform::fs::Exists(vdj + "/missing"));
  state().VDJDocsPath = vdj;
  WriteAll(settings_path(), "x");
  CreateDefaultVDJSettings();
  EXPECT_EQ(settings(), "x");
}

}  // namespace
}  // namespace vc::vdj
