/*
 * Checks that a language file replaces the command templates and that English returns when a
 * language is left or does not load. Each test starts from freshly built command data and a
 * temporary program folder that SetFrameLinks makes known; WriteLanguage puts files there before a
 * language is applied. The last test goes through lang::ApplyLanguage instead and looks at the
 * formatters, which take their words from the language in force.
 */
#include <gtest/gtest.h>

#include <string>

#include "../support/temp_dir.h"
#include "language/language.h"
#include "link/commands.h"
#include "link/formatters.h"
#include "platform/fs.h"

namespace vc::link {
namespace {

class CommandLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetupCommandData());
    ASSERT_TRUE(platform::fs::CreateFolder(folder / "Languages"));
    lang::FrameLinks links;
    links.program_folder = folder.path() + "/";
    links.error_log_path = folder / "errors.log";
    lang::SetFrameLinks(links);
  }
  void TearDown() override { lang::SetFrameLinks({}); }
  void WriteLanguage(const std::string& id, const std::string& text) {
    ASSERT_TRUE(platform::fs::WriteFileAtomic(folder / ("Languages/" + id + ".lang"), text));
  }
  static std::string TemplateOf(const char* name) { return CommandTemplate(FindCommandByName(name)); }
  static bool AllEnglish() {
    for (std::size_t i = 0; i < CommandCount(); ++i)
      if (CommandTemplate(i) != EnglishCommandTemplate(i)) return false;
    return true;
  }
  test::TempDir folder;
};

// Covers one case each: a plain template, a "^" for a line break, a value too short to be used,
// and a command name without at signs.
const char* kTestLanguage =
    "\xEF\xBB\xBF; Language File Version: 1\r\n"
    "[LangVDJData]\r\n"
    "@SelectedDeck@ = \"Plato seleccionado @@\"\r\n"
    "@TotalDecks@ = \"@@ platos.^Listo\"\r\n"
    "@DeckOneKey@ = \"x\"\r\n"
    "micmode = \"modo @@\"\r\n";

TEST_F(CommandLanguage, LoadedLanguageReplacesItsTemplatesAndEnglishComesBack) {
  WriteLanguage("xx", kTestLanguage);
  EXPECT_TRUE(ApplyCommandLanguage("xx"));
  EXPECT_EQ(TemplateOf("@SelectedDeck@"), "Plato seleccionado @@");
  EXPECT_EQ(TemplateOf("@TotalDecks@"), "@@ platos.\r\nListo");
  EXPECT_EQ(TemplateOf("micmode"), "modo @@");
  EXPECT_EQ(TemplateOf("@DeckOneKey@"), "Key is @@");        // a one-letter value gives the default
  EXPECT_EQ(TemplateOf("@DeckOneBpm@"), "Deck 1 BPM @@, ");  // missing: English
  EXPECT_TRUE(lang::LanguageText.empty());

  EXPECT_TRUE(ApplyCommandLanguage("en"));
  EXPECT_TRUE(AllEnglish());
  EXPECT_TRUE(lang::LanguageText.empty());
}

TEST_F(CommandLanguage, LanguagesThatDoNotLoadLeaveEnglish) {
  WriteLanguage("xx", kTestLanguage);
  WriteLanguage("tiny", "@SPN@ = \"ab\"\r\n");  // 15 characters: too short to count as loaded
  // The path "../Languages/xx" leads to a file that exists, yet it must be refused as an id.
  for (const char* id : {"missing", "ES", "EN", "../Languages/xx", "tiny"}) {
    // Puts xx in force first, so that a failed change must bring English back and not merely leave
    // it.
    ASSERT_TRUE(ApplyCommandLanguage("xx"));
    EXPECT_FALSE(ApplyCommandLanguage(id)) << id;
    EXPECT_TRUE(AllEnglish()) << id;
    EXPECT_TRUE(lang::LanguageText.empty()) << id;
  }
}

TEST_F(CommandLanguage, FormattersSpeakTheLanguageInForce) {
  // These keys land below [LangVDJData], the last section of the test text, and are still found: a
  // look-up goes by the key, not by the section.
  WriteLanguage("xx", std::string(kTestLanguage) +
                          "LangSeconds = \"segundos\"\r\nLangCenter = \"centro\"\r\n" +
                          "LangOn = \"encendido\"\r\n");
  ASSERT_TRUE(lang::ApplyLanguage("xx"));
  EXPECT_EQ(ReformatTime("0:45"), "45 segundos");
  EXPECT_EQ(ReformatLeftRight("0.5"), "centro");
  EXPECT_EQ(ReformatSwitch("on"), "encendido");
  EXPECT_EQ(ReformatMinusPlusCenter("1"), "highest setting");  // not translated: English
  ASSERT_TRUE(lang::ApplyLanguage("en"));
  EXPECT_EQ(ReformatTime("0:45"), "45 seconds");
}

}  // namespace
}  // namespace vc::link
