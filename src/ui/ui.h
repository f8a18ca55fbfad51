#pragma once
// The toolkit-neutral ui layer. Logic libraries show boxes and reach the main thread only through
// this header; windows, gadgets, menus and the event queue are in ui/window.h.
//
// Backends: the program's frame calls Start() once, which picks the wxWidgets backend, or the
// headless one when VOCENTRA_UI=headless (or when the program was built without wx). Code that runs
// before Start(), and every unit test, gets the headless backend: tests drive it through
// ui/headless/headless.h (answers for boxes, events, gadget state).
//
// Everything here runs on the main thread, except post(), which any thread may call.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vc::ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

// A modal message box; returns the button pressed (Cancel/No when the box was closed otherwise).
Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons = Buttons::Ok);
// A modal input box with a preset text; nothing when the user cancelled.
std::optional<std::string> InputBox(std::string_view title, std::string_view prompt,
                                    std::string_view preset = "");
// The same for a password or a stream key: the typed characters are not shown.
std::optional<std::string> MaskedInputBox(std::string_view title, std::string_view prompt,
                                          std::string_view preset = "");

// A modal chooser of one existing file. filter is "shown text|*.a;*.b" (several pairs joined by
// "|" are allowed); start_folder may be empty. Returns the chosen path, or "" when cancelled.
std::string ChooseFile(std::string_view title, std::string_view start_folder, std::string_view filter);
// A modal chooser of a folder; "" when cancelled.
std::string ChooseFolder(std::string_view title, std::string_view start_folder);

// Plain text on the system's general clipboard. False when the clipboard did not take it.
bool SetClipboardText(std::string_view text);
std::string GetClipboardText();

// Runs fn on the main thread, in the order posted, without waiting. Callable from any thread;
// posted work runs at every event wait (WaitEvent in ui/window.h), also inside the modal loops of
// editors and while a native message box is open (wx backend). Work posted before Start() waits
// for the first event wait.
void post(std::function<void()> fn);

// Starts the backend (see the top of this file). argc/argv go to the toolkit. False when the
// toolkit cannot start (no display): the frame ends the program then. Where the toolkit is a
// module (Linux) it is loaded here, only when it is chosen.
bool Start(int argc, char** argv);
// Closes every window and ends the toolkit; the last call of the frame.
void Stop();
// "wx" or "headless".
std::string_view BackendName();

// ---- SIGTERM and SIGINT ----
// InstallSignalHandlers() makes SIGTERM and SIGINT requests to close the program instead of
// ending it on the spot, so the shutdown runs in order (device files are removed):
// - during start-up, the signal only sets a flag: the frame checks StartupInterrupted() between
//   its start-up steps and, when it is set, takes the common exit (core::FatalExit), which
//   removes what start-up has already written;
// - once the frame calls DeliverSignalsAsCloseOf(main window), every signal (also one that came
//   during start-up and was not acted on) becomes a close request of that window, taken from
//   the event queue like the user's click on its close box (WaitEvent returns it to the
//   innermost loop that waits).
// Safe to call more than once.
void InstallSignalHandlers();
bool StartupInterrupted();
void DeliverSignalsAsCloseOf(int window);
// True once a signal's close request was handed out: the program is ending and no one is there to
// answer a box. A box shown then, or open when the signal comes, takes its dismissed answer, and
// an editor does not hold the close up for a question.
bool EndingBySignal();

}  // namespace vc::ui
