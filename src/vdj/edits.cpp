/*
 * Applies named edits to the text of VirtualDJ's settings.xml. Every request ends in
 * ApplyVDJSettingsEdits, which hands EditVDJSettings a function that works on the text in memory,
 * while reading and writing the file stay with EditVDJSettings. ApplyEdit looks a name up in two
 * tables first and then among the names that need code of their own. The keyboard-map edits put a
 * question to the user in the middle of this, so such an edit can wait for an answer between the
 * read and the write.
 */
#include "vdj/edits.h"

#include "base/hooks.h"
#include "language/language.h"
#include "ui/ui.h"
#include "vdj/settings.h"
#include "vdj/text.h"

namespace vc::vdj {

namespace {
constexpr std::string_view kCrLf = "\r\n";

struct SetEdit {
  std::string_view name, key, value;
};
// The first entry whose name matches ends the search, and this table is searched before
// kReplaceEdits, so a name must be unique across both. Two names may share a key: with
// createMidiLogON and createMidiLogOFF in one call, the later one decides.
constexpr SetEdit kSetEdits[] = {
    {"LoadSecurity", "loadSecurity", "silent"},  {"createMidiLogON", "createMidiLog", "yes"},
    {"createMidiLogOFF", "createMidiLog", "no"}, {"midiLogLevelALL", "midiLogLevel", "all"},
    {"CheckUpdatesOff", "checkUpdates", "no"},   {"BrowseFirstLetterOff", "browserSearchByFirstLetter", "no"},
    {"CheckUpdatesOn", "checkUpdates", "yes"},   {"exclusiveAudioAccess", "exclusiveAudioAccess", "no"},
    {"FixSkin", "skin", "Default:Pro"},          {"showTipOfTheDay", "showTipOfTheDay", "no"},
    {"showTutorials", "showTutorials", "no"},    {"CoverFlowOff", "coverFlow", "no"},
    {"dontLoginYes", "dontLogin", "yes"},
};

struct ReplaceEdit {
  std::string_view name, from, to;
};
// "from" holds the whole element with its present content, so only that state is changed:
// "<sideView />" gets automix, while a sideView that already has content stays as it is.
constexpr ReplaceEdit kReplaceEdits[] = {
    {"SideView", "<sideView />", "<sideView>automix</sideView>"},
    {"HideSongInfo", "<hideSongInfo>yes</hideSongInfo>", "<hideSongInfo>no</hideSongInfo>"},
};

constexpr std::string_view kDontShowAgain[] = {
    "backLoop", "KestrovanVocentra-detected", "videoskin", "eqMode3", "AutoSmartKey", "eqMode5", "eqMode1",
};

// Set and list results that short are not a settings text: keep the text as it was.
void TakeIfLong(std::string& text, std::string result) {
  // A result that is turned down leaves text as the earlier edits made it, so the next name in the
  // same call carries on from there.
  if (text::MoreCharsThan(result, 20)) text = std::move(result);
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool Ask(std::string_view question) {
  // Only Yes counts as agreement. The callers return on any other answer before they have touched
  // the text.
  return ui::MessageBox("", text::LineBreaks(question), ui::Buttons::YesNo) == ui::Answer::Yes;
}

std::string KeyboardLine(std::string_view map) {
  // map goes into the attribute as it stands, without XML encoding, so it must not hold quotes,
  // "&" or "<".
  return "<controller name=\"KEYBOARD\" mapper=\"" + std::string(map) + "\" />";
}
constexpr std::string_view kDeviceLine = "<controller name=\"KestrovanSBox\" mapper=\"Kestrovan\" />";

// Makes map VirtualDJ's keyboard mapper, after the user agreed.
void KeyboardMapEdit(std::string& text, std::string_view map, std::string_view question_key) {
  // Three states are handled in turn: an empty customization element, no keyboard entry, and a
  // keyboard entry with some mapper. Each asks before it changes the text.
  const std::string question = lang::Text(question_key);
  const std::string keyboard = KeyboardLine(map);

  // The self-closed form has to be handled first. It does not contain
  // "<controllersCustomization>", so the next branch would miss it and add a second element.
  if (Contains(text, "<controllersCustomization />")) {
    if (!Ask(question)) return;
    const std::string block = "<controllersCustomization>" + std::string(kCrLf) + std::string(9, ' ') +
                              keyboard + std::string(kCrLf) + std::string(12, ' ') +
                              std::string(kDeviceLine) + std::string(kCrLf) + std::string(8, ' ') +
                              "</controllersCustomization>";
    text = text::ReplaceAll(text, "<controllersCustomization />", block);
    return;
  }

  if (!Contains(text, "<controller name=\"KEYBOARD\"")) {
    if (!Ask(question)) return;
    const std::string open = "<controllersCustomization>";
    if (!Contains(text, open)) {
      // No element to hold the entries: make one rather than drop what the user agreed to.
      const std::string block = std::string(kCrLf) + "\t\t" + open + std::string(kCrLf) + "\t\t\t" +
                                keyboard + std::string(kCrLf) + "\t\t\t" + std::string(kDeviceLine) +
                                std::string(kCrLf) + "\t\t</controllersCustomization>";
      // 13 is the length of "<controllers>", so the block lands directly behind the opening tag.
      // Without that tag a whole controllers element goes in before the last "</settings>".
      if (std::size_t at = text.find("<controllers>"); at != std::string::npos) {
        text.insert(at + 13, block);
      } else if (std::size_t end = text.rfind("</settings>"); end != std::string::npos) {
        text.insert(end,
                    "\t<controllers>" + block + std::string(kCrLf) + "\t</controllers>" + std::string(kCrLf));
      }
      return;
    }
    text = text::ReplaceAll(text, open, open + std::string(kCrLf) + "\t\t\t" + keyboard);
    // An existing device entry is kept rather than doubled. A new one is also put right behind the
    // opening tag, so it ends up above the keyboard line just added.
    if (!Contains(text, "<controller name=\"KestrovanSBox\""))
      text = text::ReplaceAll(text, open, open + std::string(kCrLf) + "\t\t\t" + std::string(kDeviceLine));
    return;
  }

  const std::string prefix = "<controller name=\"KEYBOARD\" mapper=\"";
  const std::size_t at = text.find(prefix);
  // The prefix asks for more than the test above: a keyboard entry whose mapper attribute does not
  // directly follow the name is left alone.
  if (at == std::string::npos) return;
  const std::size_t begin = at + prefix.size();
  const std::size_t quote = text.find('"', begin);
  if (quote == std::string::npos) return;
  const std::string current = text.substr(begin, quote - begin);
  const bool custom = map == "KEYBOARD - CustomAccessKeys";
  // A fitting mapper needs no question. The custom map accepts longer names with the same start.
  // The default map looks for " AccessKeys" with its leading space, which "KEYBOARD -
  // CustomAccessKeys" lacks, so a user of the custom map is still asked.
  if (custom ? current.starts_with("KEYBOARD - CustomAccessKeys") : Contains(current, " AccessKeys")) return;
  // The name is decoded for the message only; current stays encoded, because the replacement below
  // has to match the text of the file.
  if (!Ask(lang::Text("LangYourCurrentKeyboardMappingis") + "'" + text::DecodeXml(current) + "'" +
           std::string(kCrLf) + question))
    return;
  // With the closing quote, so that only this very mapper name is replaced, not longer ones.
  text = text::ReplaceAll(text, prefix + current + "\"", prefix + std::string(map) + "\"");
}

// A name that matches nothing leaves the text unchanged and is not reported.
void ApplyEdit(std::string& text, std::string_view name) {
  for (const auto& e : kSetEdits)
    if (name == e.name) return TakeIfLong(text, SetValueInTags(text, e.key, e.value));
  for (const auto& e : kReplaceEdits)
    if (name == e.name) {
      text = text::ReplaceAll(text, e.from, e.to);
      return;
    }
  if (name == "Controller")
    return KeyboardMapEdit(text, "KEYBOARD - AccessKeys", "LangChangeToDefaultAccessKeysLayout");
  if (name == "CustomController")
    return KeyboardMapEdit(text, "KEYBOARD - CustomAccessKeys", "LangChangeToDefaultCustomAccessKeysLayout");
  if (name == "controllersNotification")
    return TakeIfLong(text, AddToVDJSettingList(text, "controllersNotification", "KestrovanVocentra"));
  if (name == "DontShowAgain") {
    // The items are added to a copy, each on top of the one before, so the length test judges the
    // finished list and either all or none of them are taken.
    std::string result = text;
    for (std::string_view item : kDontShowAgain) result = AddToVDJSettingList(result, "dontShowAgain", item);
    return TakeIfLong(text, std::move(result));
  }
  if (name == "ClearRecordSettings") text = SetValueInTags(text, "recordFile", "");
}
}  // namespace

// The braces choose the overload that takes a list; without them this function would call itself
// without end.
std::string ChangeVDJSettings(std::string_view name) { return ChangeVDJSettings({name}); }

std::string ChangeVDJSettings(std::initializer_list<std::string_view> names) {
  ApplyVDJSettingsEdits(names);
  return "";
}

SettingsEdit ApplyVDJSettingsEdits(std::initializer_list<std::string_view> names) {
  return EditVDJSettings(
      [&](std::string& text) {
        // The names run in the order given, and each edit sees the text the one before it left.
        for (std::string_view name : names) ApplyEdit(text, name);
      },
      {.quiet_when_unreadable = true});
}

}  // namespace vc::vdj
