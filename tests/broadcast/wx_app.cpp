// The broadcast settings window through the wx backend, for the accessibility check
// (wx_check.py): window 100 with menu item 144 opens it over the VirtualDJ folder given as the
// first argument. A close request of window 100 (SIGTERM) ends the program.
#include <cstdio>

#include "broadcast/broadcast.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"

namespace ui = vc::ui;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  vc::vdj::state().VDJDocsPath = argv[1];
  ui::InstallSignalHandlers();
  if (!ui::Start(argc, argv)) {
    std::puts("FAILED start");
    return 1;
  }
  ui::LoadFont(1, "Ariel", 18);
  ui::WindowSpec w;
  w.id = 100;
  w.title = "Broadcast Sample";
  ui::OpenWindow(w);
  ui::DeliverSignalsAsCloseOf(100);
  if (ui::CreateMenuBar(116, 100)) {
    ui::MenuTitle("Settings");
    ui::MenuItem(144, "VDJ Broadcast Options");
  }
  std::puts("READY");
  std::fflush(stdout);
  for (;;) {
    const ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) break;
    if (ev.type == ui::EventType::Menu && ev.id == 144) {
      vc::broadcast::OpenBroadcastSettingsPanel();
      std::puts("PANEL CLOSED");
      std::fflush(stdout);
    }
  }
  ui::Stop();
  std::puts("CLOSED");
  return 0;
}
