// The MIDI thread reads settings.xml (the keyboard map name at VirtualDJ's connect) while the main
// thread rewrites it: the reader must only ever see whole files.
#include <atomic>
#include <thread>

#include "platform/fs.h"
#include "support.h"
#include "vdj/edits.h"
#include "vdj/settings.h"

namespace vc::vdj {
namespace {

class SettingsThreads : public testing::VdjTest {};

TEST_F(SettingsThreads, ReaderSeesOnlyWholeFilesWhileEditsWrite) {
  std::string file =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<settings>\r\n\t<controllers>\r\n"
      "\t\t<createMidiLog>no</createMidiLog>\r\n\t\t<controllersCustomization>\r\n"
      "\t\t\t<controller name=\"KEYBOARD\" mapper=\"KEYBOARD - AccessKeys\" />\r\n"
      "\t\t</controllersCustomization>\r\n\t</controllers>\r\n\t<options>\r\n";
  // The 2000 options make the file long, so that reading and writing take long enough to overlap.
  for (int i = 0; i < 2000; ++i)
    file += "\t\t<option" + std::to_string(i) + ">yes</option" + std::to_string(i) + ">\r\n";
  file += "\t</options>\r\n</settings>\r\n";
  testing::WriteAll(settings_path(), file);

  std::atomic<bool> done{false};
  std::atomic<int> bad_names{0}, partial_files{0}, reads{0};
  std::thread midi([&] {
    while (!done.load()) {
      // The name expected is the mapper attribute without its "KEYBOARD - " prefix.
      if (GetKeyboardMapName() != "AccessKeys") ++bad_names;
      auto raw = platform::fs::ReadFile(settings_path());
      // The last tag and its line end show that the file was read to its end. A read that fails
      // counts as partial too, so the file may not be missing for a moment.
      if (!raw || !raw->ends_with("</settings>\r\n")) ++partial_files;
      ++reads;
    }
  });
  // At least 100 edits, and more until the reader has made 20 rounds; a thread that starts late
  // still meets writes.
  for (int i = 0; i < 100 || reads.load() < 20; ++i)
    ChangeVDJSettings(i % 2 ? "createMidiLogON" : "createMidiLogOFF");
  // The loop may stop after either value, so a last edit settles the one checked below.
  ChangeVDJSettings("createMidiLogOFF");
  done = true;
  midi.join();
  EXPECT_EQ(bad_names.load(), 0);
  EXPECT_EQ(partial_files.load(), 0);
  EXPECT_EQ(GetValueFromTags(settings(), "createMidiLog"), "no");
}

}  // namespace
}  // namespace vc::vdj
