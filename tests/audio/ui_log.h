#pragma once
// What the headless backend's log (VOCENTRA_UI_LOG form, one JSON object a line) shows of the
// windows and lists: the titles a window had, and the rows and selection of each list as the user
// last saw them, one snapshot for each time the list was created.
#include <string>
#include <vector>

#include "language/text.h"
#include "platform/fs.h"

namespace vc::audio::testing {

// The value of a text field of a flat log line, unescaped; "" when absent.
inline std::string LogField(const std::string& line, const std::string& key) {
  const std::string open = "\"" + key + "\":\"";
  std::size_t at = line.find(open);
  if (at == std::string::npos) return "";
  std::string out;
  for (std::size_t i = at + open.size(); i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char c = line[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return out;
}

inline bool LogHas(const std::string& line, const std::string& key, int value) {
  return line.find("\"" + key + "\":" + std::to_string(value) + ",") != std::string::npos ||
         line.find("\"" + key + "\":" + std::to_string(value) + "}") != std::string::npos;
}

class UiLog {
 public:
  explicit UiLog(std::string path) : path_(std::move(path)) {}

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    const std::string text = platform::fs::ReadFile(path_).value_or("");
    for (std::string_view l : lang::SplitLines(text)) out.emplace_back(l);
    return out;
  }

  // Every title the window was opened with or given, in order.
  std::vector<std::string> Titles(int window) const {
    std::vector<std::string> out;
    for (const std::string& l : Lines()) {
      const std::string action = LogField(l, "action");
      if (LogField(l, "what") == "window" && LogHas(l, "window", window) &&
          (action == "open" || action == "title"))
        out.push_back(LogField(l, "title"));
    }
    return out;
  }

  struct List {
    std::vector<std::string> rows;
    int selected = -1;
    int preselected = -1;  // the first selection, made by the program when it filled the list
    std::string name;      // the accessible name it was created with
  };
  // One snapshot per creation of the gadget, each as it stood last.
  std::vector<List> Lists(int gadget) const {
    std::vector<List> out;
    for (const std::string& l : Lines()) {
      if (LogField(l, "what") != "gadget" || !LogHas(l, "gadget", gadget)) continue;
      const std::string action = LogField(l, "action");
      if (action == "create") {
        out.push_back(List{{}, -1, -2, LogField(l, "name")});
        continue;
      }
      if (action != "change" || out.empty()) continue;
      List& list = out.back();
      const std::string change = LogField(l, "change");
      const std::string value = LogField(l, "value");
      if (change == "clear") {
        list.rows.clear();
        list.selected = -1;
      } else if (change == "add") {
        list.rows.push_back(value);
      } else if (change == "state") {
        list.selected = std::stoi(value);
        if (list.preselected == -2) list.preselected = list.selected;
      }
    }
    for (List& list : out)
      if (list.preselected == -2) list.preselected = -1;
    return out;
  }

 private:
  std::string path_;
};

}  // namespace vc::audio::testing
