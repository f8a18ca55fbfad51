// The pad page windows through the wx backend, one after another, for the accessibility check
// (wx_pads_check.py): the custom pad page editor (with its slot picker and pad dialog), the
// manager, and the quick-select editor (with the page chooser). argv[1] is a VirtualDJ folder
// with a Pads folder and a settings.xml. Each window's end is reported on standard output; a
// close request of the main window (SIGTERM) ends every open window and then the program.
#include "../support/wx_app.h"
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
using vc::test::Report;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (!vc::test::StartWithWindow(argc, argv, "Vocentra Pads", 300, 200)) return 1;
  vc::platform::synth::UseRecordingEngine();
  vc::speech::SetSpeechDefaults();
  vc::lang::ApplyLanguage("en");
  vc::vdj::state().VDJDocsPath = argv[1];
  pads::LoadQuickSelectPadPageDefaults();
  static_assert(pads::id::kMainWindow == 100, "the pad windows' main window is window 100");
  ui::WaitEvent(200);

  Report("READY");
  pads::EditCustomPadPage();
  Report("EDITOR CLOSED");
  pads::OpenPadPagesPanel(false, "manage", pads::id::kMainWindow);
  Report("MANAGER CLOSED");
  pads::EditQuickSelectPadPages();
  Report("QUICK SELECT CLOSED");
  vc::test::ReportCloseRequest();
  ui::CloseWindow(pads::id::kMainWindow);
  ui::Stop();
  Report("CLOSED");
  return 0;
}
