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
  ui::GadgetSpec hint;
  hint.id = text;
  hint.window = window;
  hint.kind = ui::GadgetKind::Text;
  hint.x = 10;
  hint.y = 10;
  hint.width = width - 20;
  hint.height = 30;
  hint.text = lang::Text("LangPressF1forKeyboardcommandList");
  ui::CreateGadget(hint);
  ui::SetGadgetFont(text, 1);
  ui::GadgetSpec table;
  table.id = list;
  table.window = window;
  table.kind = ui::GadgetKind::ListIcon;
  table.x = 10;
  table.y = 50;
  table.width = width - 20;
  table.height = 340;
  table.columns = std::move(columns);
  table.name = title;
  ui::CreateGadget(table);
  ui::SetGadgetFont(list, 1);
  return true;
}

}  // namespace vc::sampler
