// A translator's test language imported from a file of any bytes: the import never crashes, writes
// nothing but Languages/test.lang and the error log, installs only files whose every line passes
// the line check, and a refused import leaves an earlier test.lang as it was. The first byte says
// whether an earlier test.lang exists (bit 0); the rest is the chosen file.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "core/globals.h"
#include "fuzz_support.h"
#include "language/language.h"
#include "language/language_io.h"
#include "language/text.h"
#include "platform/fs.h"
#include "ui/headless/headless.h"

using namespace vc;
namespace fs = platform::fs;

namespace {

// Every file under root, as paths relative to it.
std::set<std::string> FilesUnder(const std::string& root) {
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (!it->is_directory()) out.insert(std::filesystem::relative(it->path(), root).string());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string root = fuzz::ScratchFolder() + "/run";
  std::filesystem::remove_all(root);
  const std::string documents = root + "/Documents";
  const std::string program = documents + "/Vocentra/";
  if (!fs::CreateFolders(program) || !fs::CreateFolders(root + "/in")) fuzz::Fail("cannot make the folders");
  lang::FrameLinks links;
  links.error_log_path = documents + "/Vocentra Errors.log";
  links.program_folder = program;
  links.documents_folder = documents;
  lang::SetFrameLinks(links);
  ui::headless::Reset();
  core::G().TestModeUntil = INT32_MAX;

  const std::string test = lang::LanguageFilePath("test");
  const std::string earlier = "; earlier\r\n[AccessKeys]\r\nKBHescape = \"Old\"\r\n";
  if (data[0] & 1) {
    fs::CreateFolders(fs::Parent(test));
    fuzz::WritePlain(test, earlier);
  }
  const std::string chosen = root + "/in/chosen.lang";
  fuzz::WritePlain(chosen, fuzz::AsText(data + 1, size - 1));
  ui::headless::QueuePathAnswer(chosen);

  const int installed = lang::ImportLanguageFile(1, 1);

  // Only the import's own two files, beside the chosen one.
  std::set<std::string> allowed = {"in/chosen.lang", "Documents/Vocentra Errors.log",
                                   "Documents/Vocentra/Languages/test.lang"};
  for (const std::string& f : FilesUnder(root))
    fuzz::Check(allowed.count(f) > 0, "the import wrote outside its two files", f);

  auto now = fs::ReadFile(test);
  if (installed) {
    fuzz::Check(now.has_value(), "an import counted as done left no test.lang");
    fuzz::Check(now->find("[AccessKeys]") != std::string::npos, "installed a file without [AccessKeys]");
    fuzz::Check(fuzz::IsValidUtf8(*now), "installed text is not UTF-8");
    for (std::string_view line : lang::SplitLines(*now))
      fuzz::Check(lang::LanguageLineAccepted(line), "installed a refused line", line);
  } else if (data[0] & 1) {
    fuzz::Check(now && *now == earlier, "a refused import changed the earlier test.lang");
  } else {
    fuzz::Check(!now, "a refused import left a test.lang");
  }
  return 0;
}
