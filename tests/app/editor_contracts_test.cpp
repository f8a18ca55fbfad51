// What every window opened from the main window's commands promises, one row per window: a new
// editor is a new row of kEditors. The program is started for real; window 100 stands in for the
// main window with every one of its command numbers as a menu item, so each can arrive while an
// editor runs, as it does when the user reaches the main window's menu bar meanwhile.
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>

#include "app/commands.h"
#include "app/mainwindow.h"
#include "frame_fixture.h"
#include "language/language.h"
#include "language/text.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::app {
namespace {
namespace fs = platform::fs;
namespace hl = ui::headless;
using testing::FrameTest;

struct EditorRow {
  const char* name;
  int command;  // the main window's command that opens it
  int window;   // its own window, 0 for none
  // It reads settings.xml before its window opens: the language key of the error box it shows
  // when it cannot; "" when it does not read it.
  std::string unreadable;
  // Files it needs beyond the started program's, written under the VirtualDJ folder.
  std::map<std::string, std::string> files;
  // Script steps: a state in which its own keys act (a row selected), and the way out from there.
  std::string select, leave;
  // Script steps from its opening to its innermost picker or chooser (window innermost) being open.
  std::string picker;
  int innermost;
  // Script steps: a change, the way out that writes it, and the answers of its boxes; the file it
  // writes (under the VirtualDJ folder) and what it says when that fails ("@@" filled in with
  // failure_value). No save: nothing to write.
  std::string save, written, failure, failure_value;
};

const std::string kSmallPage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page>\n\t<pad1 name=\"One\">play</pad1>\n</page>\n";
const std::string kDeck =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mapper device=\"MyDeck\" version=\"850\">\r\n"
    "\t<map value=\"PLAY\" action=\"play_pause\" />\r\n</mapper>\r\n";
const std::string kSample = "RIFF sample bytes";

std::string Source(const std::string& path) {
  return fs::ReadFile(std::string(VC_SOURCE_DIR) + "/" + path).value_or("");
}

const EditorRow kEditors[] = {
    {.name = "options",
     .command = id::kVDJOptions,
     .window = 560,
     .unreadable = "LangErrorNoSettingsXMLFile",
     .select = "set 564 autoBPMMatch",
     .leave = "key 27",
     .picker = "set 564 autoBPMMatch\nkey 13",
     .innermost = 566,
     .save = "answer text 30\nset 564 headphonesGain\nkey 13\nkey 27",
     .written = "settings.xml",
     .failure = "LangOptionsWindowWriteFailed"},
    {.name = "broadcast",
     .command = id::kBroadcastOptions,
     .window = 532,
     .unreadable = "LangErrorNoSettingsXMLFile",
     .select = "gadget 536 focus\nset 536 0",
     .leave = "key 27",
     .picker = "gadget 536 focus\nset 536 0\nkey 13",
     .innermost = 653,
     // Saved on Yes; after the failure the window stays open and is left without saving.
     .save = "set 535 3\nkey 27\nanswer yes\nanswer ok\nkey 27\nanswer no",
     .written = "settings.xml",
     .failure = "LangBroadcastSaveFailed"},
    {.name = "audio",
     .command = id::kCmdAudioConfig,
     .window = 1050,
     .unreadable = "LangErrorNoSettingsXMLFile",
     .files = {{"settings.xml", Source("tests/audio/fixtures/settings-outputs.xml")}},
     .select = "set 1051 0",
     .leave = "key 27",
     .picker = "key 99\nset 1057 Club\nkey 13\nkey 97",
     .innermost = 1053,
     .save = "key 99\nset 1057 Club\nkey 13\nkey 27",
     .written = "settings.xml",
     .failure = "LangAudioConfigNotSaved"},
    {.name = "browser_info",
     .command = id::kBrowserTagsEditor,
     .window = 600,
     .select = "set 601 Title",
     .leave = "key 27",
     .picker = "key 97",
     .innermost = 603,
     .save = "set 601 Title\nkey 45\nkey 27",
     .written = "Qantor.bin",
     .failure = "LangPreferencesNotSaved"},
    {.name = "custom_pad_page",
     .command = id::kEditCustomPadPage,
     .window = 550,
     .files = {{"Pads/custom.xml", kSmallPage}},
     .select = "set 551 0",
     .leave = "key 27",
     .picker = "key 97",
     .innermost = 553,
     // Done saves; after the failure the window stays open and its close box leaves unsaved.
     .save = "set 551 0\nkey 127\nkey 27\nanswer ok\nanswer no\nclose 550",
     .written = "Pads/custom.xml",
     .failure = "LangCustomPadPageNotSaved"},
    {.name = "pad_page_manager",
     .command = id::kManagePadPages,
     .window = 562,
     .unreadable = "LangVDJSettingsFileNotFound",
     .select = "set 563 stems",
     .leave = "key 27",
     .picker = "",  // the manager is a list picker itself
     .innermost = 562,
     .save = "set 563 stems\nkey 13\nkey 27",
     .written = "settings.xml",
     .failure = "LangPadPagesHiddenNotSaved"},
    {.name = "pad_quick_select",
     .command = id::kQuickSelectPadPages,
     .window = 421,
     .select = "set 423 3",
     .leave = "key 27",
     .picker = "set 423 3\nkey 13",
     .innermost = 562,
     .save = "set 423 3\nkey 13\nset 563 dmx\nkey 13\nkey 27",
     .written = "Qantor.bin",
     .failure = "LangPreferencesNotSaved"},
    {.name = "sampler_editor",
     .command = id::kSamplerBankEditor,
     .window = 1000,
     .files = {{"Music/Horn.wav", kSample},
               {"Sampler/Grid A.xml", Source("tests/sampler/fixtures/Grid A.xml")}},
     .select = "key 111\nset 1005 0\nkey 13\nset 1001 1",
     .leave = "key 27",
     .picker = "key 111",
     .innermost = 1004,
     .save = "answer text MyBank\nanswer ok\nkey 110\nanswer path @docs@/Music/Horn.wav\nkey 97\nkey 27",
     .written = "Sampler/MyBank.xml",
     .failure = "LangSampleBankWriteFailed",
     .failure_value = "MyBank"},
    {.name = "sampler_quick_select",
     .command = id::kSampleBankQuickSelect,
     .window = 441,
     .files = {{"Sampler/Grid A.xml", Source("tests/sampler/fixtures/Grid A.xml")}},
     .select = "set 443 3",
     .leave = "key 27",
     .picker = "set 443 3\nkey 13",
     .innermost = 1004,
     .save = "set 443 3\nkey 13\nset 1005 0\nkey 13\nkey 27",
     .written = "Qantor.bin",
     .failure = "LangPreferencesNotSaved"},
    {.name = "controller_editor",
     .command = id::kControllerEditor,
     .window = 520,
     .files = {{"Mappers/Deck.xml", kDeck}},
     .select = "set 524 Deck\nkey 13\nset 522 0",
     .leave = "key 27",
     .picker = "",  // its chooser opens first
     .innermost = 523,
     .save = "set 524 Deck\nkey 13\nset 522 0\nkey 13\nanswer text stop\nkey 27\nanswer yes\nanswer ok",
     .written = "Mappers/Deck.xml",
     .failure = "LangControllerMapWriteFailed"},
    {.name = "about",
     .command = id::kAbout,
     .window = 876,
     .select = "gadget 898 focus",  // a button Return presses
     .leave = "key 27",
     .picker = "",
     .innermost = 876},
    // The bank chooser, then a folder chooser for the pack.
    {.name = "sampler_export",
     .command = id::kExportSampleBank,
     .window = 1004,
     .files = {{"Sampler/Grid A.xml", Source("tests/sampler/fixtures/Grid A.xml")},
               {"Sampler/Grid A/Kick.vdjsample", kSample},
               {"Sampler/Grid A/Snare.vdjsample", kSample},
               {"Sampler/Grid A/Hat.vdjsample", kSample},
               {"Sampler/Grid A/Bass & Sub.vdjsample", kSample},
               {"Music/Horn.wav", kSample}},
     .select = "set 1005 0",
     .leave = "key 27",
     .picker = "",
     .innermost = 1004,
     .save = "set 1005 0\nkey 13\nanswer path @docs@/Music",
     .written = "Music/Grid A.msp",
     .failure = "LangSamplerExportFailed",
     .failure_value = "@docs@/Music/Grid A.msp"},
    // No window of its own: a file chooser, then the one settings.xml edit.
    {.name = "controller_import",
     .command = id::kImportControllerMap,
     .window = 0,
     .files = {{"Music/MyDeck.xml", kDeck}},
     .save = "answer path @docs@/Music/MyDeck.xml",
     .written = "settings.xml",
     .failure = "LangControllerSettingsWriteFailed"},
    {.name = "change_log",
     .command = id::kChangeLog,
     .window = 876,
     .select = "",
     .leave = "key 27",
     .picker = "",
     .innermost = 876},
};

void PrintTo(const EditorRow& row, std::ostream* os) { *os << row.name; }

std::string RowName(const ::testing::TestParamInfo<EditorRow>& info) { return info.param.name; }

// The docs folder's files and their bytes.
using Tree = std::map<std::string, std::string>;

void ReadTree(const std::string& root, const std::string& relative, Tree& out) {
  auto entries = fs::ListFolder(fs::Join(root, relative));
  if (!entries) return;
  for (const fs::Entry& e : *entries) {
    const std::string path = relative.empty() ? e.name : relative + "/" + e.name;
    if (e.is_folder)
      ReadTree(root, path, out);
    else
      out[path] = fs::ReadFile(fs::Join(root, path)).value_or("<unreadable>");
  }
}

// What one run of an editor left: what the ui logged, what was said and shown, the files.
struct Outcome {
  std::string log;
  std::vector<std::string> spoken;
  std::vector<std::string> boxes;
  Tree files;
};

class EditorContract : public FrameTest, public ::testing::WithParamInterface<EditorRow> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    for (const char* folder : {"Pads", "Sampler", "Mappers", "Devices", "Music"})
      fs::CreateFolders(docs_ + "/" + folder);
    // The audio editor offers the devices VirtualDJ logged.
    fs::WriteFileAtomic(docs_ + "/Log Report.txt",
                        "[10:00:00] Audio device found: name=\"Speakers (Realtek)\" hardwareID:\"{s1}\"\r\n"
                        "[10:00:01] Audio device found: asio=\"ASIO4ALL v2\" hardwareID:\"{a1}\"\r\n");
    platform::midi::fake::AddSource("Kestrovan");
    Start();
    for (const auto& [path, data] : GetParam().files) {
      fs::CreateFolders(fs::Parent(docs_ + "/" + path));
      ASSERT_TRUE(fs::WriteFileAtomic(docs_ + "/" + path, data));
    }
    ReadTree(docs_, "", started_);
  }
  void TearDown() override {
    hl::Reset();
    Shutdown();
    FrameTest::TearDown();
  }

  // A fresh ui with window 100 as the main window, the files as the program left them at start,
  // nothing said yet; then the script.
  void Begin(const std::string& script) {
    hl::Reset();
    fs::WriteFileAtomic(log_, "");
    hl::SetLogFile(log_);
    ui::WindowSpec main;
    main.id = id::kMainWindow;
    ASSERT_TRUE(ui::OpenWindow(main));
    ASSERT_TRUE(ui::CreateMenuBar(id::kMenuBar, id::kMainWindow));
    ui::MenuTitle("Commands");
    for (const MenuCommand& c : MainWindowCommands()) ui::MenuItem(c.id, "command");
    Tree now;
    ReadTree(docs_, "", now);
    for (const auto& [path, data] : now)
      if (!started_.count(path)) fs::DeleteFile(docs_ + "/" + path);
    for (const auto& [path, data] : started_) {
      if (fs::IsFolder(docs_ + "/" + path)) fs::DeleteTree(docs_ + "/" + path);
      if (now.count(path) && now[path] == data) continue;
      fs::WriteFileAtomic(docs_ + "/" + path, data);
    }
    platform::synth::ClearRecording();
    std::string error;
    ASSERT_TRUE(hl::LoadScriptText(lang::ReplaceAll(script, "@docs@", docs_), &error)) << error;
  }
  void RunEditor() {
    RunMenuCommand(GetParam().command);
    EXPECT_EQ(hl::PendingSteps(), 0u) << "the editor ended before its steps did";
    EXPECT_FALSE(Logged("\"action\":\"ignored\"")) << "a step found nothing to act on";
    EXPECT_FALSE(Logged("\"action\":\"ended\"")) << "closed for want of steps";
    EXPECT_EQ(OpenWindows(), std::vector<int>{id::kMainWindow}) << "a window was left open";
  }
  Outcome Result() const {
    Outcome o;
    o.log = fs::ReadFile(log_).value_or("");
    o.spoken = platform::synth::SpokenTexts();
    for (const auto& b : hl::Boxes()) o.boxes.push_back(b.kind + "|" + b.title + "|" + b.text);
    ReadTree(docs_, "", o.files);
    return o;
  }
  bool Logged(const std::string& part) const {
    return fs::ReadFile(log_).value_or("").find(part) != std::string::npos;
  }
  // The windows opened and not closed, from the ui log.
  std::vector<int> OpenWindows() const {
    std::vector<int> open;
    const std::string log = fs::ReadFile(log_).value_or("");
    for (std::string_view line : lang::SplitLines(log)) {
      if (line.find("\"what\":\"window\"") == std::string_view::npos) continue;
      const std::size_t at = line.find("\"window\":");
      if (at == std::string_view::npos) continue;
      const int window = std::atoi(std::string(line.substr(at + 9)).c_str());
      if (line.find("\"action\":\"open\"") != std::string_view::npos) open.push_back(window);
      if (line.find("\"action\":\"close\"") != std::string_view::npos) std::erase(open, window);
    }
    return open;
  }

  Tree started_;
};

// ---- settings.xml that cannot be read: the error box, no window, nothing written ----

class UnreadableSettings : public EditorContract {};

TEST_P(UnreadableSettings, ShowTheErrorAndOpenNothing) {
  Begin("");
  fs::DeleteFile(docs_ + "/settings.xml");
  fs::CreateFolder(docs_ + "/settings.xml");
  Tree before;
  ReadTree(docs_, "", before);
  RunEditor();
  ASSERT_EQ(hl::Boxes().size(), 1u);
  EXPECT_EQ(hl::Boxes()[0].title, lang::Text("LangError"));
  EXPECT_EQ(hl::Boxes()[0].text, vdj::text::LineBreaks(lang::Text(GetParam().unreadable)));
  EXPECT_FALSE(Logged("\"window\":" + std::to_string(GetParam().window) + ",")) << "its window opened";
  EXPECT_EQ(Result().files, before);
}

std::vector<EditorRow> Rows(bool (*keep)(const EditorRow&)) {
  std::vector<EditorRow> rows;
  for (const EditorRow& r : kEditors)
    if (keep(r)) rows.push_back(r);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Editors, UnreadableSettings,
                         ::testing::ValuesIn(Rows([](const EditorRow& r) { return !r.unreadable.empty(); })),
                         RowName);

// ---- settings.xml of the wrong kind or size: what was wrong, shown and spoken, no window ----

class RefusedSettings : public EditorContract {};

TEST_P(RefusedSettings, SayWhatWasWrongAndOpenNothing) {
  const std::string settings = docs_ + "/settings.xml";
  struct Case {
    const char* name;
    bool pipe;  // else far too large
    const char* key;
  } cases[] = {{"pipe", true, "LangFileNotRegular"}, {"over-size", false, "LangFileTooLarge"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin("");
    fs::DeleteFile(settings);
    if (c.pipe) {
      ASSERT_EQ(mkfifo(settings.c_str(), 0644), 0);
    } else {
      ASSERT_TRUE(fs::WriteFileAtomic(settings, "<settings/>"));
      ASSERT_EQ(truncate(settings.c_str(), static_cast<off_t>(vdj::kMaxSettingsBytes) + 1), 0);
    }
    alarm(60);  // the old reader waited for ever on the pipe
    RunEditor();
    alarm(0);
    const std::string message = lang::ReplaceAll(lang::Text(c.key), "@@", settings);
    ASSERT_EQ(hl::Boxes().size(), 1u);
    EXPECT_EQ(hl::Boxes()[0].text, message);
    EXPECT_TRUE(Spoken(message));
    EXPECT_FALSE(Logged("\"window\":" + std::to_string(GetParam().window) + ",")) << "its window opened";
  }
  fs::DeleteFile(settings);
}

INSTANTIATE_TEST_SUITE_P(Editors, RefusedSettings,
                         ::testing::ValuesIn(Rows([](const EditorRow& r) { return !r.unreadable.empty(); })),
                         RowName);

// ---- the main window's close request inside the innermost picker ----

class MainWindowClose : public EditorContract {};

TEST_P(MainWindowClose, InTheInnermostPickerClosesEveryWindowAndIsHandedBackOnce) {
  Begin(GetParam().picker + "\nclose 100");
  RunEditor();
  EXPECT_TRUE(Logged("\"window\":" + std::to_string(GetParam().innermost) + ","))
      << "the picker never opened";
  const ui::Event handed = ui::WaitEvent(0);
  EXPECT_EQ(handed.type, ui::EventType::Close);
  EXPECT_EQ(handed.window, id::kMainWindow);
  EXPECT_EQ(ui::WaitEvent(0).type, ui::EventType::Timeout) << "handed back more than once";
}

std::vector<EditorRow> Windows() {
  return Rows([](const EditorRow& r) { return r.window != 0; });
}

INSTANTIATE_TEST_SUITE_P(Editors, MainWindowClose, ::testing::ValuesIn(Windows()), RowName);

// ---- the main window's commands are not the editor's keys ----

class MainWindowCommandsIgnored : public EditorContract {};

TEST_P(MainWindowCommandsIgnored, ChangeNothingTheEditorDoes) {
  // A first run says the hints that are said once; the two compared runs then start alike.
  Begin(GetParam().select + "\n" + GetParam().leave);
  RunEditor();
  Begin(GetParam().select + "\n" + GetParam().leave);
  RunEditor();
  const Outcome without = Result();
  std::string commands;
  for (const MenuCommand& c : MainWindowCommands()) commands += "menu " + std::to_string(c.id) + "\n";
  Begin(GetParam().select + "\n" + commands + GetParam().leave);
  RunEditor();
  const Outcome with = Result();
  EXPECT_EQ(with.log, without.log);
  EXPECT_EQ(with.spoken, without.spoken);
  EXPECT_EQ(with.boxes, without.boxes);
  EXPECT_TRUE(with.files == without.files) << "the commands changed a file";
}

INSTANTIATE_TEST_SUITE_P(Editors, MainWindowCommandsIgnored, ::testing::ValuesIn(Windows()), RowName);

// ---- a write that fails is shown and spoken ----

class FailedWrite : public EditorContract {};

TEST_P(FailedWrite, IsShownAndSpoken) {
  const EditorRow& row = GetParam();
  Begin(row.save);
  // The file it writes can be read but not replaced (mode 0444), or, when there is none yet, not
  // created (a folder holds its name).
  const std::string target = docs_ + "/" + row.written;
  const std::optional<std::string> before = fs::ReadFile(target);
  if (before)
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  else
    ASSERT_TRUE(fs::CreateFolders(target));
  RunEditor();
  const std::string message = vdj::text::LineBreaks(
      lang::ReplaceAll(lang::Text(row.failure), "@@", lang::ReplaceAll(row.failure_value, "@docs@", docs_)));
  bool shown = false;
  for (const auto& b : hl::Boxes()) shown = shown || b.text == message;
  EXPECT_TRUE(shown) << message;
  EXPECT_TRUE(Spoken(message)) << message;
  if (before)
    EXPECT_EQ(fs::ReadFile(target), before);
  else
    EXPECT_TRUE(fs::IsFolder(target));
}

INSTANTIATE_TEST_SUITE_P(Editors, FailedWrite,
                         ::testing::ValuesIn(Rows([](const EditorRow& r) { return !r.save.empty(); })),
                         RowName);

}  // namespace
}  // namespace vc::app
