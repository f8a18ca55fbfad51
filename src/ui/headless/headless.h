#pragma once
// The headless ui backend: no display. It keeps every window's gadgets and state in memory, answers
// boxes from a queue and plays queued events. Used by every unit test (it is the backend whenever
// ui::Start() has not picked another) and by the program with VOCENTRA_UI=headless.
//
// Environment (read once, when the backend is first used; Reset() forgets both):
// - VOCENTRA_UI_SCRIPT=<file>: a script, one step a line (blank lines and lines starting with "#"
//   are skipped):
//     answer ok|yes|no|cancel      answer for the next box (cancel also cancels an input box or
//     answer text <value>          chooser); answers are taken by the boxes in the order written,
//     answer path <value>          wherever the line stands among the other lines
//     menu <id>                    choice of a menu item (ignored when it does not exist or is
//                                  disabled)
//     key <shortcut id>            a shortcut of the active window (ignored when it has none)
//     gadget <id> [<event type>]   click (default), doubleclick, change, focus, lostfocus; focus
//                                  also moves the keyboard focus there
//     close [<window id>]          close request (default: the active window)
//     wait <ms>                    nothing but time-outs for ms milliseconds (platform clock)
//     set <gadget id> <value>      sets a field's text, a list's or Choice's selection (by row
//                                  text; a number selects that row when no row has that text) or
//                                  a slider's value, and raises its change event
//   Steps other than answers are played one per event wait, in order.
// - VOCENTRA_UI_LOG=<file>: appends one JSON line per window opened or closed, gadget created or
//   changed, box shown (kind, title, text, answer) and menu item enabled or disabled, and for
//   each script step that was ignored.
//
// A box with no answer left takes Cancel (No for a Yes/No box, nothing for an input box, "" for
// a chooser), and is logged as unanswered. A wait without time-out with no step left returns a
// close request of the active window, so a scripted run cannot hang; a wait with a time-out
// returns Timeout once the time has passed (on the fake clock at once, the clock advanced).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/ui.h"
#include "ui/window.h"

namespace vc::ui {
class Backend;
}

namespace vc::ui::headless {

Backend& Instance();

// Closes every window and forgets gadgets, menus, shortcuts, answers, steps, the clipboard,
// the box records and the log file. Call it at the start of each test.
void Reset();

// Writes the title and text of every message and input box to standard error as well (the
// program run headless; Reset() keeps it).
void SetEchoBoxes(bool on);

// Answers for the next boxes, in order.
void QueueAnswer(Answer answer);              // a message box; Cancel also cancels the others
void QueueTextAnswer(std::string_view text);  // an input box confirmed with this text
void QueuePathAnswer(std::string_view path);  // a chooser
size_t PendingAnswers();

// Steps played by the next event waits, in order (the script lines of the same names).
void QueueMenu(int id);
void QueueKey(int shortcut_id);
// A key press in the active window: a matching shortcut raises its id, any other key does nothing.
void PressKey(int key_code, unsigned modifiers = kNone);
void QueueGadget(int gadget, GadgetEvent type = GadgetEvent::Click);
void QueueClose(int window = -1);
void QueueWait(int64_t ms);
void QueueSet(int gadget, std::string_view value);
size_t PendingSteps();

// Parses a script (the format above) and appends its answers and steps. False (and nothing
// queued) when a line is not understood; *error then names the line.
bool LoadScriptText(std::string_view text, std::string* error = nullptr);
void SetLogFile(const std::string& path);  // "" stops logging
// From now until Reset(), the clipboard refuses every text (SetClipboardText returns false).
// Clipboard writes are logged ("what":"clipboard").
void SetClipboardFails(bool fail);

// Every box shown since Reset(), in order.
struct BoxRecord {
  std::string kind;  // "message", "input", "file", "folder"
  std::string title;
  std::string text;    // message or prompt
  std::string preset;  // input box preset, chooser start folder
  std::string answer;  // "ok", "yes", "no", "cancel", or the text/path given
  bool answered = true;
  bool masked = false;  // an input box whose typed characters are hidden
};
const std::vector<BoxRecord>& Boxes();

// State the toolkit would show, for assertions.
int WindowParent(int window);
bool IsGadgetDisabled(int gadget);
// The menu bar of a window as indented lines ("File", "  Exit [117]", "  (disabled)" marks...).
std::string MenuOutline(int window);

}  // namespace vc::ui::headless
