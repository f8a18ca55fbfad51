// Stand-ins for the message box and the language texts until the ui and language libraries
// provide theirs.
#include <map>
#include <string>

#include "language/language.h"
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

namespace vc::lang {
std::string Text(std::string_view key) {
  static const std::map<std::string, std::string, std::less<>> kEnglish = {
      {"LangError", "Error"},
      {"LangVDJDocsWriteError", "Unable to access Virtual DJ data folder. Please contact support group."},
      {"LangNewVersionTitle", "New Version Available"},
      {"LangNewVersion", "A new update is available, Do you want to go to the download page now?"},
      {"LangNewVersionDownload", "A New Update is Available, Do you want to apply the update now?"},
      {"LangNewTestVersionDownload",
       "New Pre-release test download available. \r\nNote. If you have an upcoming gig or performance. "
       "\r\nDon't update until after, to avoid any bugs or issues during the gig / performance."},
  };
  auto it = kEnglish.find(key);
  return it == kEnglish.end() ? "" : it->second;
}
std::string GetLanguageValue(std::string_view, std::string_view english_default) {
  return std::string(english_default);
}
}  // namespace vc::lang
