// A stand-in for the message box until the ui library provides its own.
#include <string>

#include "test_support.h"
#include "ui/ui.h"

namespace vc::update::test {
namespace {
std::vector<Box> g_boxes;
std::vector<ui::Answer> g_answers;
}  // namespace
const std::vector<Box>& Boxes() { return g_boxes; }
void ResetBoxes(std::vector<ui::Answer> answers) {
  g_boxes.clear();
  g_answers = std::move(answers);
}
}  // namespace vc::update::test

namespace vc::ui {
Answer MessageBox(std::string_view title, std::string_view text, Buttons buttons) {
  using namespace vc::update::test;
  g_boxes.push_back({std::string(title), std::string(text), buttons});
  if (g_answers.empty()) return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
  Answer a = g_answers.front();
  g_answers.erase(g_answers.begin());
  return a;
}
}  // namespace vc::ui
