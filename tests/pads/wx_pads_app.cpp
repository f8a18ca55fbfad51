// The pad page windows through the wx backend, one after another, for the accessibility check
// (wx_pads_check.py): the custom pad page editor (with its slot picker and pad dialog), the
// manager, and the quick-select editor (with the page chooser). argv[1] is a VirtualDJ folder
// with a Pads folder and a settings.xml. Each window's end is reported on standard output; a
// close request of the main window (SIGTERM) ends every open window and then the program.
#include <cstdio>
#include <string>

#include "language/language.h"
#include "pads/pads.h"
#include "pads/quick_select.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"

namespace ui = vc::ui;
namespace pads = vc::pads;

namespace {
void Report(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  ui::InstallSignalHandlers();
  if (!ui::Start(argc, argv)) {
    Report("FAILED start");
    return 1;
  }
  vc::platform::synth::UseRecordingEngine();
  vc::speech::SetSpeechDefaults();
  vc::lang::ApplyLanguage("en");
  vc::vdj::state().VDJDocsPath = argv[1];
  pads::LoadQuickSelectPadPageDefaults();
  ui::LoadFont(1, "Ariel", 18);
  ui::WindowSpec w;
  w.id = pads::id::kMainWindow;
  w.title = "Vocentra Pads";
  w.width = 300;
  w.height = 200;
  ui::OpenWindow(w);
  ui::DeliverSignalsAsCloseOf(pads::id::kMainWindow);
  ui::WaitEvent(200);

  Report("READY");
  pads::EditCustomPadPage();
  Report("EDITOR CLOSED");
  pads::OpenPadPagesPanel(false, "manage", pads::id::kMainWindow);
  Report("MANAGER CLOSED");
  pads::EditQuickSelectPadPages();
  Report("QUICK SELECT CLOSED");
  for (;;) {
    ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
    if (ev.type == ui::EventType::Close && ev.window == pads::id::kMainWindow) break;
  }
  Report("CLOSE REQUEST 100");
  ui::CloseWindow(pads::id::kMainWindow);
  ui::Stop();
  Report("CLOSED");
  return 0;
}
