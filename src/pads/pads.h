#pragma once
// Pad pages: the custom pad page editor, the pad page manager and the quick-select editor. Each
// runs its own modal loop on the main thread and acts only on events of its own window.
#include <string>
#include <vector>

#include "pads/custom_page.h"

namespace vc::pads {

// One pad of the custom page as the editor holds it.
struct CustomPad {
  std::string slot;    // element name, one of PadSlotTable()
  std::string name;    // plain text
  std::string action;  // plain text
  int source = -1;     // index of the pad in custom.xml as read at opening; -1 for an added pad
};

struct PadPageRecord {
  std::string name;
};

// The globals of this library (tests reset them).
struct State {
  std::vector<CustomPad> CustomPadList;
  PageText CustomPageRead;  // custom.xml as the editor read it at opening (or last wrote it)
  std::vector<PadPageRecord> PadPageList;
};
State& state();
void ResetState();

// Window, gadget and command numbers.
namespace id {
inline constexpr int kMainWindow = 100;
inline constexpr int kEditor = 550, kEditorList = 551, kEditorDone = 552;
inline constexpr int kPicker = 553, kPickerList = 554, kPickerDone = 555;
inline constexpr int kPadDialog = 556, kNameLabel = 557, kActionLabel = 558, kPadDone = 559, kNameField = 560,
                     kActionField = 561;
inline constexpr int kManager = 562, kManagerList = 563, kManagerDone = 564;
inline constexpr int kQuickSelect = 421, kQuickSelectText = 422, kQuickSelectList = 423;
}  // namespace id

// The custom pad page editor (Pads/custom.xml).
void EditCustomPadPage();
// Writes CustomPadList into custom.xml, read afresh: lines of pads that were not changed stay as
// they are. 1 when custom.xml holds the list afterwards (also when nothing needed writing), 0 when
// the Pads folder is missing, custom.xml cannot be read as a pad page, or the write failed.
int WriteCustomPadPage();
// A free slot chosen by the user, "" when none (cancelled, nothing selected, no free slot).
std::string SelectFreePadSlot(int parent_window);
// The pad dialog for the first pad of slot (a new pad when there is none). 1 when the pad was
// stored in CustomPadList, 0 when cancelled. Writes nothing to disk.
int EditCustomPadEntry(const std::string& slot, int parent_window);

// The pad page manager. mode "manage": hides and shows VirtualDJ's built-in pages (written to
// settings.xml once, at close); returns "". mode "select": returns the chosen page ("" for none),
// with the page files of the Pads folder listed first when read_user_pages.
std::string OpenPadPagesPanel(bool read_user_pages, const std::string& mode, int parent_window);
// VirtualDJ's sixteen built-in pad pages, in table order.
const std::vector<std::string>& BuiltInPadPagesTable();

// The quick-select pad page editor: assigns pages to the ten slots, in memory (the caller then
// rewrites the keyboard maps and saves the preferences).
void EditQuickSelectPadPages();

}  // namespace vc::pads
