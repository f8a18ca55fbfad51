#pragma once
// The editor of the announced browser track items: which items of a browsed song VirtualDJ is asked
// to send, and in which order, kept as a tag order ("<TY><TI><AR>").
#include <string>

namespace vc::browserinfo {

inline constexpr int kEditorWindow = 600;
inline constexpr int kEditorList = 601;
inline constexpr int kEditorDone = 602;
inline constexpr int kPickerWindow = 603;
inline constexpr int kPickerList = 604;
inline constexpr int kPickerDone = 605;

// Runs the editor on the order and returns the order of its list once the user leaves with at
// least one item. Main thread only.
std::string EditBrowserTags(const std::string& tag_order);
// The picker of one item that the order lacks: its label ("Tempo / BPM"), or "" when none was chosen.
std::string SelectBrowserInfoItem(const std::string& tag_order);

}  // namespace vc::browserinfo
