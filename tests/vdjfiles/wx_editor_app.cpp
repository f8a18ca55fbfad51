// The controller mapping editor over the wx backend, for the accessibility check
// (wx_editor_check.py): a temporary VirtualDJ folder with one controller mapper, a main window,
// then the chooser (its first row selected) and the editor. Reports each stage on standard output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "language/language.h"
#include "platform/fs.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"
#include "vdjfiles/vdjfiles.h"

namespace ui = vc::ui;
namespace fs = vc::platform::fs;

int main(int argc, char** argv) {
  char folder[] = "/tmp/vc-editor-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  const std::string docs = folder;
  const std::string mapper =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mapper device=\"MyDeck\" version=\"850\">\r\n"
      "\t<map value=\"PLAY\" action=\"play_pause\" />\r\n\t<map value=\"CUE\" action=\"cue_button\" "
      "/>\r\n</mapper>\r\n";
  if (!fs::CreateFolder(docs + "/Mappers") || !fs::WriteFileAtomic(docs + "/Mappers/Deck.xml", mapper))
    return 1;
  vc::vdj::state().VDJDocsPath = docs;
  vc::lang::ApplyLanguage("en");

  ui::InstallSignalHandlers();
  if (!ui::Start(argc, argv)) {
    std::puts("FAILED start");
    return 1;
  }
  ui::LoadFont(1, "Ariel", 18);
  ui::WindowSpec w;
  w.id = 100;
  w.title = "Vocentra Editor Check";
  ui::OpenWindow(w);
  ui::DeliverSignalsAsCloseOf(100);
  // Runs at the chooser's first wait, once its list is filled.
  ui::post([] {
    ui::SetGadgetState(524, 0);
    std::puts("CHOOSER OPEN");
    std::fflush(stdout);
  });
  vc::vdjfiles::EditControllerMap();
  auto after = fs::ReadFile(docs + "/Mappers/Deck.xml");
  std::puts(after && *after == mapper ? "EDITOR CLOSED, FILE UNCHANGED" : "EDITOR CLOSED, FILE CHANGED");
  std::fflush(stdout);
  ui::CloseWindow(100);
  ui::Stop();
  fs::DeleteTree(docs);
  return 0;
}
