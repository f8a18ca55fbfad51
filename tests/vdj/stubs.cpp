// A stand-in for the boxes until the ui library has its own; it answers from the test's recorder.
#include "support.h"
#include "ui/ui.h"

namespace vc::ui {
Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons) {
  auto& r = vdj::testing::recorder();
  r.boxes.push_back({std::string(title), std::string(text), buttons});
  if (buttons == Buttons::Ok) return Answer::Ok;
  if (r.answers.empty()) return Answer::No;
  Answer a = r.answers.front();
  r.answers.pop_front();
  return a;
}
std::optional<std::string> InputBox(std::string_view, std::string_view, std::string_view) { return std::nullopt; }
void post(std::function<void()> fn) { fn(); }
}  // namespace vc::ui

