// The option value picker of the options editor.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "language/language.h"
#include "link/formatters.h"
#include "speech/speech.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "vdj/options.h"

namespace vc::vdj {

namespace {

// These numbers must differ from those of the options editor, which stays open behind the picker,
// since gadgets are addressed by number alone.
constexpr int kWindow = 566, kList = 567, kDone = 568;
constexpr int64_t kLargestNumeric = 999999;
// Ten seconds, the upper limit for talkoverTime.
constexpr int64_t kLongestTalkoverMs = 10000;

using lang::Text;

// The decimal number at the start of text, read the same way in every locale.
std::optional<float> LeadingFraction(std::string_view text) {
  std::string_view t = core::TrimBlanks(text);
  // One leading "+" is dropped, so "+0.5" is read as "0.5".
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  return core::LeadingFloat(t);
}

std::string FixedDecimals(float value, int decimals) {
  char buffer[64];
  // std::to_chars ignores the locale, so the separator is a point on every system: 0.5 with two
  // decimals gives "0.50". A number that does not fit the buffer gives "".
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<std::string> Ask(const std::string& prompt, std::string_view preset) {
  return ui::InputBox("", prompt, preset);
}

// A whole number from lowest to highest typed into a box, its leading decimal number ("12abc" is
// 12); out_of_range when the answer holds none or lies outside.
std::optional<int64_t> AskWholeNumber(const std::string& prompt, std::string_view preset, int64_t lowest,
                                      int64_t highest, ValuePick& pick) {
  auto answer = Ask(prompt, preset);
  // A cancelled box returns nothing and leaves pick as it was, while an unusable answer returns
  // nothing and sets out_of_range. The editor tells the user something different in each case.
  if (!answer) return std::nullopt;
  const std::optional<int64_t> n = core::ReadTypedNumber(
      *answer, {.syntax = core::NumberSyntax::Decimal, .lowest = lowest, .highest = highest});
  if (!n) pick.out_of_range = true;
  return n;
}

// The user types 0 to 100, but the value kept is a fraction: 35 becomes "0.35".
void AskPercent(std::string_view current, ValuePick& pick) {
  auto n = AskWholeNumber(Text("LangInput0to100"), link::ReformatNumeric(current), 0, 100, pick);
  if (!n) return;
  const float fraction = static_cast<float>(*n) / 100.0f;
  // "0.5" and "0.50" are one value: keep the text VirtualDJ wrote.
  const std::optional<float> now = LeadingFraction(current);
  // With "0.5" stored and 50 typed, both are 0.5 and the old text comes back, so the editor sees
  // no change. Otherwise "0.50" would count as a new value and be written.
  pick.value = now && *now == fraction ? std::string(current) : FixedDecimals(fraction, 2);
}

// The default is only named in the prompt; the box itself starts with the current value.
void AskNumeric(std::string_view name, std::string_view current, std::string_view fallback, ValuePick& pick) {
  const std::string prompt = Text("LangEnterNewValueFor") + " " + std::string(name) + ", " +
                             Text("LangDefaultValueIs") + " " + std::string(fallback);
  if (auto n = AskWholeNumber(prompt, current, 0, kLargestNumeric, pick)) pick.value = std::to_string(*n);
}

void AskString(std::string_view name, std::string_view current, ValuePick& pick) {
  // Cancelling and confirming an empty box both give "", which the editor takes as no change, so
  // this box cannot set an option to empty text.
  pick.value = Ask(Text("LangEnterNewValueFor") + " " + std::string(name), current).value_or("");
}

void AskTalkover(std::string_view name, std::string_view current, ValuePick& pick) {
  auto& g = core::G();
  const bool level = name == "talkoverLevel";
  if (!level && name != "talkoverTime") return;
  auto n = AskWholeNumber(Text(level ? "LangInput0to100" : "LangInputTimeinMS"), current, 0,
                          level ? 100 : kLongestTalkoverMs, pick);
  if (!n) return;
  // The value goes straight into the program's globals, not into settings.xml. It is returned as
  // well so that the editor can update its row.
  pick.value = std::to_string(*n);
  (level ? g.TalkoverLevel : g.TalkoverTime).Set(pick.value);
}

ui::DialogSpec PickerSpec(std::string_view name, int parent) {
  const std::string title = "Select new setting value for " + std::string(name);
  return {.window = {.id = kWindow, .title = title, .width = 400, .height = 300, .parent = parent},
          .gadgets = {{.id = kList,
                       .kind = ui::GadgetKind::ListView,
                       .x = 10,
                       .y = 10,
                       .width = 380,
                       .height = 230,
                       .name = title},
                      {.id = kDone,
                       .kind = ui::GadgetKind::Button,
                       .x = 10,
                       .y = 250,
                       .width = 380,
                       .height = 40,
                       .text = "Done"}},
          .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                        {ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                        {ui::key::F1, ui::kNone, ui::cmd::kF1},
                        {ui::key::Space, ui::kNone, ui::cmd::kSpace}}};
}

// The list of allowed values: the chosen one, or "" when the user left without choosing.
void ChooseFromList(ui::Dialog& dialog, std::string_view name, const std::vector<std::string>& rows,
                    ValuePick& pick) {
  auto& g = core::G();
  // exchange reads and clears the flag in one step, so the help is spoken once each time the flag
  // is set.
  if (g.SWSpeechOptionsValueWindowHelp.exchange(0) != 0)
    speech::Speak(Text("LangOptionsWindowValueF1p1") + " " + std::string(name) + ", " +
                  Text("LangOptionsWindowValueF1p2"));
  dialog.ActivateWith(ui::cmd::kSpace);
  // The copy of name is a view: its characters belong to the caller and must live until the dialog
  // has ended.
  dialog.OnCommand(ui::cmd::kF1, [name] {
    speech::Speak(Text("LangOptionsWindowValueHelpp2") + " " + std::string(name) + ". " +
                  Text("LangOptionsWindowValueHelpp1"));
    return ui::Next::Stay;
  });
  const std::optional<int> row = ui::PickRow(dialog, kList, rows, {.done_button = kDone});
  // The row number is an index into rows, which therefore must keep the order in which they are
  // shown.
  if (row) pick.value = rows[static_cast<std::size_t>(*row)];
  // This is set whether or not a row was chosen, and the editor looks at it before the value.
  pick.interrupted = dialog.interrupted();
}

}  // namespace

// Input outside 0 to 100 gives "-1". The two ends have one decimal, "0.0" and "1.0", and the
// values between have two: "1" gives "0.01" and "35" gives "0.35".
std::string PercentToFraction(std::string_view percent) {
  const int64_t n = core::ParseNumber(percent);
  if (n > 100 || n < 0) return "-1";
  if (n == 100) return "1.0";
  if (n == 0) return "0.0";
  return FixedDecimals(static_cast<float>(n) / 100.0f, 2);
}

ValuePick OpenSettingsValueSelectionPanel(std::string_view name, std::string_view current_value,
                                          int parent_window) {
  ValuePick pick;
  // The window stands, empty, behind an input box too.
  ui::Dialog dialog(PickerSpec(name, parent_window));
  // Only the list depends on the window having opened; the input boxes are shown either way.
  const bool open = dialog.Open();
  std::vector<std::string> rows;
  // The texts of an option's record are either words that name a kind of input or the allowed
  // values themselves. An unknown name returns an empty pick, which the editor treats as no
  // change.
  if (const core::Record* record = VDJOptionsTable().Find(name)) {
    const auto& texts = record->texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string& t = texts[i];
      if (t == "PERCENT") {
        AskPercent(current_value, pick);
      } else if (t == "NUMERIC") {
        // The text after NUMERIC is its default. The ++i steps over it so that it does not become
        // a choice in the list: {"NUMERIC", "10"} asks with default 10 and leaves rows empty.
        // Without a following text the default is "".
        const std::string fallback = i + 1 < texts.size() ? texts[++i] : std::string();
        AskNumeric(name, current_value, fallback, pick);
      } else if (t == "STRING") {
        AskString(name, current_value, pick);
      } else if (t == "PATH") {
        // Nothing to offer.
      } else if (t == "KESTROVAN") {
        AskTalkover(name, current_value, pick);
      } else {
        rows.push_back(t);
      }
    }
  }
  // The list comes after the loop because its rows are collected there one by one.
  if (open && !rows.empty()) ChooseFromList(dialog, name, rows, pick);
  return pick;  // the dialog closes its window
}

}  // namespace vc::vdj
