/*
 * Gives each language test a temporary program folder, fresh globals and an empty language text,
 * and undoes the shared state afterwards. SetUp creates the folders first, points the language
 * code at them through Links, and applies English last, once the globals and the headless UI are
 * reset. The helpers write files into that folder or read back what the test caused there.
 */
#include "fixture.h"

#include <limits>

#include "base/hooks.h"
#include "core/globals.h"
#include "platform/fs.h"
#include "ui/headless/headless.h"

namespace vc::lang {

void LanguageTest::SetUp() {
  ASSERT_FALSE(dir_.path().empty());
  folder_ = dir_.path() + "/";
  ASSERT_TRUE(platform::fs::CreateFolder(folder_ + "Languages"));
  ASSERT_TRUE(platform::fs::CreateFolder(folder_ + "Documents"));
  Links();
  core::SetFatalExitHandler([this](int) { ++exits_; });
  core::ResetGlobals();
  ui::headless::Reset();
  LanguageText.clear();
  ApplyLanguage("en");
}

// The largest int32_t as end time keeps the mode running for the whole test; 0 ends it.
void LanguageTest::TestMode(bool on) {
  core::G().TestModeUntil = on ? std::numeric_limits<int32_t>::max() : 0;
}

void LanguageTest::NewerBuild(bool on) {
  core::G().LastVersion = on ? core::kVersionNumber - 1 : core::kVersionNumber;
}

// The exit handler holds this fixture's address, so it is removed before the object goes away.
void LanguageTest::TearDown() {
  LanguageText.clear();
  SetFrameLinks({});
  core::ResetGlobals();
  core::SetFatalExitHandler(nullptr);
}

void LanguageTest::Links() {
  FrameLinks links;
  links.error_log_path = folder_ + "Vocentra Errors.log";
  links.program_folder = folder_;
  links.documents_folder = folder_ + "Documents";
  SetFrameLinks(std::move(links));
}

void LanguageTest::WriteLanguage(const std::string& id, const std::string& text) {
  ASSERT_TRUE(platform::fs::WriteFileAtomic(folder_ + "Languages/" + id + ".lang", text));
}

std::string LanguageTest::WriteFile(const std::string& name, const std::string& text) {
  std::string path = folder_ + name;
  EXPECT_TRUE(platform::fs::WriteFileAtomic(path, text));
  return path;
}

std::vector<std::pair<std::string, std::string>> LanguageTest::Boxes() const {
  std::vector<std::pair<std::string, std::string>> boxes;
  for (const auto& b : ui::headless::Boxes()) boxes.emplace_back(b.title, b.text);
  return boxes;
}

// A log that was not written reads as "", the same as an empty one.
std::string LanguageTest::ErrorLog() const {
  return platform::fs::ReadFile(folder_ + "Vocentra Errors.log").value_or("");
}

}  // namespace vc::lang
