/*
 * Builds the surroundings that the tests of keyboard maps and pad pages share. Set-up runs from
 * the base folder to the language, the command table, the quick-select slots and a settings file;
 * tear-down clears the globals, so the slots, which are appended on loading, do not pile up from
 * test to test.
 */
#include "support.h"

#include "base/embedded.h"
#include "core/globals.h"
#include "language/language.h"
#include "link/commands.h"
#include "pads/quick_select.h"
#include "platform/fs.h"
#include "sampler/quick_select.h"

namespace vc::vdjfiles::testing {

std::string SmallCommandTable() {
  std::string table;
  // The decks repeat from 1 to 4: row 5 has the number 10 and asks for deck 2.
  for (int i = 0; i < 11; ++i)
    table += "@Value" + std::to_string(i) + "@\t\t\tValue @@\t\t" + std::to_string(5 + i) +
             "\tget_text &quot;`deck " + std::to_string(i % 4 + 1) + " get_bpm`&quot;\t\t\n";
  table +=
      "@DeckOneLoop@\t\t\t@@\t\t40\tdeck 1 loop ? get_text &quot; %%LoopingDeckOne%%&quot; : "
      "get_text &quot;%%DeckOneLoopOff%%&quot;\t\t\n";
  return table + "***end***\n";
}

std::string SettingsWithSkin(const std::string& skin) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n <skin>" + skin +
         "</skin>\r\n <controllersCustomization />\r\n "
         "<padsPagesHidden></padsPagesHidden>\r\n</settings>\r\n";
}

void VdjFilesTest::SetUp() {
  VdjTest::SetUp();
  lang::ApplyLanguage("en");
  ASSERT_TRUE(link::SetupCommandDataFrom(SmallCommandTable()));
  pads::LoadQuickSelectPadPageDefaults();
  sampler::LoadQuickSelectSamplerBankDefaults();
  WriteAll(settings_path(), SettingsWithSkin("Default:Default"));
}

void VdjFilesTest::TearDown() {
  core::ResetGlobals();
  VdjTest::TearDown();
}

std::string Shipped(const std::string& path) {
  auto data = core::EmbeddedFile("vdjfiles/" + path);
  // An unknown path gives an empty string and no error, so callers have to check for it
  // themselves.
  return data ? std::string(*data) : std::string();
}

}  // namespace vc::vdjfiles::testing
