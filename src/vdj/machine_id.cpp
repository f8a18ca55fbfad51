#include "vdj/machine_id.h"

#include <random>

#include "base/hooks.h"
#include "language/language.h"
#include "language/text.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "ui/ui.h"

namespace vc::vdj {
namespace {

constexpr size_t kMinLength = 5;
constexpr int64_t kFilledSize = 5;  // a copy smaller than this needs filling

std::string WithSeparator(std::string folder) {
  if (folder.empty() || folder.back() != platform::paths::kSeparator) folder += platform::paths::kSeparator;
  return folder;
}

// Line 1 of the file; nothing when it cannot be read.
std::optional<std::string> FirstLine(const std::string& path) {
  auto text = platform::fs::ReadFile(path);
  if (!text) return std::nullopt;
  return text->substr(0, text->find_first_of("\r\n"));
}

std::string NewCharacters() {
  // Seeded from the system's entropy so that installations made at the same moment still differ.
  std::random_device device;
  std::mt19937 gen(device());
  std::uniform_int_distribution<int> coin(0, 1), digit(0, 9), letter(0, 5);
  std::string out;
  for (int i = 0; i < 10; ++i) {
    if (coin(gen) == 1)
      out += static_cast<char>('0' + digit(gen));
    else
      out += "ABCDEF"[letter(gen)];
  }
  return out;
}

}  // namespace

namespace detail {

std::string GetMachineId(const std::string& folder, const std::string& program_folder) {
  namespace fs = platform::fs;
  if (folder.empty()) {
    core::FatalExit(1);
    return "";
  }
  const std::string home = WithSeparator(folder) + "mid.dat";
  const std::string local = WithSeparator(program_folder) + "mid.dat";
  std::string id;

  if (fs::FileSize(home) > 0) {
    if (auto line = FirstLine(home)) {
      id = *line;
      if (fs::FileSize(local) < kFilledSize) fs::CopyFile(home, local);
    }
  } else if (fs::FileSize(local) > 0) {
    if (auto line = FirstLine(local)) {
      id = *line;
      fs::CopyFile(local, home);
    }
  }

  // Characters, not bytes: a short identifier in a non-Latin script is still short.
  if (lang::CharCount(id) < kMinLength) {
    id += NewCharacters();
    if (!fs::WriteFileAtomic(home, id + "\n")) {
      ui::MessageBox(lang::Text("LangError") + " 13", lang::Text("LangVDJDocsWriteError"), ui::Buttons::Ok);
      core::FatalExit(1);
      return "";
    }
    fs::CopyFile(home, local);
  }
  return id;
}

}  // namespace detail

std::string GetMachineId(const std::string& folder) {
  return detail::GetMachineId(folder, platform::paths::ProgramFolder());
}

}  // namespace vc::vdj
