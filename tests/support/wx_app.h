#pragma once
// What the small wx programs of the gui tests share: their report lines, the backend with window 100
// (to which SIGTERM comes as a close request), and the wait for that close request at the end.
#include <cstdio>

#include "ui/ui.h"
#include "ui/window.h"

namespace vc::test {

// One line of the program's report, written at once: the checker reads it while the program runs.
inline void Report(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

// Starts the wx backend and opens window 100; a SIGTERM then arrives as its close request. False,
// after reporting why, when the backend or the window does not come up.
inline bool StartWithWindow(int argc, char** argv, const char* title, int width = 400, int height = 300) {
  ui::InstallSignalHandlers();
  if (!ui::Start(argc, argv)) {
    Report("FAILED start");
    return false;
  }
  ui::LoadFont(1, "Ariel", 18);
  ui::WindowSpec w;
  w.id = 100;
  w.title = title;
  w.width = width;
  w.height = height;
  if (!ui::OpenWindow(w)) {
    Report("FAILED window 100");
    return false;
  }
  ui::DeliverSignalsAsCloseOf(100);
  return true;
}

// The close request of window 100 that ended the windows before must reach the program's own loop
// too: reports "CLOSE REQUEST 100", or "NO CLOSE REQUEST" when 5 s pass without any event.
inline void ReportCloseRequest() {
  for (;;) {
    const ui::Event ev = ui::WaitEvent(5000);
    if (ev.type == ui::EventType::Timeout) {
      Report("NO CLOSE REQUEST");
      return;
    }
    if (ev.type == ui::EventType::Close && ev.window == 100) {
      Report("CLOSE REQUEST 100");
      return;
    }
  }
}

// A gadget event's name in the report lines.
inline const char* EventName(ui::GadgetEvent e) {
  switch (e) {
    case ui::GadgetEvent::Click:
      return "click";
    case ui::GadgetEvent::DoubleClick:
      return "doubleclick";
    case ui::GadgetEvent::Change:
      return "change";
    case ui::GadgetEvent::Focus:
      return "focus";
    case ui::GadgetEvent::LostFocus:
      return "lostfocus";
  }
  return "?";
}

}  // namespace vc::test
