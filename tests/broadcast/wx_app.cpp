// The broadcast settings window through the wx backend, for the accessibility check
// (wx_check.py): window 100 with menu item 144 opens it over the VirtualDJ folder given as the
// first argument. A close request of window 100 (SIGTERM) ends the program.
#include "../support/wx_app.h"

#include "broadcast/broadcast.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"

namespace ui = vc::ui;
using vc::test::Report;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  vc::vdj::state().VDJDocsPath = argv[1];
  if (!vc::test::StartWithWindow(argc, argv, "Broadcast Sample")) return 1;
  if (ui::CreateMenuBar(116, 100)) {
    ui::MenuTitle("Settings");
    ui::MenuItem(144, "VDJ Broadcast Options");
  }
  Report("READY");
  for (;;) {
    const ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) break;
    if (ev.type == ui::EventType::Menu && ev.id == 144) {
      vc::broadcast::OpenBroadcastSettingsPanel();
      Report("PANEL CLOSED");
    }
  }
  ui::Stop();
  Report("CLOSED");
  return 0;
}
