#pragma once
// The VirtualDJ options editor: a searchable list of VirtualDJ's options (settings.xml elements)
// and the program's two talkover settings, each changed through the option value picker.
// Main thread only.
#include <string>
#include <string_view>

#include "core/record_table.h"

namespace vc::vdj {

// The built-in table of options (data/vdj/options.tsv): one record per option, its texts either
// the allowed values or a kind word ("PERCENT", "NUMERIC" and its default, "STRING", "PATH",
// "KESTROVAN" for the program's own settings).
const core::RecordTable& VDJOptionsTable();

// Window 560: opens the editor and returns when it closed. When settings.xml cannot be read it
// shows the error box and does not open. Each accepted change re-reads settings.xml, changes the
// one setting and writes the file at once; closing writes nothing to settings.xml and carries the
// talkover values into the mapper files.
void OpenSettingsPanel();

// Appends to list 564 a row "name\nvalue" for every record whose name contains search_text
// (letters compared without regard to case; every record for ""), in table order. A record
// whose element is absent from settings_text gets no row; the talkover records show the
// program's own values.
void FillSettingsPanelList(std::string_view search_text, std::string_view settings_text);

// What the option value picker settled.
struct ValuePick {
  std::string value;          // the chosen or accepted value, plain text; "" for no change
  bool out_of_range = false;  // a typed number was missing or outside its range
  bool interrupted = false;   // a close request of another window ended the picker
};
// Window 566: offers the allowed values of option name, or asks for a value of its kind. For
// talkoverLevel and talkoverTime an accepted value is also stored in TalkoverLevel/TalkoverTime.
ValuePick OpenSettingsValueSelectionPanel(std::string_view name, std::string_view current_value,
                                          int parent_window);

// A whole percentage (the leading number of the text) as a fraction with a point: "1.0", "0.0",
// "0.01" to "0.99"; "-1" outside 0 to 100.
std::string PercentToFraction(std::string_view percent);

}  // namespace vc::vdj
