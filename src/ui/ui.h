#pragma once
// The toolkit-neutral ui layer. Logic libraries show boxes and reach the main thread only through
// this header; windows, gadgets and menus are in the rest of src/ui/.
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

// Runs fn on the main thread, in the order posted, without waiting. Callable from any thread;
// posted work also runs while a modal loop waits.
void post(std::function<void()> fn);

}  // namespace vc::ui
