// The translators' files: the export of the language in force, the import of a test language and
// the tidying of the Languages folder at start-up.
#include <set>

#include "core/globals.h"
#include "fixture.h"
#include "language/language_io.h"
#include "language/text.h"
#include "link/commands.h"
#include "platform/fs.h"
#include "ui/headless/headless.h"

namespace vc::lang {
namespace {

namespace fs = platform::fs;

// Adds the command sentences, which the export writes as its last section, and helpers that reach
// the files in the Documents and Languages folders.
class LanguageFiles : public LanguageTest {
 protected:
  void SetUp() override {
    LanguageTest::SetUp();
    ASSERT_TRUE(link::SetupCommandData());
    link::ApplyCommandLanguage("en");
  }
  void TearDown() override {
    // Tests set this shared id to "xx" or "../x", and the export takes its file name from it, so
    // it goes back to English before the next test.
    core::G().LanguageID.Set("en");
    LanguageTest::TearDown();
  }
  std::string Documents() const { return folder_ + "Documents/"; }
  // A file that cannot be read gives "", so an export that was never written fails the comparisons
  // rather than stopping the test.
  std::string ExportOf(const std::string& id) const {
    return fs::ReadFile(Documents() + "VDJ Language File (" + id + ").txt").value_or("");
  }
  std::string TestLang() const { return folder_ + "Languages/test.lang"; }
  // The underscore is needed because a member function cannot bear the name of its class. An empty
  // set may mean an empty folder or one that cannot be listed, so tests that care also ask
  // IsFolder.
  std::set<std::string> LanguageFiles_() const {
    std::set<std::string> names;
    if (auto entries = fs::ListFolder(folder_ + "Languages"))
      for (const auto& e : *entries) names.insert(e.name);
    return names;
  }
  // Imports a file of that text through the chooser; 1 when it was installed.
  int ImportText(const std::string& text) {
    // The answer must be queued first, because the chooser opens and is answered inside the import
    // call.
    ui::headless::QueuePathAnswer(WriteFile("chosen.txt", text));
    // The second argument says that the call comes from the menu. It opens the chooser in the test
    // mode; outside it the same call only tidies the folder, as the start-up test shows.
    return ImportLanguageFile(1, 1);
  }
};

// The entries of one section of a file in the export's form, in file order.
std::vector<std::pair<std::string, std::string>> SectionOf(const std::string& file, std::string_view name) {
  std::vector<std::pair<std::string, std::string>> entries;
  bool inside = false;
  for (std::string_view line : SplitLines(file)) {
    if (line.starts_with("[")) {
      // Each header decides anew, so lines before the first header are skipped and a section that
      // stands twice gives the entries of both. The comparison respects letter case.
      inside = line == "[" + std::string(name) + "]";
      continue;
    }
    std::string_view key, value;
    if (inside && SplitEntry(line, &key, &value)) entries.emplace_back(key, value);
  }
  return entries;
}

TEST_F(LanguageFiles, EnglishExportHasEveryTextInItsSection) {
  EXPECT_EQ(ExportLanguageFile(), 0);
  std::string file = ExportOf("en");
  ASSERT_TRUE(file.starts_with(std::string(kBom) +
                               "\n; Language File Version: 2206212\n; Language ID: \"en\"\n; \n; Notes.\n"));
  EXPECT_TRUE(
      file.ends_with("\n; \n; Congratulations!. It Looks Like You're done.\n"
                     "; Thank you, for your hard work and help.\n; \n"));
  // The export has LF line ends only, although the texts in memory break lines with CR LF.
  EXPECT_EQ(file.find('\r'), std::string::npos);

  // Sections in order; the only empty lines are the first and those before the headers from Gui on.
  std::vector<std::string> headers;
  auto lines = SplitLines(file);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with("[")) {
      headers.emplace_back(lines[i].substr(1, lines[i].size() - 2));
      // The header is already counted here, so the size is 1 at the first one, which must have no
      // empty line above it. The file starts with a line holding only the byte order mark, so i is
      // at least 1 at a header.
      EXPECT_EQ(lines[i - 1].empty(), headers.size() > 1) << lines[i];
    } else if (lines[i].empty() || lines[i] == kBom) {
      EXPECT_TRUE(i == 0 || lines[i + 1].starts_with("[")) << "empty line " << i;
    }
  }
  std::vector<std::string> expected;
  for (const auto& s : LanguageKeys().sections) expected.push_back(s.name);
  // The command sentences are not part of the key table; their section comes after all of its
  // sections.
  expected.push_back("LangVDJData");
  EXPECT_EQ(headers, expected);

  // Every fixed key with its English text, "^" where the text breaks lines.
  const KeyTable& keys = LanguageKeys();
  for (const KeySection& section : keys.sections) {
    auto entries = SectionOf(file, section.name);
    // This has to stop the test on a mismatch, since the loop below uses the index of one list in
    // the other.
    ASSERT_EQ(entries.size(), section.keys.size()) << section.name;
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].first, section.keys[i]);
  }
  for (const KeyEntry& e : keys.texts) {
    // The line feeds on both sides pin the whole line, so a key that is the tail of a longer one
    // cannot match.
    EXPECT_NE(file.find("\n" + e.key + " = \"" + e.english + "\"\n"), std::string::npos) << e.key;
  }
  EXPECT_NE(
      file.find(
          "\nLangVDJNotStarting = \"It looks like Virtual DJ is not starting using this method.^ Looks"),
      std::string::npos);
  // LangRemoved stands in two sections, last in PadEditor and twelfth in Formating, so a key
  // cannot be taken as belonging to one section only.
  EXPECT_EQ(SectionOf(file, "PadEditor").back(),
            (std::pair<std::string, std::string>{"LangRemoved", "removed"}));
  EXPECT_EQ(SectionOf(file, "Formating")[11].first, "LangRemoved");

  auto templates = SectionOf(file, "LangVDJData");
  // Stops the test when the section is empty, as front() and back() need at least one entry.
  ASSERT_EQ(templates.size(), 125u);
  EXPECT_EQ(templates.front(), (std::pair<std::string, std::string>{"@SelectedDeck@", "Selected Deck @@"}));
  EXPECT_EQ(templates.back().first, "@PitchRange@");

  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], (std::pair<std::string, std::string>{
                            "Language File Saved.", "The Language file has been saved to " + Documents() +
                                                        "VDJ Language File (en).txt"}));
}

TEST_F(LanguageFiles, ExportOfATranslationReplacesItsOwnFileOnly) {
  // One entry for each kind of text a language carries: a plain text, one of each pair list and a
  // command sentence, three of them with a "^" that has to survive loading and export.
  WriteLanguage("xx",
                "[Browser]\r\nLangTracks = \"Titel\"\r\n[AccessKeys]\r\nKBHescape = \"Still^jetzt\"\r\n"
                "[LangDeviceMapper]\r\nDevMinutes = \"Minu^ten\"\r\n[LangVDJData]\r\n"
                "@SelectedDeck@ = \"Deck @@^gewählt\"\r\n");
  ExportLanguageFile();
  const std::string english = ExportOf("en");
  // An earlier export full of "x" stands under the same name. Any part of it left after the new
  // export would show as "xxxx", which the new text does not hold.
  fs::WriteFileAtomic(Documents() + "VDJ Language File (xx).txt", std::string(200000, 'x'));

  // Three separate settings make up the language here: the texts and pair lists, the command
  // sentences, and the id that names the file and stands in its second comment line.
  ASSERT_TRUE(ApplyLanguage("xx"));
  ASSERT_TRUE(link::ApplyCommandLanguage("xx"));
  core::G().LanguageID.Set("xx");
  ExportLanguageFile();
  std::string file = ExportOf("xx");
  EXPECT_TRUE(
      file.starts_with(std::string(kBom) + "\n; Language File Version: 2206212\n; Language ID: \"xx\"\n"));
  EXPECT_EQ(file.find("xxxx"), std::string::npos);
  EXPECT_NE(file.find("\nLangTracks = \"Titel\"\n"), std::string::npos);
  EXPECT_NE(file.find("\nKBHescape = \"Still^jetzt\"\n"), std::string::npos);
  EXPECT_NE(file.find("\nDevMinutes = \"Minu^ten\"\n"), std::string::npos);
  EXPECT_NE(file.find("\n@SelectedDeck@ = \"Deck @@^gewählt\"\n"), std::string::npos);
  // The English file must be the same to the byte after the export of "xx".
  EXPECT_EQ(ExportOf("en"), english);
}

TEST_F(LanguageFiles, CommandSentencesOfThreeCharactersOrMoreAndOneLineAKey) {
  // "abc" has three characters and is exported; "ab", the empty sentence and the single letters
  // are not. @Twice@ and @twice@ count as one key: the first gives the spelling and the place, the
  // second the sentence.
  ASSERT_TRUE(link::SetupCommandDataFrom(
      "@Long@\t\t\tabc\n@Short@\t\t\tab\n@Empty@\t\t\t\n@Twice@\t\t\tfirst @@\n"
      "@twice@\t\t\tsecond @@\n@A@\t\t\ta\n@B@\t\t\tb\n@C@\t\t\tc\n@D@\t\t\td\n@E@\t\t\te\n@F@\t\t\tf\n"));
  ExportLanguageFile();
  EXPECT_EQ(SectionOf(ExportOf("en"), "LangVDJData"),
            (std::vector<std::pair<std::string, std::string>>{{"@Long@", "abc"}, {"@Twice@", "second @@"}}));
}

TEST_F(LanguageFiles, ExportThatCannotBeWrittenSaysSo) {
  FrameLinks links;
  links.error_log_path = folder_ + "Vocentra Errors.log";
  links.program_folder = folder_;
  links.documents_folder = folder_ + "missing";
  SetFrameLinks(links);
  ExportLanguageFile();
  // A failed export must not create the missing folder.
  EXPECT_FALSE(fs::Exists(folder_ + "missing"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].first, "Error");
  EXPECT_EQ(Boxes()[0].second,
            "The Language file could not be saved to " + folder_ + "missing/VDJ Language File (en).txt");
  // A language id never takes the export out of the Documents folder.
  Links();
  // The slash would split the file name into a folder "VDJ Language File (.." and a file "x).txt";
  // the export has to end in the error box instead.
  core::G().LanguageID.Set("../x");
  ExportLanguageFile();
  EXPECT_FALSE(fs::Exists(folder_ + "VDJ Language File (../x).txt"));
  EXPECT_EQ(Boxes().back().first, "Error");
}

// A file of an earlier version: every old header takes its present form, each time it stands;
// present names, another letter case and unknown sections stay as they are.
TEST_F(LanguageFiles, OldSectionNamesTakeTheirPresentForm) {
  // The old headers are damaged in different ways: a full one right after the byte order mark, one
  // without its opening bracket, and one with a quote before the closing bracket, which stands
  // twice. The lower-case "midi\"]" must not be taken for it.
  const std::string old_file =
      "\xEF\xBB\xBF[Programe display strings]\r\nLangA = a\r\n"
      "Menu Items]\r\nLangB = b\r\n"
      "Midi\"]\r\nLangC = c\r\n"
      "[Gui]\r\n"
      "midi\"]\r\n"
      "[Unknown]\r\nLangD = d\r\n"
      "Midi\"]\r\nLangE = e\r\n";
  EXPECT_EQ(RenameOldSections(old_file),
            "\xEF\xBB\xBF[Gui]\r\nLangA = a\r\n"
            "[GuiMenu]\r\nLangB = b\r\n"
            "[Midi]\r\nLangC = c\r\n"
            "[Gui]\r\n"
            "midi\"]\r\n"
            "[Unknown]\r\nLangD = d\r\n"
            "[Midi]\r\nLangE = e\r\n");
  EXPECT_EQ(RenameOldSections("[Formating]\r\n"), "[Formating]\r\n");  // already present: once only
}

TEST_F(LanguageFiles, ImportInstallsTheFileAsTestLanguage) {
  TestMode(true);
  // The import has to create the Languages folder itself.
  ASSERT_TRUE(fs::DeleteTree(folder_ + "Languages"));
  // Line ends are mixed and the last line has none. The installed file must have CR LF after every
  // line and one more LF at its end, with the old section name already replaced.
  std::string file = std::string(kBom) +
                     "; Language ID: \"xx\"\n[Programe display strings]\nLangRate = \"Tempo\"\n"
                     "LangOn=\"an\"\n[AccessKeys]\r\nKBHescape = \"Still\"";
  EXPECT_EQ(ImportText(file), 1);
  EXPECT_EQ(fs::ReadFile(TestLang()).value_or(""),
            std::string(kBom) +
                "; Language ID: \"xx\"\r\n[Gui]\r\nLangRate = \"Tempo\"\r\nLangOn=\"an\"\r\n"
                "[AccessKeys]\r\nKBHescape = \"Still\"\r\n\n");
  // The chooser is the only box: a successful import shows no message.
  ASSERT_EQ(ui::headless::Boxes().size(), 1u);
  const auto& chooser = ui::headless::Boxes()[0];
  EXPECT_EQ(chooser.kind, "file");
  EXPECT_EQ(chooser.title, "Please choose language file to import");
  EXPECT_EQ(chooser.preset, folder_ + "Documents");
  EXPECT_EQ(ErrorLog(), "");
  // The language in force is not changed; the test language loads under its id.
  EXPECT_EQ(Text("LangRate"), "Rate");
  EXPECT_TRUE(ApplyLanguage("test"));
  EXPECT_EQ(Text("LangRate"), "Tempo");
  EXPECT_EQ(Text("LangOn"), "on");  // the line check does not see "=" without blanks
}

TEST_F(LanguageFiles, ImportRefusalsLeaveAnEarlierTestLanguage) {
  TestMode(true);
  // The text is a marker: each refused import must leave it as it is.
  WriteLanguage("test", "earlier");
  struct Case {
    const char* name;
    std::string chosen;  // "" cancels the chooser, "missing" names no file
    std::vector<std::pair<std::string, std::string>> boxes;  // after the chooser
    // The whole error log expected after the case; "" means that nothing was logged.
    std::string log;
  };
  const std::string errors_box =
      "Cannot Create test Language File. Or Language File Contains Errors.\"Find the error log at " +
      folder_ + "Vocentra Errors.log";
  const std::string read_box =
      "There were errors importing the Language File \r\nPlease find the log file at " + folder_ +
      "Vocentra Errors.log";
  // Two checks work side by side: the file needs a known section header in its exact letter case,
  // and each line must pass the line check. A file that fails both gets the header message and
  // still has its line logged. In the renamed case the line has two quotes as chosen, which would
  // pass, but only one after "Control Positions\"]" becomes "[Control Positions]", so renaming
  // comes before the line check.
  const Case cases[] = {
      {"cancelled", "", {}, ""},
      {"missing", "missing", {{"Error", "Cannot open language file."}}, ""},
      {"lower-case header",
       "[accesskeys]\nLangOn = \"an\"\n",
       {{"Error", "This does not appear to be a language file."}},
       ""},
      {"refused line",
       "[AccessKeys]\nLangOn = \"an\"\nLangOff = \"aus\"\"\n",
       {{"error Importing Language File", errors_box}, {"Language File Read Error", read_box}},
       "** Language File Import Errors **\r\nError in Language File. Line: LangOff = "
       "\"aus\"\"\r\n\r\n\r\n\n"},
      {"a line refused once its old section name is renamed",
       "[AccessKeys]\nLangOn = \"an\"\nControl Positions\"] = \"x\n",
       {{"error Importing Language File", errors_box}, {"Language File Read Error", read_box}},
       "** Language File Import Errors **\r\nError in Language File. Line: [Control Positions] = "
       "\"x\r\n\r\n\r\n\n"},
      {"refused line and no header",
       "LangOff = aus\n",
       {{"Error", "This does not appear to be a language file."}, {"Language File Read Error", read_box}},
       "** Language File Import Errors **\r\nError in Language File. Line: LangOff = aus\r\n\r\n\r\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::headless::Reset();
    // Each case compares the whole log, so entries of the case before must be gone.
    fs::DeleteFile(folder_ + "Vocentra Errors.log");
    if (c.chosen.empty()) {
      ui::headless::QueueAnswer(ui::Answer::Cancel);
    } else {
      ui::headless::QueuePathAnswer(c.chosen == "missing" ? folder_ + "none.txt"
                                                          : WriteFile("chosen.txt", c.chosen));
    }
    EXPECT_EQ(ImportLanguageFile(1, 1), 0);
    EXPECT_EQ(fs::ReadFile(TestLang()).value_or(""), "earlier");
    auto boxes = Boxes();
    // The first box is the chooser, which the cases do not list. Erasing from an empty list would
    // be undefined, hence the stop.
    ASSERT_FALSE(boxes.empty());
    boxes.erase(boxes.begin());
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(ErrorLog(), c.log);
  }
}

TEST_F(LanguageFiles, ImportWithoutRoomForTheFolder) {
  TestMode(true);
  ASSERT_TRUE(fs::DeleteTree(folder_ + "Languages"));
  // A plain file under the folder's name keeps the folder from being created, so the import fails
  // although the chosen text is valid.
  WriteFile("Languages", "a file where the folder belongs");
  EXPECT_EQ(ImportText("[AccessKeys]\nKBHescape = \"Still\"\n"), 0);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].first, "error Importing Language File");
  // No line was refused, so the failure shows in a box but leaves no log.
  EXPECT_EQ(ErrorLog(), "");
}

TEST_F(LanguageFiles, StartUpTidiesOnlyTheTestLanguageAndTheBuiltInOnes) {
  struct Case {
    const char* name;
    bool test_mode;
    int from_menu;
    std::vector<std::pair<std::string, std::string>> files;  // "" as name: no Languages folder
    std::set<std::string> left;
    bool folder_left;
  };
  // The cases fix these rules: es, de and bz go in either mode, while fr and a user's own file
  // stay. test.lang goes once the test mode is over, unless it is empty. The folder goes with
  // test.lang when that was its only file; with es.lang beside it the folder stays, even though it
  // ends up empty.
  const Case cases[] = {
      {"test mode over",
       false,
       0,
       {{"test.lang", "x"},
        {"fr.lang", "x"},
        {"mine.lang", "x"},
        {"es.lang", "x"},
        {"de.lang", "x"},
        {"bz.lang", "x"}},
       {"fr.lang", "mine.lang"},
       true},
      {"only the test language", false, 0, {{"test.lang", "x"}}, {}, false},
      {"test mode lasts",
       true,
       0,
       {{"test.lang", "x"}, {"fr.lang", "x"}, {"es.lang", "x"}, {"de.lang", "x"}, {"bz.lang", "x"}},
       {"test.lang", "fr.lang"},
       true},
      {"empty test language", false, 0, {{"test.lang", ""}, {"es.lang", "x"}}, {"test.lang"}, true},
      {"import key after the test mode", false, 1, {{"test.lang", "x"}, {"es.lang", "x"}}, {}, true},
      {"no folder", false, 0, {{"", ""}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::headless::Reset();
    fs::DeleteTree(folder_ + "Languages");
    for (const auto& [name, text] : c.files) {
      // With no name nothing is written, so the folder deleted above stays missing for this case.
      if (name.empty()) continue;
      fs::CreateFolder(folder_ + "Languages");
      // Cuts the five characters of ".lang", since WriteLanguage takes the id: "test.lang" becomes
      // "test".
      WriteLanguage(name.substr(0, name.size() - 5), text);
    }
    TestMode(c.test_mode);
    EXPECT_EQ(ImportLanguageFile(1, c.from_menu), 0);
    EXPECT_EQ(LanguageFiles_(), c.left);
    // Asked separately because the set of names is empty both for an empty folder and for none.
    EXPECT_EQ(fs::IsFolder(folder_ + "Languages"), c.folder_left);
    // This holds for the menu call too: outside the test mode no chooser opens.
    EXPECT_TRUE(ui::headless::Boxes().empty());
  }
}

}  // namespace
}  // namespace vc::lang
