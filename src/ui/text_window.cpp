#include "ui/text_window.h"

#include <string>

#include "ui/window.h"

namespace vc::ui {

int ShowTextWindow(std::string_view title, std::string_view text, int parent_window) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    if (c == '^')
      shown += "\r\n";
    else
      shown += c;
  }
  WindowSpec w;
  w.id = kTextWindow;
  w.title = title;
  w.width = 800;
  w.height = 600;
  w.parent = parent_window;
  w.close_box = false;
  if (!OpenWindow(w)) return 0;
  AddShortcut(kTextWindow, key::Return, kNone, 13);
  AddShortcut(kTextWindow, key::Escape, kNone, 27);

  GadgetSpec view;
  view.id = kTextWindowView;
  view.window = kTextWindow;
  view.kind = GadgetKind::Editor;
  view.x = 10;
  view.y = 10;
  view.width = 780;
  view.height = 540;
  view.flags = kReadOnly;
  view.text = shown;
  view.name = title;
  CreateGadget(view);

  GadgetSpec ok;
  ok.id = kTextWindowOk;
  ok.window = kTextWindow;
  ok.kind = GadgetKind::Button;
  ok.x = 10;
  ok.y = 550;
  ok.width = 780;
  ok.height = 50;
  ok.text = "OK";
  CreateGadget(ok);
  SetActiveGadget(kTextWindowView);

  Event ev;
  for (;;) {
    ev = WaitDialogEvent(kTextWindow, kNoTimeout);
    if (ev.type == EventType::Close) break;
    if (ev.type == EventType::Menu && (ev.id == 13 || ev.id == 27)) break;
    if (ev.type == EventType::Gadget && ev.id == kTextWindowOk && ev.gadget_event == GadgetEvent::Click)
      break;
  }
  CloseWindow(kTextWindow);
  HandBackClose(ev, kTextWindow);
  return 0;
}

}  // namespace vc::ui
