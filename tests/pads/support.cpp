/*
 * Prepares each pad test and gives the tests their checks. SetUp creates the pads folder, loads
 * the default slots, sends the headless ui's log to a file and opens a main window for the others
 * to belong to. After a run, Opened searches that log, while Said and Shown look for an exact text
 * among the recorded speech and boxes.
 */
#include "support.h"

#include <libxml/parser.h>
#include <sys/stat.h>

#include "core/globals.h"
#include "language/language.h"
#include "pads/pads.h"
#include "pads/quick_select.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "ui/headless/headless.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace vc::pads::testing {

void PadsTest::SetUp() {
  VdjTest::SetUp();
  lang::ApplyLanguage("en");
  ResetState();
  LoadQuickSelectPadPageDefaults();
  ASSERT_TRUE(platform::fs::CreateFolder(Pads()));
  ui_log = root + "/ui.log";
  ui::headless::SetLogFile(ui_log);
  ui::WindowSpec main;
  main.id = id::kMainWindow;
  main.title = "Main";
  ASSERT_TRUE(ui::OpenWindow(main));
}

void PadsTest::TearDown() {
  ui::headless::Reset();
  ResetState();
  core::ResetGlobals();
  VdjTest::TearDown();
}

bool PadsTest::Opened(int window, const std::string& title, int parent) const {
  // The pieces follow the order of the fields in a log line, and the comma after the number keeps
  // window 1 from matching window 12.
  std::string want = "\"action\":\"open\",\"window\":" + std::to_string(window) + ",";
  if (!title.empty()) want += "\"title\":\"" + title + "\",";
  if (parent >= 0) want += "\"parent\":" + std::to_string(parent);
  return ReadAll(ui_log).find(want) != std::string::npos;
}

std::string SharedFixture(const std::string& path) {
  const std::string full = std::string(VC_SHARED_FIXTURES) + "/" + path;
  return platform::fs::ReadFile(full).value_or("");
}

bool Said(const std::string& text) {
  for (const auto& t : platform::synth::SpokenTexts())
    if (t == text) return true;
  return false;
}

bool Shown(const std::string& text) {
  for (const auto& b : ui::headless::Boxes())
    if (b.text == text) return true;
  return false;
}

std::string ReplacedOnce(const std::string& text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // EXPECT does not stop the test, so a missing text is reported here and the input is returned
  // unchanged.
  EXPECT_NE(at, std::string::npos) << from;
  if (at == std::string::npos) return text;
  return text.substr(0, at) + to + text.substr(at + from.size());
}

bool WellFormed(const std::string& text) {
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "page.xml", "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  xmlFreeDoc(doc);
  return true;
}

unsigned long Inode(const std::string& path) {
  struct stat st {};
  // A file that cannot be examined gives 0.
  return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned long>(st.st_ino) : 0;
}

}  // namespace vc::pads::testing
