// The one table of language keys that the code, the export and these tests read.
#include <set>

#include "base/embedded.h"
#include "fixture.h"

namespace vc::lang {
namespace {

TEST(KeyTable, ShippedTableIsWhole) {
  auto data = core::EmbeddedFile("language/english.lang");
  ASSERT_TRUE(data);
  std::vector<std::string> problems;
  KeyTable table = ParseKeyTable(*data, &problems);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  // with the two texts of the update check, the eight of the controller and keymap editors, the
  // ten of the broadcast window, the three of the audio editor, the five of the pad page editors and
  // the two of the options editor, the twenty of the sampler and the seven of the start-up and
  // save reports, the eight that keep users' files (controller import, quick selection, sampler
  // editor, packs), the four of files refused for their kind, size or link and of files not
  // renewed, the two of a missing VirtualDJ, the nine that tell what a menu item did and the three
  // refusals of a shared file over the size limit
  EXPECT_EQ(table.texts.size(), 479u);
  EXPECT_EQ(table.AccessKeysKeyTable.size(), 432u);  // with the help texts of tempo matching on CTRL+T
  EXPECT_EQ(table.DeviceMapperKeyTable.size(), 60u);
  std::vector<std::string> names;
  for (const auto& s : table.sections) names.push_back(s.name);
  const std::vector<std::string> expected = {
      "Browser",         "Gui",        "GuiMenu",       "VDJ Options",      "CustomKeyMaps",
      "Controllers",     "Broadcast",  "SamplerEditor", "AudioConfig",      "PadEditor",
      "BrowserCommands", "PadManager", "MessageBoxes",  "Formating",        "Control Positions",
      "Speech Commands", "Midi",       "AutoAnnounce",  "VDJStartupChecks", "VDJOptionsWindow",
      "VDJOCRStrings",   "About",      "AccessKeys",    "LangDeviceMapper"};
  EXPECT_EQ(names, expected);
  std::set<std::string> keys;
  for (const auto* list : {&table.texts, &table.AccessKeysKeyTable, &table.DeviceMapperKeyTable})
    for (const KeyEntry& e : *list) {
      EXPECT_FALSE(e.english.empty()) << e.key;
      EXPECT_TRUE(keys.insert(e.key).second) << "repeated: " << e.key;
    }
  for (const KeyEntry& e : table.texts) EXPECT_TRUE(e.key.starts_with("Lang")) << e.key;
}

TEST(KeyTable, TellingEnglishTexts) {
  const std::pair<const char*, const char*> telling[] = {
      {"LangError", "Error"},
      {"LangGenre", "Genre is "},
      {"LangRemoved", "removed"},
      {"LangYouNeedAtLeastOneItem", "You Need at least 1 iiem in the List."},
      {"LangVDJAlreadyRunning",
       "It looks like VirtualDJ is already running. Please run this programe before starting VirtualDJ."},
      {"LangInformation3", "The Current Keyboard layout being used is @@ Keyboard Layout."},
      {"LangControllerRemoveHelpMode", "Remove the Kestrovan Help Mode from this controllers controls?"},
  };
  for (const auto& [key, english] : telling) EXPECT_EQ(Text(key), english) << key;
  EXPECT_EQ(Text("LangVDJNotStarting"),
            "It looks like Virtual DJ is not starting using this method.\r\n Looks Like you will have "
            "to start VDJ manually from the Applications folder.");
  const auto& keys = LanguageKeys();
  auto pair_text = [&](const std::vector<KeyEntry>& list, std::string_view key) {
    for (const auto& e : list)
      if (e.key == key) return e.english;
    return std::string("(missing)");
  };
  EXPECT_EQ(pair_text(keys.AccessKeysKeyTable, "KBHp_2"), "Selected deck is empty.");
  EXPECT_EQ(pair_text(keys.AccessKeysKeyTable, "MoveBeatGridMinusSlighty"), "Move Beat Grid Back Slightly");
  EXPECT_EQ(pair_text(keys.AccessKeysKeyTable, "MoveBeatGridPlusSlighty"), "Move Beat Grid Forward Slightly");
  EXPECT_EQ(pair_text(keys.DeviceMapperKeyTable, "DevDeckOneSelectedPaused"), "Deck 1 selected, and paused,");
}

TEST(KeyTable, ProblemsOfATableAreFound) {
  std::vector<std::string> problems;
  KeyTable table = ParseKeyTable(
      "[A]\nLangX = \"x\"\nLangY = \"\"\nnot an entry\n[B]\nLangX = \"x\"\nLangX = \"other\"\n"
      "[AccessKeys]\nKBHa = \"a\"\nKBHa = \"a\"\n",
      &problems);
  EXPECT_EQ(table.texts.size(), 2u);
  EXPECT_EQ(table.sections[1].keys.size(), 2u);  // the repeat still stands in its section
  EXPECT_EQ(problems, (std::vector<std::string>{"empty text: LangY", "not an entry: not an entry",
                                                "repeated with another text: LangX", "repeated pair: KBHa"}));
}

}  // namespace
}  // namespace vc::lang
