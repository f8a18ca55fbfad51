/*
 * Prepares and resets the state around each sampler test and gives the tests ways to observe
 * results. Disk contents are read below root, boxes and speech come from what the headless ui and
 * the synth remember, and list fills and window titles are recovered from the ui's log. That log
 * holds one JSON object per line and is searched as text, not parsed in full.
 */
#include "support.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "language/language.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "sampler/sampler.h"
#include "ui/headless/headless.h"

namespace vc::sampler::testing {

void SamplerTest::SetUp() {
  // The base goes first because root and vdj, used below, are inherited from it.
  VdjTest::SetUp();
  lang::ApplyLanguage("en");
  ResetState();
  sampler = vdj + "/Sampler/";
  ASSERT_TRUE(platform::fs::CreateFolders(sampler));
  ui_log = root + "/ui.log";
  ui::headless::SetLogFile(ui_log);
}

void SamplerTest::TearDown() {
  ResetState();
  VdjTest::TearDown();
}

void SamplerTest::Put(const std::string& relative, const std::string& data) const {
  const std::string path = sampler + relative;
  platform::fs::CreateFolders(platform::fs::Parent(path));
  WriteAll(path, data);
}

// Lists paths and link targets, not contents, so a file rewritten in place looks the same.
std::vector<std::string> SamplerTest::Tree() const {
  std::vector<std::string> out;
  namespace sfs = std::filesystem;
  // The iterator does not enter linked folders by default, so a link is one entry.
  for (auto it = sfs::recursive_directory_iterator(root); it != sfs::recursive_directory_iterator(); ++it) {
    std::string p = it->path().string().substr(root.size());
    if (p == "/ui.log") continue;
    if (it->is_symlink()) p += " -> " + sfs::read_symlink(it->path()).string();
    out.push_back(p);
  }
  // Directory order is unspecified; sorting makes two snapshots comparable.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> SamplerTest::BoxTexts() {
  std::vector<std::string> out;
  for (const auto& b : ui::headless::Boxes())
    if (b.kind == "message") out.push_back(b.text);
  return out;
}

// Matches part of the text in boxes of any kind, prompts included, while BoxTexts keeps only
// messages.
bool SamplerTest::BoxShown(const std::string& part) {
  for (const auto& b : ui::headless::Boxes())
    if (b.text.find(part) != std::string::npos) return true;
  return false;
}

bool SamplerTest::Spoke(const std::string& text) {
  for (const auto& t : platform::synth::SpokenTexts())
    if (t == text) return true;
  return false;
}

namespace {

// The JSON string value of field in line, unescaped; nothing when absent.
std::optional<std::string> Field(const std::string& line, const std::string& field) {
  // The key includes the value's opening quote, so a number such as "gadget":5 counts as absent.
  const std::string key = "\"" + field + "\":\"";
  size_t i = line.find(key);
  if (i == std::string::npos) return std::nullopt;
  std::string out;
  for (i += key.size(); i < line.size() && line[i] != '"'; ++i) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char c = line[++i];
    if (c == 'n')
      out += '\n';
    else if (c == 'r')
      out += '\r';
    else if (c == 't')
      out += '\t';
    else if (c == 'u' && i + 4 < line.size()) {
      out += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));
      i += 4;
    } else
      out += c;
  }
  return out;
}

std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> out;
  std::string text = ReadAll(path);
  for (size_t start = 0; start < text.size();) {
    size_t nl = text.find('\n', start);
    // A last line without a newline still counts.
    if (nl == std::string::npos) nl = text.size();
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

}  // namespace

std::vector<std::vector<std::string>> SamplerTest::LoggedFills(int gadget) const {
  std::vector<std::vector<std::string>> fills;
  bool fresh = false;
  // The closing comma keeps gadget 5 from matching 51.
  const std::string id = "\"gadget\":" + std::to_string(gadget) + ",";
  for (const std::string& line : LogLines(ui_log)) {
    if (line.find(id) == std::string::npos) continue;
    const auto change = Field(line, "change");
    // A fill starts with the list's creation or a clear (one clear of a new list starts none).
    if (Field(line, "action") == "create") {
      fills.emplace_back();
      fresh = true;
    } else if (change == "clear" && !std::exchange(fresh, false)) {
      // For example create, clear, add a, add b, clear, add c gives {a, b} and {c}: the first
      // clear only uses up fresh, the second opens a new fill.
      fills.emplace_back();
    }
    if (change == "add" && !fills.empty()) {
      // A row without a value is kept as an empty string, so the row count stays right.
      fills.back().push_back(Field(line, "value").value_or(""));
      fresh = false;
    }
  }
  return fills;
}

bool SamplerTest::LoggedTitle(int window, const std::string& title) const {
  const std::string id = "\"window\":" + std::to_string(window) + ",";
  for (const std::string& line : LogLines(ui_log))
    if (line.find(id) != std::string::npos && Field(line, "title") == title) return true;
  return false;
}

std::string Fixture(const std::string& name) { return ReadAll(std::string(SAMPLER_FIXTURES) + "/" + name); }

}  // namespace vc::sampler::testing
