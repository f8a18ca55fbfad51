// A sample window with every control kind, a menu bar and shortcuts, run through the wx backend for
// the accessibility check (wx_smoke_check.py). It also posts 1000 steps from a second thread and
// reports whether they arrived in order; menu item 132 opens ShowTextWindow, 134 a message box, 135
// a masked input box, 136 a child window with a list (run as an editor runs its window); Ctrl+D
// disables the focused control. Every event is reported. A close request (the window's close box,
// or SIGTERM) ends it.
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "../support/wx_app.h"
#include "ui/text_window.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace ui = vc::ui;
using vc::test::Report;

namespace {

// Reports the event as "MENU <window> <id>" or "GADGET <id> <event> <state>".
void Log(const ui::Event& ev) {
  if (ev.type == ui::EventType::Menu)
    std::printf("MENU %d %d\n", ev.window, ev.id);
  else if (ev.type == ui::EventType::Gadget)
    std::printf("GADGET %d %s %d\n", ev.id, vc::test::EventName(ev.gadget_event), ui::GetGadgetState(ev.id));
  std::fflush(stdout);
}

// Window 200: a list (no row selected by the program, nothing focused by it) and a button; Return
// and Escape are its shortcuts 13 and 27, X (120) removes the selected row. Escape or a close
// request ends it.
void RunChild() {
  ui::WindowSpec w;
  w.id = 200;
  w.parent = 100;
  w.title = "Child Window";
  w.width = 400;
  w.height = 200;
  if (!ui::OpenWindow(w)) return;
  ui::CreateGadget({.id = 201,
                    .window = 200,
                    .kind = ui::GadgetKind::ListView,
                    .x = 10,
                    .y = 10,
                    .width = 380,
                    .height = 120,
                    .name = "Rows"},
                   1);
  for (const char* v : {"first row", "second row", "third row"}) ui::AddGadgetItem(201, -1, v);
  ui::CreateGadget({.id = 202,
                    .window = 200,
                    .kind = ui::GadgetKind::Button,
                    .x = 10,
                    .y = 140,
                    .width = 380,
                    .height = 40,
                    .text = "Child Button"},
                   1);
  ui::AddShortcut(200, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(200, ui::key::Escape, ui::kNone, 27);
  ui::AddShortcut(200, 'x', ui::kNone, 120);
  Report("CHILD OPEN");
  for (;;) {
    ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
    Log(ev);
    if (ev.type == ui::EventType::Close || (ev.type == ui::EventType::Menu && ev.id == 27)) break;
    if (ev.type == ui::EventType::Menu && ev.id == 120) {
      const int row = ui::GetGadgetState(201);
      ui::RemoveGadgetItem(201, row);
      std::printf("REMOVED %d STATE %d\n", row, ui::GetGadgetState(201));
      std::fflush(stdout);
    }
  }
  ui::CloseWindow(200);
  ui::ActivateWindow(100);
  Report("CHILD CLOSED");
}

void Gadget(int id, ui::GadgetKind kind, int y, const char* text, const char* name = "", unsigned flags = 0,
            std::vector<ui::Column> columns = {}) {
  ui::GadgetSpec g;
  g.id = id;
  g.window = 100;
  g.kind = kind;
  g.x = 20;
  g.y = y;
  g.width = 590;
  g.height =
      kind == ui::GadgetKind::ListIcon || kind == ui::GadgetKind::ListView || kind == ui::GadgetKind::Editor
          ? 75
          : 30;
  g.text = text;
  g.name = name;
  g.flags = flags;
  g.max = 20;
  g.columns = std::move(columns);
  if (!ui::CreateGadget(g)) std::printf("FAILED gadget %d\n", id);
  ui::SetGadgetFont(id, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (!vc::test::StartWithWindow(argc, argv, "Vocentra Sample", 630, 620)) return 1;
  std::printf("backend %s\n", std::string(ui::BackendName()).c_str());

  Gadget(110, ui::GadgetKind::Text, 10, "Voice: ");
  Gadget(111, ui::GadgetKind::Choice, 45, "", "Voice");
  Gadget(104, ui::GadgetKind::TrackBar, 80, "", "Rate");
  Gadget(562, ui::GadgetKind::String, 115, "", "Search for setting");
  Gadget(563, ui::GadgetKind::String, 150, "", "Password", ui::kPassword);
  Gadget(564, ui::GadgetKind::ComboBox, 185, "", "Server");
  Gadget(601, ui::GadgetKind::ListView, 220, "", "Announced items");
  Gadget(551, ui::GadgetKind::ListIcon, 300, "", "", 0, {{"Setting Name", 300}, {"Current Value", 280}});
  Gadget(877, ui::GadgetKind::Editor, 380, "Line one\r\nLine two", "Help text", ui::kReadOnly);
  Gadget(107, ui::GadgetKind::Button, 460, "Start VDJ");
  Gadget(114, ui::GadgetKind::Text, 500, "Speech Settings are currently being set from your Screen Reader.",
         "", ui::kCentre);
  ui::CreateStatusBar(115, 100, {300});
  for (const char* v : {"alice", "bob"}) ui::AddGadgetItem(111, -1, v);
  ui::SetGadgetState(111, 1);
  ui::SetGadgetState(104, 7);
  for (const char* v : {"Server one", "Server two"}) ui::AddGadgetItem(564, -1, v);
  for (const char* v : {"Title", "Artist"}) ui::AddGadgetItem(601, -1, v);
  ui::AddGadgetItem(551, -1, "autoBPMMatch\nsmart");
  ui::AddGadgetItem(551, -1, "talkoverLevel\n30");

  if (ui::CreateMenuBar(116, 100)) {
    ui::MenuTitle("File");
    ui::MenuItem(117, "Exit");
    ui::MenuTitle("Tools");
    ui::MenuItem(119, "Reset/Create Device Mapper Files");
    ui::OpenSubMenu("External Controllers");
    ui::MenuItem(124, "Import And use Custom Controller Map");
    ui::CloseSubMenu();
    ui::MenuTitle("Help");
    ui::MenuItem(132, "View change log history");
    ui::MenuItem(133, "Ask for a name");
    ui::MenuItem(134, "Show a message");
    ui::MenuItem(135, "Ask for a key");
    ui::MenuItem(136, "Open a child");
  }
  ui::AddShortcut(100, 'd', ui::kCommand, 137);
  ui::AddShortcut(100, 'l', ui::kCommand | ui::kOption | ui::kShift, 108);
  ui::AddShortcut(100, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(100, 's', ui::kNone, 115);

  // The model's rules hold in this backend too (the headless tests cover them in depth).
  int mismatches = 0;
  auto expect = [&](bool ok, const char* what) {
    if (!ok) {
      std::printf("MISMATCH %s\n", what);
      ++mismatches;
    }
  };
  expect(ui::GetGadgetState(104) == 7, "slider value");
  ui::SetGadgetState(104, 99);
  expect(ui::GetGadgetState(104) == 20, "slider clamped");
  ui::SetGadgetState(104, 7);
  expect(ui::GetGadgetText(111) == "bob", "choice text");
  expect(ui::GetGadgetItemText(551, 1, 1) == "30", "table cell");
  ui::SetGadgetState(551, 1);
  ui::SetGadgetItemText(551, 1, "40", 1);
  expect(ui::GetGadgetText(551) == "talkoverLevel\n40", "table row text");
  ui::SetGadgetState(551, 5);
  expect(ui::GetGadgetState(551) == -1, "table selection out of range");
  ui::SetGadgetText(601, "Artist");
  expect(ui::GetGadgetState(601) == 1, "list selection by text");
  ui::SetGadgetText(562, "typed");
  expect(ui::GetGadgetText(562) == "typed", "field text");
  expect(ui::GetGadgetText(877) == "Line one\nLine two", "editor text");
  ui::DisableMenuItem(119, true);
  expect(ui::IsMenuItemDisabled(119), "menu item disabled");
  ui::DisableMenuItem(119, false);
  ui::SetMenuItemText(124, "Import &Map");
  expect(ui::GetMenuItemText(124) == "Import Map", "menu item relabelled without &");
  ui::SetMenuItemText(124, "Import And use Custom Controller Map");
  expect(ui::GetGadgetText(999) == "" && !ui::IsMenuItemDisabled(999), "numbers not built");
  if (mismatches == 0) Report("STATE OK");
  ui::SetActiveGadget(562);  // the checker types into it

  std::vector<int> seen;
  std::thread producer([&seen] {
    for (int i = 0; i < 1000; ++i) ui::post([&seen, i] { seen.push_back(i); });
  });
  bool reported = false;
  // (The focus given above raises no event: the loop may wait for the checker's first key.)
  Report("READY");
  for (;;) {
    // No time-out: posted work and SIGTERM must wake the wait by themselves.
    ui::Event ev = ui::WaitEvent(ui::kNoTimeout);
    if (!reported && seen.size() == 1000) {
      bool in_order = true;
      for (int i = 0; i < 1000; ++i) in_order = in_order && seen[i] == i;
      std::printf("POSTED %s\n", in_order ? "in order" : "OUT OF ORDER");
      std::fflush(stdout);
      reported = true;
    }
    Log(ev);
    if (ev.type == ui::EventType::Menu && ev.id == 134) {
      ui::MessageBox("Help", "Press Escape to close this box.");
      Report("MESSAGE CLOSED");
    }
    if (ev.type == ui::EventType::Menu && ev.id == 135) {
      auto answer = ui::MaskedInputBox("Stream Key", "Enter the stream key:", "");
      std::printf("KEY %s\n", answer ? answer->c_str() : "(cancelled)");
      std::fflush(stdout);
    }
    if (ev.type == ui::EventType::Menu && ev.id == 136) RunChild();
    if (ev.type == ui::EventType::Menu && ev.id == 137) {
      const int focused = ui::GetActiveGadget();
      ui::DisableGadget(focused, true);
      std::printf("DISABLED %d\n", focused);
      std::fflush(stdout);
    }
    if (ev.type == ui::EventType::Menu && ev.id == 132) {
      Report("TEXT WINDOW OPEN");
      ui::ShowTextWindow("Change Log", "Version 1^Version 2", 100);
      Report("TEXT WINDOW CLOSED");
    }
    if (ev.type == ui::EventType::Menu && ev.id == 133) {
      // Work posted while the box is open must run without ending the box.
      int ran = 0;
      std::thread poster([&ran] {
        for (int i = 0; i < 100; ++i) {
          ui::post([&ran] { ++ran; });
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      });
      auto answer = ui::InputBox("Ask", "Name", "preset");
      poster.join();
      ui::WaitEvent(0);
      std::printf("INPUT %s, %d posts ran\n", answer ? answer->c_str() : "(cancelled)", ran);
      std::fflush(stdout);
    }
    if (ev.type == ui::EventType::Close) {
      std::printf("CLOSE REQUEST %d\n", ev.window);
      break;
    }
  }
  producer.join();
  ui::CloseWindow(100);
  ui::Stop();
  Report("CLOSED");
  return 0;
}
