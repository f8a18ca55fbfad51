#pragma once
// A temporary program folder with a Languages folder, a Documents folder, a private error log and
// recorded boxes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../support/temp_dir.h"
#include "language/language.h"

namespace vc::lang {

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes Languages/<id>.lang in the program folder.
  void WriteLanguage(const std::string& id, const std::string& text);
  std::string WriteFile(const std::string& name, const std::string& text);
  std::string ErrorLog() const;
  void Links();
  void TestMode(bool on);    // the translators' test mode lasts, or is over
  void NewerBuild(bool on);  // this build is newer than the one that saved the preferences

  test::TempDir dir_;
  std::string folder_;  // the program folder (dir_), with its trailing "/"
  // The boxes shown so far: title and text.
  std::vector<std::pair<std::string, std::string>> Boxes() const;
  int exits_ = 0;
};

}  // namespace vc::lang
