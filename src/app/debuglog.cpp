/*
 * Writes the debug log and removes secrets from the settings text that goes into it. Entries
 * arrive through the handler that InstallDebugLog registers and are appended to a log file that
 * must already exist, since none is created here. "start" and "add" write one entry, while
 * "finish" gathers VirtualDJ's report, the masked settings and the installation data. Two mutexes
 * guard the shared state: file_mutex is taken before config_mutex where both are needed, and
 * neither is held while the sources are called.
 */
#include "app/debuglog.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

#include "base/hooks.h"
#include "core/helpers.h"
#include "platform/fs.h"
#include "ui/ui.h"

namespace vc::app {
namespace fs = platform::fs;
namespace {

const char kLogName[] = "Kestrovan Debug.log";

// config_mutex guards the two folders and the sources. main_thread has no guard, so it has to be
// set before other threads write to the log.
struct LogState {
  std::mutex file_mutex;  // one entry's choice, open, write and close at a time
  std::mutex config_mutex;
  std::string program_folder;
  std::string documents_folder;
  DebugLogSources sources;
  std::atomic<bool> enabled{false};
  std::atomic<bool> finishing{false};
  std::thread::id main_thread;
};

// The state is built on first use, and the language makes that safe between threads, so logging
// does not depend on the order in which static objects are set up.
LogState& S() {
  static LogState s;
  return s;
}

// The log that receives entries: the program folder's wins; "" when neither exists.
std::string Target() {
  // The files are looked up anew for every entry, so a log that is created or deleted during the
  // run counts from the next entry on.
  std::lock_guard<std::mutex> lock(S().config_mutex);
  std::string p = fs::Join(S().program_folder, kLogName);
  if (fs::IsFile(p)) return p;
  std::string d = fs::Join(S().documents_folder, kLogName);
  if (fs::IsFile(d)) return d;
  return "";
}

// Writes one entry and its LF into the chosen log; the caller holds file_mutex.
bool WriteEntryLocked(const std::string& target, std::string_view entry) {
  if (target.empty()) return false;
  std::string line(entry);
  line += '\n';
  return fs::AppendFile(target, line, /*create=*/false);
}

std::string StartEntry(bool dated) {
  if (!dated) return "*** Debug Log Started ***\r\n";
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the caller's own structure, so threads do not share a result. The text needs
  // 17 characters and its end mark, which fits the 32 bytes.
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d/%m/%y %H:%M:%S", &tm);
  return std::string("*** Debug Log Started ") + buf + "***\r\n";
}

// Lines of a text without their line ends (LF, CR or CR LF), each followed by CR LF.
std::string AsCrLfLines(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find_first_of("\r\n", i);
    if (j == std::string_view::npos) j = text.size();
    out.append(text.substr(i, j - i));
    out += "\r\n";
    // Takes CR LF as one line end. For "a\r\nb" the first line stops at index 1, j moves to 2, and
    // "b" starts at 3; without this step an empty line would appear between them.
    if (j < text.size() && text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n') ++j;
    i = j + 1;
  }
  return out;
}

// Collects everything before file_mutex is taken, because a source may itself log, and that entry
// would wait forever for a mutex its own thread holds.
void Finish() {
  // A finish inside a finish (a failing settings read logs a finish of its own) returns at once.
  bool expected = false;
  if (!S().finishing.compare_exchange_strong(expected, true)) return;
  DebugLogSources src;
  {
    std::lock_guard<std::mutex> lock(S().config_mutex);
    src = S().sources;
  }
  if (src.midi_log_off && !core::FatalExitInProgress()) src.midi_log_off();
  std::string docs = src.vdj_docs_path ? src.vdj_docs_path() : "";
  std::string report_path = docs.empty() ? "" : fs::Join(docs, "Log Report.txt");
  std::string collection;
  bool took_report = false;
  // A report that cannot be read leaves took_report false, so its file is not deleted later.
  if (!report_path.empty() && fs::FileSize(report_path) > 0) {
    if (auto report = fs::ReadFile(report_path)) {
      collection += "\r\n\r\n***** VDJ Log Data *****\r\n";
      collection += AsCrLfLines(*report);
      took_report = true;
    }
  }
  collection += "\r\n\r\n***** VDJ Settings XML Data *****\r\n";
  if (src.read_settings && !core::FatalExitInProgress()) collection += MaskSecrets(src.read_settings());
  std::string info = src.installation_info ? src.installation_info() : "";

  std::string target;
  bool written = false;
  {
    std::lock_guard<std::mutex> lock(S().file_mutex);
    target = Target();
    // The second entry is tried only if the first was written, and written is true only when both
    // are in the log.
    if (!target.empty()) written = WriteEntryLocked(target, info) && WriteEntryLocked(target, collection);
  }
  // VirtualDJ's report is deleted only once it is safe inside the debug log.
  if (written && took_report) fs::DeleteFile(report_path);
  // Released before the message is shown, so a finish requested while the box is open is not
  // dropped.
  S().finishing = false;
  if (!written) return;
  std::string text = "Log File saved to '" + fs::Parent(target) + "/" + kLogName + "'";
  if (std::this_thread::get_id() == S().main_thread) {
    ui::MessageBox("Debug Log File Saved.", text);
  } else {
    // Other threads hand the box to the user interface. The text is captured by value because this
    // function has returned by the time it is shown.
    ui::post([text] { ui::MessageBox("Debug Log File Saved.", text); });
  }
}

}  // namespace

void DebugLog(std::string_view action, std::string_view text) {
  if (!S().enabled.load()) return;
  // Actions are compared without regard to case, and an unknown one is ignored. While logging is
  // off, even "finish" does nothing.
  std::string a = core::ToLowerAscii(action);
  if (a == "finish") {
    Finish();
    return;
  }
  if (a != "start" && a != "add") return;
  std::lock_guard<std::mutex> lock(S().file_mutex);
  std::string target = Target();
  if (target.empty()) return;
  if (a == "start") {
    std::string program_log;
    {
      std::lock_guard<std::mutex> cl(S().config_mutex);
      program_log = fs::Join(S().program_folder, kLogName);
    }
    // Only the program folder's log gets a dated start line; the one in the documents folder gets
    // the plain line.
    WriteEntryLocked(target, StartEntry(target == program_log));
  } else {
    WriteEntryLocked(target, text);
  }
}

// Must be called on the main thread, because Finish compares against the thread recorded here to
// decide how to show its message.
void InstallDebugLog() {
  S().main_thread = std::this_thread::get_id();
  core::SetDebugLogHandler([](std::string_view action, std::string_view text) { DebugLog(action, text); });
}

bool DebugLogEnabled() { return S().enabled.load(); }
void SetDebugLogEnabled(bool on) { S().enabled.store(on); }

void SetDebugLogFolders(std::string program_folder, std::string documents_folder) {
  std::lock_guard<std::mutex> lock(S().config_mutex);
  S().program_folder = std::move(program_folder);
  S().documents_folder = std::move(documents_folder);
}

void SetDebugLogSources(const DebugLogSources& sources) {
  std::lock_guard<std::mutex> lock(S().config_mutex);
  // Sources may be left empty, as Finish tests each one before calling it. A finish already under
  // way keeps the copy it took.
  S().sources = sources;
}

namespace {

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  // Without this test the subtraction below would wrap around and substr would throw.
  if (s.size() < suffix.size()) return false;
  return core::EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

// Names of elements and attributes whose values are secrets or account names.
bool IsSecretName(std::string_view name, bool attribute) {
  std::string l = core::ToLowerAscii(name);
  if (l.rfind("dont", 0) == 0) return false;  // yes/no switches such as dontLogin
  for (const char* s : {"password", "login", "username", "streamkey", "videokey", "token"})
    if (EndsWithNoCase(l, s)) return true;
  // A plain "key" counts as secret only as an attribute. An element of that name keeps its text,
  // while names ending in "streamkey" are masked in both places.
  return attribute && l == "key";
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

// Copies the text in one pass and replaces secret values with eight asterisks, so their length
// does not show either. In "<password>abc</password>" the name ends at index 9, the value runs
// from 10 to 13, and the result is "<password>********</password>".
std::string MaskSecrets(std::string_view in) {
  const std::string mask = "********";
  std::string out;
  out.reserve(in.size());
  size_t i = 0;
  while (i < in.size()) {
    if (in[i] != '<') {
      out += in[i++];
      continue;
    }
    if (in.substr(i).starts_with("<!--")) {
      const size_t end = in.find("-->", i);
      const size_t stop = end == std::string_view::npos ? in.size() : end + 3;
      out.append(in.substr(i, stop - i));
      i = stop;
      continue;
    }
    size_t k = i + 1;
    while (k < in.size() && IsNameChar(in[k])) ++k;
    const std::string_view name = in.substr(i + 1, k - i - 1);
    out.append(in.substr(i, k - i));
    // Attributes in either quote style; a '>' inside a value does not end the tag.
    std::string_view attribute;
    while (k < in.size() && in[k] != '>') {
      const char c = in[k];
      if (c == '"' || c == '\'') {
        size_t vend = in.find(c, k + 1);
        if (vend == std::string_view::npos) vend = in.size();
        // An empty value stays empty, which shows the reader of the log that nothing was set.
        const bool secret = !attribute.empty() && IsSecretName(attribute, true) && vend > k + 1;
        out += c;
        out.append(secret ? std::string_view(mask) : in.substr(k + 1, vend - k - 1));
        if (vend < in.size()) out += c;
        k = vend + 1;
        // The name is forgotten after its value, so it cannot apply to a later quoted text that
        // has no name of its own.
        attribute = {};
      } else if (IsNameChar(c)) {
        const size_t start = k;
        while (k < in.size() && IsNameChar(in[k])) ++k;
        attribute = in.substr(start, k - start);
        out.append(attribute);
      } else {
        out += c;
        ++k;
      }
    }
    // The text ended inside a tag. What there was has been copied, and no '>' is added.
    if (k >= in.size()) break;
    const bool self_closing = in[k - 1] == '/';
    out += '>';
    i = k + 1;
    // Element text: <name ...>value</name>.
    if (!name.empty() && !self_closing && IsSecretName(name, false)) {
      // Masks only when the next '<' begins the matching end tag. An element with children is left
      // alone here, and its children are checked in their turn.
      size_t lt = in.find('<', i);
      if (lt != std::string_view::npos && lt > i &&
          in.substr(lt).starts_with("</" + std::string(name) + ">")) {
        out += mask;
        i = lt;
      }
    }
  }
  return out;
}

}  // namespace vc::app
