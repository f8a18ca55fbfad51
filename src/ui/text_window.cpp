/*
 * Shows a string in a read-only view and blocks until the dialog ends. The text is converted
 * before the dialog is built, because the view receives it once, through its gadget description.
 * Both commands and the button share one closing handler. The result is 0 on every path, so a
 * caller cannot tell a window that failed to open from one that was closed.
 */
#include "ui/text_window.h"

#include <string>

#include "ui/dialog.h"
#include "ui/window.h"

namespace vc::ui {

int ShowTextWindow(std::string_view title, std::string_view text, int parent_window) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    // "a^b" grows from 3 to 4 characters, so the reserved size is only a starting point. A caret
    // cannot be shown literally.
    if (c == '^')
      shown += "\r\n";
    else
      shown += c;
  }
  Dialog d({.window = {.id = kTextWindow,
                       .title = std::string(title),
                       .width = 800,
                       .height = 600,
                       .parent = parent_window,
                       .close_box = false},
            .gadgets = {{.id = kTextWindowView,
                         .kind = GadgetKind::Editor,
                         .x = 10,
                         .y = 10,
                         .width = 780,
                         .height = 540,
                         .text = shown,
                         .flags = kReadOnly,
                         .name = std::string(title)},
                        {.id = kTextWindowOk,
                         .kind = GadgetKind::Button,
                         .x = 10,
                         .y = 550,
                         .width = 780,
                         .height = 50,
                         .text = "OK"}},
            .font = 0,
            .shortcuts = {{key::Return, kNone, cmd::kReturn}, {key::Escape, kNone, cmd::kEscape}}});
  if (!d.Open()) return 0;
  SetActiveGadget(kTextWindowView);
  auto close = [] { return Next::Close; };
  d.OnCommand(cmd::kReturn, close).OnCommand(cmd::kEscape, close).OnClick(kTextWindowOk, close);
  d.Run();
  d.Finish();
  return 0;
}

}  // namespace vc::ui
