/*
 * Opens a window under window 100 and, only when that worked, puts a hint text and a table into
 * it. Both gadgets keep a margin of 10 at either side, hence width - 20.
 */
#include "sampler/list_window.h"

#include <utility>

#include "language/language.h"

namespace vc::sampler {

bool OpenListWindow(int window, int text, int list, const std::string& title, int width,
                    std::vector<ui::Column> columns) {
  ui::WindowSpec w;
  w.id = window;
  w.title = title;
  w.width = width;
  w.height = 400;
  w.parent = 100;
  if (!ui::OpenWindow(w)) return false;
  ui::CreateGadget({.id = text,
                    .window = window,
                    .kind = ui::GadgetKind::Text,
                    .x = 10,
                    .y = 10,
                    .width = width - 20,
                    .height = 30,
                    .text = lang::Text("LangPressF1forKeyboardcommandList")},
                   1);
  // The hint ends at 10 + 30 = 40 and the table runs from 50 to 390, which leaves 10 of the
  // window's 400 below it.
  ui::CreateGadget({.id = list,
                    .window = window,
                    .kind = ui::GadgetKind::ListIcon,
                    .x = 10,
                    .y = 50,
                    .width = width - 20,
                    .height = 340,
                    .columns = std::move(columns),
                    .name = title},
                   1);
  return true;
}

}  // namespace vc::sampler
