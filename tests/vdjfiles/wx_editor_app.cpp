// The controller mapping editor over the wx backend, for the accessibility check
// (wx_editor_check.py): a temporary VirtualDJ folder with one controller mapper, a main window,
// then the chooser (its first row selected) and the editor. Reports each stage on standard output.
#include <cstdlib>
#include <string>

#include "../support/temp_dir.h"
#include "../support/wx_app.h"
#include "language/language.h"
#include "platform/fs.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"
#include "vdjfiles/vdjfiles.h"

namespace ui = vc::ui;
namespace fs = vc::platform::fs;
using vc::test::Report;

int main(int argc, char** argv) {
  const std::string docs = vc::test::MakeTempFolder("vc-editor-");
  if (docs.empty()) return 1;
  const std::string mapper =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<mapper device=\"MyDeck\" version=\"850\">\r\n"
      "\t<map value=\"PLAY\" action=\"play_pause\" />\r\n\t<map value=\"CUE\" action=\"cue_button\" "
      "/>\r\n</mapper>\r\n";
  if (!fs::CreateFolder(docs + "/Mappers") || !fs::WriteFileAtomic(docs + "/Mappers/Deck.xml", mapper))
    return 1;
  vc::vdj::state().VDJDocsPath = docs;
  vc::lang::ApplyLanguage("en");

  if (!vc::test::StartWithWindow(argc, argv, "Vocentra Editor Check")) return 1;
  // Runs at the chooser's first wait, once its list is filled.
  ui::post([] {
    ui::SetGadgetState(524, 0);
    Report("CHOOSER OPEN");
  });
  vc::vdjfiles::EditControllerMap();
  auto after = fs::ReadFile(docs + "/Mappers/Deck.xml");
  Report(after && *after == mapper ? "EDITOR CLOSED, FILE UNCHANGED" : "EDITOR CLOSED, FILE CHANGED");
  ui::CloseWindow(100);
  ui::Stop();
  fs::DeleteTree(docs);
  Report("CLOSED");
  return 0;
}
