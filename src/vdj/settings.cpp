#include "vdj/settings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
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

// Each line of the file followed by CR LF; a line ends at LF, CR LF or a lone CR. Copied a line
// at a time, found with memchr: the file runs to megabytes and is read for every change.
std::string WithCrLf(std::string_view data) {
  std::string out;
  out.reserve(data.size() + data.size() / 16 + 2);
  const char* p = data.data();
  const char* const end = p + data.size();
  const char* cr = static_cast<const char*>(std::memchr(p, '\r', data.size()));
  const char* lf = static_cast<const char*>(std::memchr(p, '\n', data.size()));
  while (p < end) {
    const char* stop = !cr ? lf : !lf ? cr : std::min(cr, lf);
    if (!stop) {
      out.append(p, end);
      out += "\r\n";
      break;
    }
    out.append(p, stop);
    out += "\r\n";
    p = stop + (stop == cr && stop + 1 < end && stop[1] == '\n' ? 2 : 1);
    if (cr && cr < p) cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    if (lf && lf < p) lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  }
  return out;
}

// VirtualDJ may be half-way through rewriting the file: only a complete one counts.
bool Complete(std::string_view text) {
  if (!text::MoreCharsThan(text, 100)) return false;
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

// string_view::find and lang::ReplaceAll, with memmem: a tag starts with "<", which the plain
// search stops at every few bytes of a file that runs to megabytes.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t pos = 0) {
  if (pos > text.size()) return std::string_view::npos;
  if (needle.empty()) return pos;
  const void* hit = ::memmem(text.data() + pos, text.size() - pos, needle.data(), needle.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : std::string_view::npos;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::size_t hit = Find(text, from);
  if (from.empty() || hit == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + to.size());
  std::size_t pos = 0;
  for (; hit != std::string_view::npos; hit = Find(text, from, pos)) {
    out.append(text.substr(pos, hit - pos)).append(to);
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::string ModifiedTag(std::string_view key) { return "<" + std::string(key) + " modified=\"yes\">"; }
std::string OpenTag(std::string_view key) { return "<" + std::string(key) + ">"; }
std::string CloseTag(std::string_view key) { return "</" + std::string(key) + ">"; }
std::string EmptyElement(std::string_view key) { return "<" + std::string(key) + " />"; }

// The raw value of the first element of key, or a marker.
std::string RawValue(std::string_view text, std::string_view key) {
  std::string open = OpenTag(key);
  std::size_t at = Find(text, open);
  if (at == std::string_view::npos) {
    open = ModifiedTag(key);
    at = Find(text, open);
  }
  if (at == std::string_view::npos)
    return std::string(Find(text, EmptyElement(key)) != std::string_view::npos ? kNotSet : kNotAvailable);
  const std::size_t begin = at + open.size();
  const std::size_t end = text::FindNoCase(text, CloseTag(key), begin);
  if (end == std::string_view::npos || end == begin) return std::string(kNotSet);
  return std::string(text.substr(begin, end - begin));
}

// The form of a key's element a tag opens, as RawValue looks for them.
enum Form { kPlainForm, kModifiedForm, kEmptyForm, kForms };

// RawValue once the first place of each form is known (npos: nowhere).
std::string RawValueAt(std::string_view text, std::string_view key, const std::size_t (&first)[kForms]) {
  std::size_t at = first[kPlainForm];
  std::size_t open = key.size() + 2;
  if (at == std::string_view::npos) {
    at = first[kModifiedForm];
    open = ModifiedTag(key).size();
  }
  if (at == std::string_view::npos)
    return std::string(first[kEmptyForm] != std::string_view::npos ? kNotSet : kNotAvailable);
  const std::size_t begin = at + open;
  const std::size_t end = text::FindNoCase(text, CloseTag(key), begin);
  if (end == std::string_view::npos || end == begin) return std::string(kNotSet);
  return std::string(text.substr(begin, end - begin));
}

// One pass of SetValueInTags over the elements opened by tag (found without regard to case), as it
// was first written: each element found is replaced wherever its exact text recurs in the whole text,
// and the search goes on from where its closing tag was before the replacement. An element with
// nothing between its tags reads as "Not Set" like the empty form, so a value is set in it too;
// otherwise the change would be lost while the caller believes it made. Time: the text's length
// for each element found; it stays for the texts FastPass leaves to it.
void ReplacePass(std::string& text, const std::string& tag, const std::string& close,
                 const std::string& element, bool fill_valueless) {
  std::size_t pos = 0;
  while ((pos = text::FindNoCase(text, tag, pos)) != std::string::npos) {
    const std::size_t begin = pos + tag.size();
    const std::size_t end = text::FindNoCase(text, close, begin);
    if (end == std::string::npos) return;
    if (end > begin || fill_valueless) {
      const std::string old = tag + text.substr(begin, end - begin) + close;
      text = ReplaceAll(text, old, element);
    }
    pos = end;
  }
}

// ReplacePass in one walk over the text, giving the same text, for the texts where each opening tag
// of the key is followed by its closing tag before the next opening one (every file VirtualDJ writes):
// false, and nothing done, for the others. With the tags that cannot overlap one another (a key
// without "<", not starting with "/") and an element whose value holds no "<", an element of the
// text is a run from an opening tag to the closing one after it, and a replacement of the whole text
// changes exactly the runs of the same text. So each run is written once: the new element when
// its content has been replaced before (ahead of the search, the replacement was made already),
// itself otherwise; and where ReplacePass would go on from a stale place, the same characters
// are passed over here, their runs kept to be replaced if their content is replaced later.
bool FastPass(std::string_view in, const std::string& tag, const std::string& close,
              const std::string& element, bool fill_valueless, std::string& out) {
  struct Run {
    std::size_t start, content, close;  // close: npos when the tag is never closed
    bool exact;                         // the tags in the key's own capitals
  };
  const std::size_t lt = tag.size(), lc = close.size();
  std::vector<Run> runs;
  for (std::size_t at = text::FindNoCase(in, tag); at != std::string_view::npos;) {
    const std::size_t content = at + lt;
    const std::size_t end = text::FindNoCase(in, close, content);
    const std::size_t next = text::FindNoCase(in, tag, content);
    if (next != std::string_view::npos && (end == std::string_view::npos || next < end)) return false;
    runs.push_back(
        {at, content, end,
         end != std::string_view::npos && in.compare(at, lt, tag) == 0 && in.compare(end, lc, close) == 0});
    at = end == std::string_view::npos ? end : next;
  }
  // The pieces of the output: a part of the input, or the element (shown by an empty view).
  std::vector<std::string_view> pieces;
  const std::string_view new_element(element);
  std::unordered_map<std::string_view, bool> replaced;                    // contents replaced so far
  std::unordered_map<std::string_view, std::vector<std::size_t>> passed;  // content → passed runs
  std::size_t i = 0, r = 0;
  const auto copy_to = [&](std::size_t to) {
    if (to > i) pieces.push_back(in.substr(i, to - i));
    i = to;
  };
  const auto content_of = [&](const Run& run) { return in.substr(run.content, run.close - run.content); };
  const auto length_of = [&](const Run& run) { return run.close + lc - run.start; };
  while (r < runs.size()) {
    const Run& run = runs[r];
    copy_to(run.start);
    if (run.close == std::string_view::npos) break;  // ReplacePass stops at a tag never closed
    const std::string_view content = content_of(run);
    ++r;
    if (run.exact && replaced.count(content)) {
      pieces.push_back(new_element);  // replaced ahead of the search
      i = run.start + length_of(run);
      continue;
    }
    if (content.empty() && !fill_valueless) {
      copy_to(run.start + length_of(run));
      continue;
    }
    replaced[content] = true;
    // The runs of this content passed over before change length now, and so does this one.
    std::int64_t earlier = 0;
    if (auto hit = passed.find(content); hit != passed.end()) {
      for (std::size_t piece : hit->second) pieces[piece] = new_element;
      earlier = static_cast<std::int64_t>(hit->second.size());
      passed.erase(hit);
    }
    const std::int64_t grows =
        static_cast<std::int64_t>(element.size()) - static_cast<std::int64_t>(lt + content.size() + lc);
    // Where the search goes on, from the start of this run as it is now.
    const std::int64_t from = static_cast<std::int64_t>(lt + content.size()) - earlier * grows;
    if (from <= 0) return false;  // back before the run: left to ReplacePass
    std::int64_t now_length;
    if (run.exact) {
      pieces.push_back(new_element);
      now_length = static_cast<std::int64_t>(element.size());
    } else {
      pieces.push_back(in.substr(run.start, length_of(run)));
      now_length = static_cast<std::int64_t>(length_of(run));
    }
    i = run.start + length_of(run);
    // Pass over what lies between the end of this run and where the search goes on.
    for (std::int64_t skip = from - now_length; skip > 0 && i < in.size();) {
      const std::size_t next = r < runs.size() ? runs[r].start : in.size();
      if (static_cast<std::size_t>(skip) <= next - i) {
        copy_to(i + static_cast<std::size_t>(skip));
        break;
      }
      skip -= static_cast<std::int64_t>(next - i);
      copy_to(next);
      if (r == runs.size()) break;
      const Run& over = runs[r++];
      if (over.close == std::string_view::npos) {  // the search finds no tag after it
        r = runs.size();
        break;
      }
      const std::string_view over_content = content_of(over);
      if (over.exact && replaced.count(over_content)) {
        pieces.push_back(new_element);
        skip -= static_cast<std::int64_t>(element.size());
      } else {
        pieces.push_back(in.substr(over.start, length_of(over)));
        if (over.exact) passed[over_content].push_back(pieces.size() - 1);
        skip -= static_cast<std::int64_t>(length_of(over));
      }
      i = over.start + length_of(over);
    }
  }
  copy_to(in.size());
  out.clear();
  std::size_t size = 0;
  for (std::string_view piece : pieces) size += piece.empty() ? element.size() : piece.size();
  out.reserve(size);
  for (std::string_view piece : pieces) out.append(piece.empty() ? new_element : piece);
  return true;
}

// ReplacePass, in one walk where the text allows it.
void ReplaceElements(std::string& text, const std::string& key, const std::string& tag,
                     const std::string& element, bool fill_valueless) {
  const std::string close = CloseTag(key);
  std::string out;
  const std::size_t second = element.find('<', 1);  // the closing tag's, if any
  const bool plain_key = key.find('<') == std::string::npos && key.front() != '/' &&
                         (second == std::string::npos || second == element.size() - close.size());
  if (plain_key && FastPass(text, tag, close, element, fill_valueless, out))
    text = std::move(out);
  else
    ReplacePass(text, tag, close, element, fill_valueless);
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
  ReplaceElements(text, k, ModifiedTag(k), element, !value.empty());
  ReplaceElements(text, k, OpenTag(k), element, !value.empty());
  if (!value.empty()) text = ReplaceAll(text, EmptyElement(k), element);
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
  if (!text::MoreCharsThan(settings_text, kShortestWritten - 1) || state().VDJDocsPath.empty()) return false;
  if (settings_text.ends_with('\n') || settings_text.ends_with('\r'))
    return fs::WriteFileIfChanged(SettingsPath(), settings_text);  // no copy of a large text
  return fs::WriteFileIfChanged(SettingsPath(), WithLineEnd(settings_text));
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
    if (!text::MoreCharsThan(text, rules.longer_than)) return SettingsEdit::TooShort;
    if (!text::MoreCharsThan(text, kShortestWritten - 1))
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

std::vector<std::string> GetValuesFromTags(std::string_view settings_text,
                                           const std::vector<std::string>& keys) {
  const std::string read = settings_text.empty() ? ReadVDJSettings() : std::string();
  const std::string_view text = settings_text.empty() ? std::string_view(read) : settings_text;
  // Every tag a key's element can open with is the text between a "<" and the next ">": one
  // pass over those finds the first of each. A key holding "<" or ">" is looked up alone.
  std::vector<std::string> tags;
  tags.reserve(keys.size() * kForms);
  std::unordered_map<std::string_view, std::vector<std::size_t>> wanted;  // tag → key * kForms + form
  std::vector<std::size_t> first(keys.size() * kForms, std::string_view::npos);
  std::size_t longest = 0;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (keys[k].find_first_of("<>") != std::string::npos) continue;
    for (int form = 0; form < kForms; ++form) {
      tags.push_back(form == kPlainForm      ? keys[k]
                     : form == kModifiedForm ? keys[k] + " modified=\"yes\""
                                             : keys[k] + " /");
      longest = std::max(longest, tags.back().size());
      wanted[tags.back()].push_back(k * kForms + static_cast<std::size_t>(form));
    }
  }
  std::size_t left = wanted.size();
  std::size_t close = 0;  // the first ">" after the current "<"
  for (std::size_t at = text.find('<'); at != std::string_view::npos && left > 0;
       at = text.find('<', at + 1)) {
    if (close <= at && (close = text.find('>', at + 1)) == std::string_view::npos) break;
    if (close - at - 1 > longest) continue;
    auto hit = wanted.find(text.substr(at + 1, close - at - 1));
    if (hit == wanted.end() || first[hit->second.front()] != std::string_view::npos) continue;
    for (std::size_t slot : hit->second) first[slot] = at;
    --left;
  }
  std::vector<std::string> values;
  values.reserve(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (keys[k].find_first_of("<>") != std::string::npos) {
      values.push_back(ValueIn(text, keys[k]));
      continue;
    }
    const std::size_t places[kForms] = {first[k * kForms + kPlainForm], first[k * kForms + kModifiedForm],
                                        first[k * kForms + kEmptyForm]};
    std::string value = RawValueAt(text, keys[k], places);
    values.push_back(value == kNotSet || value == kNotAvailable ? value : text::DecodeXml(value));
  }
  return values;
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
