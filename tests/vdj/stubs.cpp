// Stand-ins for the boxes, the language texts and the speech layer, whose libraries are not
// built yet; they answer from the test's recorder.
#include <map>

#include "language/language.h"
#include "speech/speech.h"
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

namespace vc::lang {
std::string Text(std::string_view key) {
  static const std::map<std::string, std::string, std::less<>> texts = {
      {"LangError", "Error"},
      {"LangErrorNoSettingsXMLFile", "Could Not find or read 'settings.xml' file.^Please contact us."},
      {"LangStartingVDJ", "Starting Virtual DJ. Please Wait."},
      {"LangStartingVDJ32", "Starting Virtual DJ 32 bit. Please Wait."},
      {"LangStartingVDJ64", "Starting Virtual DJ 64 bit. Please Wait."},
      {"LangVDJNotStarting",
       "It looks like Virtual DJ is not starting using this method.^ Looks Like you will have to start VDJ "
       "manually from the Applications folder."},
      {"LangChangeToDefaultAccessKeysLayout",
       "Would you like to change to the default speech keyboard layout? (recommended)"},
      {"LangChangeToDefaultCustomAccessKeysLayout",
       "Would you like to change the default keyboard layout to Custom Accesskeys keyboard layout?"},
      {"LangYourCurrentKeyboardMappingis", "Your current keyboard mapping is "},
  };
  auto it = texts.find(key);
  return it == texts.end() ? std::string() : it->second;
}
std::string GetLanguageValue(std::string_view, std::string_view english_default) {
  return std::string(english_default);
}
}  // namespace vc::lang

namespace vc::speech {
void Speak(std::string_view text, std::string_view) { vdj::testing::recorder().spoken.emplace_back(text); }
void StopSpeech(bool, int64_t) {}
bool IsSpeaking() { return false; }
}  // namespace vc::speech
