// A window with a list, a field and a button whose loop writes every event it receives, one line
// each, for wx_compare_check.py: run once on the headless backend (VOCENTRA_UI=headless with a
// script) and once on wx under Xvfb driven by real keys, the two streams must agree. Ctrl+M raises
// command 900, a mark the checker puts between its steps; Escape ends the program.
#include <cstdio>
#include <string>

#include "../support/wx_app.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace ui = vc::ui;
using vc::test::Report;

namespace {

constexpr int kWindow = 300, kList = 301, kDone = 302, kField = 303, kMark = 900;

void Line(const std::string& text) { Report(text.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  if (!vc::test::StartWithWindow(argc, argv, "Compare main")) return 1;
  ui::WindowSpec w;
  w.id = kWindow;
  w.title = "Compare";
  w.width = 400;
  w.height = 300;
  w.parent = 100;
  if (!ui::OpenWindow(w)) return 1;
  ui::GadgetSpec list{.id = kList, .window = kWindow, .kind = ui::GadgetKind::ListView};
  list.x = 10, list.y = 10, list.width = 380, list.height = 150, list.name = "Rows";
  ui::GadgetSpec field{.id = kField, .window = kWindow, .kind = ui::GadgetKind::String};
  field.x = 10, field.y = 170, field.width = 380, field.height = 30, field.name = "Field";
  ui::GadgetSpec done{.id = kDone, .window = kWindow, .kind = ui::GadgetKind::Button};
  done.x = 10, done.y = 210, done.width = 380, done.height = 40, done.text = "Done";
  for (const ui::GadgetSpec& g : {list, field, done})
    if (!ui::CreateGadget(g)) return 1;
  for (const char* row : {"a", "b", "c"}) ui::AddGadgetItem(kList, -1, row);
  ui::AddShortcut(kWindow, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(kWindow, ui::key::Escape, ui::kNone, 27);
  ui::AddShortcut(kWindow, 'm', ui::kCommand, kMark);
  ui::SetActiveGadget(kList);
  Line("OPEN selected " + std::to_string(ui::GetGadgetState(kList)));

  int marks = 0;
  for (;;) {
    const ui::Event ev = ui::WaitDialogEvent(kWindow, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) {
      Line("CLOSE " + std::to_string(ev.window));
      break;
    }
    if (ev.type == ui::EventType::Menu && ev.id == kMark) {
      Line("MARK " + std::to_string(++marks));
      continue;
    }
    if (ev.type == ui::EventType::Menu) {
      Line("menu " + std::to_string(ev.id) + " focus " + std::to_string(ui::GetActiveGadget()));
      if (ev.id == 27) break;
    } else if (ev.type == ui::EventType::Gadget) {
      Line(std::string("gadget ") + std::to_string(ev.id) + " " + vc::test::EventName(ev.gadget_event) +
           " selected " + std::to_string(ui::GetGadgetState(kList)));
    }
  }
  ui::CloseWindow(kWindow);
  Line("END");
  return 0;
}
