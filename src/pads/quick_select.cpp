/*
 * Supplies the default quick-select slots and lets the user assign a pad page to each. Both
 * functions take the slot list out of the globals, change their own copy and put it back with Set,
 * so nothing takes effect before that call. The editor works on a plain list of values matched to
 * the slots by position.
 */
#include "pads/quick_select.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "language/language.h"
#include "language/text.h"
#include "pads/pads.h"
#include "ui/slot_list.h"
#include "ui/ui.h"
#include "vdj/text.h"

namespace vc::pads {

using lang::Text;

// Appends ten slots to those already present, so a second call on a list of ten would make twenty.
void LoadQuickSelectPadPageDefaults() {
  static constexpr std::array<const char*, 10> kPages = {
      "loop",    "hotcues",   "sampler",           "stems",  "slicer",
      "scratch", "equalizer", "Kestrovan Effects", "custom", "kestrovan"};
  auto slots = core::G().QuickSelectPadPages.Get();
  for (int i = 0; i < 10; ++i) {
    // Gives the digits 1 to 9 and then 0: i = 0 makes "PadPageQS1" with "loop", and i = 9 makes
    // "PadPageQS0".
    const std::string digit = std::to_string((i + 1) % 10);
    slots.push_back({"CTRL+ALT+SHIFT+" + digit, "CMD+SHIFT+CTRL+" + digit, "PadPageQS" + digit, kPages[i]});
  }
  core::G().QuickSelectPadPages.Set(std::move(slots));
}

void EditQuickSelectPadPages() {
  auto slots = core::G().QuickSelectPadPages.Get();
  std::vector<std::string> values;
  for (const auto& slot : slots) values.push_back(slot.value);
  const std::string title = Text("LangQuickSelectPadEditorWindowTitle");
  const auto edited = ui::EditSlotList(
      {.window =
           {.id = id::kQuickSelect, .title = title, .width = 600, .height = 400, .parent = id::kMainWindow},
       .hint = id::kQuickSelectText,
       .list = id::kQuickSelectList,
       .hint_text = Text("LangPressF1forKeyboardcommandList"),
       .columns = {{"Key", 60}, {"Pad Page", 500}},
       .help_title = "Help",
       .help_text = Text("LangQuickSelectPadPagesEditorHelp"),
       .help_parent = id::kQuickSelect},
      values, [](int window) {
        // A refused name is reported and answered with "", the same result the panel gives when no
        // page was chosen.
        const std::string page = OpenPadPagesPanel(true, "select", window);
        // Written into the keyboard map, such a name would select nothing.
        if (vdj::text::FitsInScriptString(page)) return page;
        ui::MessageBox(Text("LangError"),
                       lang::ReplaceAll(Text("LangQuickSelectPadNameRefused"), "@@", page));
        return std::string();
      });
  // Without a change the globals are not set again.
  if (edited == values) return;
  // Only the values: the slots' keys and ids stay as they are.
  for (size_t i = 0; i < slots.size() && i < edited.size(); ++i) slots[i].value = edited[i];
  core::G().QuickSelectPadPages.Set(std::move(slots));
}

}  // namespace vc::pads
