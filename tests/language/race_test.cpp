// A language change on the main thread while the MIDI thread reads texts and pairs.
#include <atomic>
#include <thread>

#include "fixture.h"

namespace vc::lang {
namespace {

using Race = LanguageTest;

TEST_F(Race, ReadersSeeOneWholeLanguage) {
  WriteLanguage("xx",
                "LangOn = \"an\"\nLangOff = \"aus\"\n[AccessKeys]\nKBHescape = \"Sprache unterbrechen.\"\n");
  const size_t pairs = LanguageKeys().AccessKeysKeyTable.size();
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0}, reads{0};
  std::thread reader([&] {
    while (!done.load()) {
      // Holds one language for the whole round; on and off are read from it, so they belong
      // together while the main thread applies another.
      auto language = Current();
      const std::string& on = language->Text("LangOn");
      const std::string& off = language->Text("LangOff");
      // Entry 4 is the KBHescape pair, the one that the xx file replaces.
      bool english = on == "on" && off == "off" &&
                     language->AccessKeysLangList[4].text == "Interrupt current speech output.";
      bool other =
          on == "an" && off == "aus" && language->AccessKeysLangList[4].text == "Sprache unterbrechen.";
      if ((!english && !other) || language->AccessKeysLangList.size() != pairs) ++mixed;
      // This call may already see a newer language than the one held above, so only an empty text
      // counts as wrong here.
      if (Text("LangOn").empty()) ++mixed;
      ++reads;
    }
  });
  // Even rounds apply xx and odd ones English, ending on English. The wait that follows ensures at
  // least 100 reads before the reader is stopped.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(ApplyLanguage(i % 2 ? "en" : "xx"));
  while (reads.load() < 100) std::this_thread::yield();
  done = true;
  reader.join();
  EXPECT_EQ(mixed.load(), 0);
}

}  // namespace
}  // namespace vc::lang
