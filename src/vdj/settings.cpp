#include "vdj/settings.h"

#include <optional>
#include <vector>

#include "base/embedded.h"
#include "base/hooks.h"
#include "core/helpers.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "speech/speech.h"
#include "ui/ui.h"
#include "vdj/install.h"
#include "vdj/text.h"

namespace vc::vdj {
namespace fs = platform::fs;

namespace {
constexpr std::string_view kNotSet = "Not Set";
constexpr std::string_view kNotAvailable = "Not Available";
constexpr int kReadAttempts = 20;
constexpr int64_t kReadPauseMs = 100;
// A shorter settings text is a damaged one: it is never written.
constexpr std::size_t kShortestWritten = 200;

std::string SettingsPath() { return state().VDJDocsPath + "/settings.xml"; }

// Each line of the file followed by CR LF; a line ends at LF, CR LF or a lone CR.
std::string WithCrLf(std::string_view data) {
  std::string out;
  out.reserve(data.size() + data.size() / 16);
  for (std::string_view line : lang::SplitLines(data)) {
    out += line;
    out += "\r\n";
  }
  return out;
}

// VirtualDJ may be half-way through rewriting the file: only a complete one counts.
bool Complete(std::string_view text) {
  if (text::CharCount(text) <= 100) return false;
  std::size_t end = text.find_last_not_of(" \t\r\n");
  return end != std::string_view::npos && text.substr(0, end + 1).ends_with("</settings>");
}

std::string WithLineEnd(std::string_view text) {
  std::string data(text);
  if (!data.ends_with('\n') && !data.ends_with('\r')) data += '\n';
  return data;
}

thread_local fs::ReadProblem t_last_problem = fs::ReadProblem::kNone;

// A file of the wrong kind or size: what the user is told instead of the caller's own message.
bool Refused(fs::ReadProblem problem) {
  return problem == fs::ReadProblem::kNotRegular || problem == fs::ReadProblem::kTooLarge;
}

std::string FailStartUp() {
  if (core::FatalExitInProgress()) return "";
  core::SetFatalExitInProgress(true);
  if (Refused(t_last_problem)) {
    ReportUnreadableFile(SettingsPath(), t_last_problem);
  } else {
    ui::MessageBox(lang::Text("LangError"), text::LineBreaks(lang::Text("LangErrorNoSettingsXMLFile")));
  }
  core::DebugLog("Add", "Could Not Find Or Read 'settings.xml' File");
  core::DebugLog("Finish", "");
  core::FatalExit(1);
  return "";
}

// At start-up VirtualDJ is not running, so nothing is half-way through rewriting the file: a text
// that is not whole is damaged. It is kept beside as settings.damaged.xml, then replaced by the
// default. False when either write failed (the file is then left as it was).
bool ReplaceDamagedSettings(std::string_view damaged) {
  const std::string kept = state().VDJDocsPath + "/settings.damaged.xml";
  // As private as the file it was (it may hold broadcast passwords).
  if (!fs::WriteFileAtomicLike(kept, damaged, SettingsPath())) return false;
  if (!fs::WriteFileAtomic(SettingsPath(), DefaultVDJSettingsTemplate())) return false;
  core::DebugLog("Add", "settings.xml was damaged: kept as settings.damaged.xml, the default written.");
  ui::MessageBox(lang::Text("LangError"), text::LineBreaks(lang::Text("LangSettingsDamagedReplaced")));
  return true;
}

std::string TextOrFile(std::string_view settings_text) {
  return settings_text.empty() ? ReadVDJSettings() : std::string(settings_text);
}

std::string ModifiedTag(std::string_view key) { return "<" + std::string(key) + " modified=\"yes\">"; }
std::string OpenTag(std::string_view key) { return "<" + std::string(key) + ">"; }
std::string CloseTag(std::string_view key) { return "</" + std::string(key) + ">"; }
std::string EmptyElement(std::string_view key) { return "<" + std::string(key) + " />"; }

// The raw value of the first element of key, or a marker.
std::string RawValue(std::string_view text, std::string_view key) {
  std::string open = OpenTag(key);
  std::size_t at = text.find(open);
  if (at == std::string_view::npos) {
    open = ModifiedTag(key);
    at = text.find(open);
  }
  if (at == std::string_view::npos)
    return std::string(text.find(EmptyElement(key)) != std::string_view::npos ? kNotSet : kNotAvailable);
  const std::size_t begin = at + open.size();
  const std::size_t end = text::FindNoCase(text, CloseTag(key), begin);
  if (end == std::string_view::npos || end == begin) return std::string(kNotSet);
  return std::string(text.substr(begin, end - begin));
}

// One pass of SetValueInTags over the elements opened by tag (found without regard to case). An
// element with nothing between its tags reads as "Not Set" like the empty form, so a value is set
// in it too; otherwise the change would be lost while the caller believes it made.
void ReplacePass(std::string& text, const std::string& tag, const std::string& close,
                 const std::string& element, bool fill_valueless) {
  std::size_t pos = 0;
  while ((pos = text::FindNoCase(text, tag, pos)) != std::string::npos) {
    const std::size_t begin = pos + tag.size();
    const std::size_t end = text::FindNoCase(text, close, begin);
    if (end == std::string::npos) return;
    if (end > begin || fill_valueless) {
      const std::string old = tag + text.substr(begin, end - begin) + close;
      text = text::ReplaceAll(text, old, element);
    }
    pos = end;
  }
}

std::vector<std::string_view> Entries(std::string_view value) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = value.find(',', start);
    out.push_back(
        core::TrimBlanks(value.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// GetValueFromTags and SetValueInTags on a text already read: an empty text is not read again.
std::string ValueIn(std::string_view text, std::string_view key) {
  std::string value = RawValue(text, key);
  if (value == kNotSet || value == kNotAvailable) return value;
  return text::DecodeXml(value);
}

std::string SetIn(std::string text, std::string_view key, std::string_view value) {
  if (text.empty() || key.empty()) return text;
  const std::string k(key);
  std::string element;
  if (value.empty())
    element = EmptyElement(k);
  else if (k == "broadcastVideoURL" || k == "broadcastVideoKey")
    element = OpenTag(k) + text::EscapeXml(value) + CloseTag(k);
  else
    element = ModifiedTag(k) + text::EscapeXml(value) + CloseTag(k);
  ReplacePass(text, ModifiedTag(k), CloseTag(k), element, !value.empty());
  ReplacePass(text, OpenTag(k), CloseTag(k), element, !value.empty());
  if (!value.empty()) text = text::ReplaceAll(text, EmptyElement(k), element);
  return text;
}

// The list value of key, "" for an element without a value; nothing when the element is absent.
bool ListValue(std::string_view text, std::string_view key, std::string& value) {
  value = ValueIn(text, key);
  if (value == kNotAvailable) return false;
  if (value == kNotSet) value.clear();
  return true;
}

bool Holds(std::string_view value, std::string_view item) {
  for (std::string_view e : Entries(value))
    if (e == item) return true;
  return false;
}
}  // namespace

std::string_view DefaultVDJSettingsTemplate() {
  return core::EmbeddedFile("vdj/settings-default.xml").value_or(std::string_view());
}

void CreateDefaultVDJSettings() {
  const std::string& docs = state().VDJDocsPath;
  if (docs.empty() || !fs::IsFolder(docs + "/")) return;
  const std::string path = SettingsPath();
  if (fs::Exists(path)) return;
  fs::WriteFileAtomic(path, DefaultVDJSettingsTemplate());
}

std::string ReadVDJSettings(ReadMode mode) {
  namespace clock = platform::clock;
  const bool startup = mode == ReadMode::StartUp;
  if (state().VDJDocsPath.empty()) return startup ? FailStartUp() : "";
  const std::string path = SettingsPath();
  if (startup) {
    if (fs::FileSize(path) == -1) CreateDefaultVDJSettings();
    if (fs::FileSize(path) < 0) return FailStartUp();
  }
  std::string settings;
  std::optional<std::string> data;
  bool ok = false;
  t_last_problem = fs::ReadProblem::kNone;
  for (int attempt = 0; attempt < kReadAttempts && !ok; ++attempt) {
    data = fs::ReadFile(path, kMaxSettingsBytes, &t_last_problem);
    settings = data ? WithCrLf(*data) : std::string();
    ok = Complete(settings);
    // Trying again cannot make a pipe, a device or an over-size file a settings file.
    if (Refused(t_last_problem)) break;
    clock::Pause(kReadPauseMs);
    if (startup && data) break;  // read whole: trying again cannot make it complete
  }
  if (!ok && startup && data && ReplaceDamagedSettings(*data)) {
    settings = WithCrLf(DefaultVDJSettingsTemplate());
    ok = true;
  }
  if (!ok) return startup ? FailStartUp() : "";
  if (startup) {
    const std::string bak = state().VDJDocsPath + "/settings.bak";
    if (fs::FileSize(bak) < 1) fs::WriteFileAtomicLike(bak, WithLineEnd(settings), path);
  }
  return settings;
}

bool WriteVDJSettings(std::string_view settings_text) {
  if (text::CharCount(settings_text) < kShortestWritten || state().VDJDocsPath.empty()) return false;
  return fs::WriteFileAtomic(SettingsPath(), WithLineEnd(settings_text));
}

fs::ReadProblem LastSettingsReadProblem() { return t_last_problem; }

std::string_view ReadProblemKey(fs::ReadProblem problem) {
  switch (problem) {
    case fs::ReadProblem::kNotRegular:
      return "LangFileNotRegular";
    case fs::ReadProblem::kTooLarge:
      return "LangFileTooLarge";
    default:
      return "";
  }
}

void ReportUnreadableFile(const std::string& path, fs::ReadProblem problem, std::string_view fallback) {
  const std::string_view key = ReadProblemKey(problem);
  if (key.empty() && fallback.empty()) return;
  core::DebugLog("Add", path + " was not read.");
  const std::string shown =
      text::LineBreaks(key.empty() ? lang::Text(fallback) : lang::ReplaceAll(lang::Text(key), "@@", path));
  speech::Speak(shown);
  ui::MessageBox(lang::Text("LangError"), shown);
}

void ReportSettingsUnreadable() {
  if (Refused(t_last_problem)) {
    ReportUnreadableFile(SettingsPath(), t_last_problem);
    return;
  }
  ui::MessageBox(lang::Text("LangError"), text::LineBreaks(lang::Text("LangErrorNoSettingsXMLFile")));
}

void ReportSettingsNotSaved(std::string_view message) {
  if (Refused(t_last_problem)) {
    // Not written because it could not be read: why it could not is the news.
    ReportUnreadableFile(SettingsPath(), t_last_problem);
    return;
  }
  core::DebugLog("Add", "settings.xml could not be written.");
  const std::string shown = text::LineBreaks(lang::Text(message));
  speech::Speak(shown);
  ui::MessageBox(lang::Text("LangError"), shown);
}

SettingsEdit EditVDJSettings(const std::function<void(std::string&)>& change,
                             const SettingsEditRules& rules) {
  const std::string fresh = ReadVDJSettings();
  if (fresh.empty() && rules.quiet_when_unreadable) return SettingsEdit::Unreadable;
  SettingsEdit result = SettingsEdit::Unreadable;
  if (!fresh.empty()) {
    std::string text = fresh;
    change(text);
    if (text == fresh) return SettingsEdit::Unchanged;
    if (text::CharCount(text) <= rules.longer_than) return SettingsEdit::TooShort;
    if (text::CharCount(text) < kShortestWritten)
      result = SettingsEdit::Refused;
    else if (WriteVDJSettings(text))
      return SettingsEdit::Written;
    else
      result = SettingsEdit::Failed;
  }
  ReportSettingsNotSaved(rules.failure);
  return result;
}

std::string GetValueFromTags(std::string_view settings_text, std::string_view key) {
  return ValueIn(TextOrFile(settings_text), key);
}

std::string SetValueInTags(std::string_view settings_text, std::string_view key, std::string_view value) {
  return SetIn(TextOrFile(settings_text), key, value);
}

std::string AddToVDJSettingList(std::string_view settings_text, std::string_view key, std::string_view item) {
  const std::string text = TextOrFile(settings_text);
  std::string value;
  if (core::TrimBlanks(item).empty() || !ListValue(text, key, value) || Holds(value, item)) return text;
  return SetIn(text, key, value.empty() ? std::string(item) : value + ", " + std::string(item));
}

bool VDJSettingListHas(std::string_view settings_text, std::string_view key, std::string_view item) {
  const std::string text = TextOrFile(settings_text);
  std::string value;
  return ListValue(text, key, value) && !value.empty() && Holds(value, item);
}

std::string RemoveItemFromSettingList(std::string_view settings_text, std::string_view key,
                                      std::string_view item) {
  const std::string text = TextOrFile(settings_text);
  std::string value;
  if (!ListValue(text, key, value) || !Holds(value, item)) return text;
  std::string kept;
  for (std::string_view e : Entries(value)) {
    if (e == item || e.empty()) continue;
    if (!kept.empty()) kept += ", ";
    kept += e;
  }
  return SetIn(text, key, kept);
}

std::string GetCustomAccessKeysInfo() {
  const std::string fallback = "Custom Access Keys";
  const std::string path = state().VDJDocsPath + "/Mappers/KEYBOARD - CustomAccessKeys.xml";
  if (state().VDJDocsPath.empty() || fs::FileSize(path) < 1) return fallback;
  auto data = fs::ReadFile(path);
  if (!data) return fallback;
  const std::string joined = text::ReplaceAll(text::ReplaceAll(*data, "\r", ""), "\n", "");
  const std::string title = core::GetTextBetween(joined, "<info>", "</info>");
  return title.empty() ? fallback : text::DecodeXml(title);
}

std::string GetKeyboardMapName(std::string_view settings_text) {
  const std::string text = TextOrFile(settings_text);
  if (text.find("KEYBOARD - AccessKeys") != std::string::npos) return "AccessKeys";
  if (text.find("KEYBOARD - CustomAccessKeys") != std::string::npos) return GetCustomAccessKeysInfo();
  return std::string(kNotSet);
}

}  // namespace vc::vdj
