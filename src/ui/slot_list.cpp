/*
 * Runs a modal editor over a private copy of the caller's strings and returns that copy when the
 * loop ends. Return and the list's activation share one handler, which asks the caller's chooser
 * and writes the result into the vector. The list gadget is only a view: it is rebuilt from the
 * vector after each change, so row i always stands for values[i].
 */
#include "ui/slot_list.h"

#include <string>

#include "ui/dialog.h"
#include "ui/text_window.h"

namespace vc::ui {

namespace {

// The newline parts the two columns: a first value "Kick" becomes "1\nKick". Rows go in vector
// order, which lets change() use the row number as an index.
void Fill(int list, const std::vector<std::string>& values) {
  ClearGadgetItems(list);
  for (size_t i = 0; i < values.size(); ++i)
    AddGadgetItem(list, -1, std::to_string(i + 1) + "\n" + values[i]);
}

}  // namespace

std::vector<std::string> EditSlotList(const SlotListSpec& spec, std::vector<std::string> values,
                                      const std::function<std::string(int window)>& choose) {
  const int win = spec.window.id, list = spec.list;
  Dialog d({.window = spec.window,
            .gadgets = {{.id = spec.hint,
                         .kind = GadgetKind::Text,
                         .x = 10,
                         .y = 10,
                         .width = spec.window.width - 20,
                         .height = 30,
                         .text = spec.hint_text},
                        {.id = list,
                         .kind = GadgetKind::ListIcon,
                         .x = 10,
                         .y = 50,
                         .width = spec.window.width - 20,
                         .height = spec.window.height - 60,
                         .columns = spec.columns,
                         .name = spec.window.title}},
            .label_font = true,
            .shortcuts = StandardKeys()});
  if (!d.Open()) return values;
  Fill(list, values);
  SetActiveGadget(list);

  auto back = [&] {
    ActivateWindow(win);
    SetActiveGadget(list);
  };
  // The row is read after the chooser: it is the one selected when the choice is made.
  auto change = [&] {
    // The chooser may run event loops of its own, so the window is checked again before focus
    // returns to it.
    const std::string chosen = choose(win);
    const int row = GetGadgetState(list);
    if (IsWindow(win)) back();
    if (chosen.empty() || row < 0 || row >= static_cast<int>(values.size())) return Next::Stay;
    values[static_cast<size_t>(row)] = chosen;
    Fill(list, values);
    // Fill() emptied the list, so the selection has to be set again.
    SetGadgetState(list, row);
    return Next::Stay;
  };
  d.OnCommand(cmd::kReturn, change);
  d.OnActivate(list, [&](int) { return change(); });
  d.OnCommand(cmd::kF1, [&] {
    ShowTextWindow(spec.help_title, spec.help_text, spec.help_parent);
    if (IsWindow(win)) back();
    return Next::Stay;
  });
  d.OnCommand(cmd::kEscape, [] { return Next::Close; });
  d.Run();
  d.Finish();
  return values;
}

}  // namespace vc::ui
