#pragma once
// Help pages, support links and the About window (the main window's Help menu).
#include <string>

namespace vc::update {

// Opens one of the help pages by name: "KeyboardCommands" and "FirstUse" (written into this run's
// private folder, then handed to the desktop's opener), "SupportPage", "SupportPageSpanish" and
// "OneDriveRepository" (their configured addresses). Any other name does nothing. Main thread.
void VDJKeyboardHelpHTML(const std::string& page);
// Hands a page (a file or an address) to the desktop's opener; when there is none, or it cannot
// start, says so, spoken and in a box, with the address. True when it was handed over.
bool OpenPage(const std::string& file_or_address);
// The folder the inside pages are written to, "" until the first of them was opened.
std::string HelpFolder();
// Removes that folder with its page (at shutdown).
void RemoveHelpFolder();

// The About window (876) with its contact rows; returns when it is closed. Main thread.
int OpenAboutWindow(int parent_window);

// The About window's numbers: window 876 and gadgets 877/878 are the text window's too (the two
// never coexist: each is opened from the main window and closes before it returns).
inline constexpr int kAboutWindow = 876, kAboutHeading = 877, kAboutNotice = 878, kAboutClose = 879,
                     kAboutDonate = 910;
struct AboutRow {
  const char* label_prefix;  // "Web Site:" and its blanks
  const char* name;          // the row's name in the buttons' accessible names
  int label, open, copy;     // gadget numbers
};
inline constexpr AboutRow kAboutRows[] = {
    {"Web Site:      ", "Web Site", 880, 897, 898},  {"Email:            ", "Email", 882, 899, 900},
    {"Facebook:      ", "Facebook", 894, 895, 896},  {"Twitter:         ", "Twitter", 892, 901, 902},
    {"WhatsApp:    ", "WhatsApp", 886, 903, 904},    {"Clubhouse:    ", "Clubhouse", 890, 905, 906},
    {"Telegram:       ", "Telegram", 888, 907, 908},
};

}  // namespace vc::update
