// Sampler banks and bank packs from outside. An input that begins with "PK" is a pack, imported
// into a scratch Sampler folder with small caps; anything else is a bank file's text.
//
// Beyond never failing: an import writes nothing outside the Sampler folder and makes no link; a
// bank read and written back unchanged is the same text byte for byte; a sample added to it reads
// back with its name.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/hooks.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "sampler/bank_file.h"
#include "sampler/sampler.h"
#include "ui/headless/headless.h"
#include "vdj/install.h"

using namespace vc;
namespace fs = platform::fs;
namespace sfs = std::filesystem;

namespace {

std::string Docs() { return fuzz::ScratchFolder() + "/Documents"; }

// Every path below the scratch folder, except inside the Sampler folder, and any link at all.
void CheckNothingEscaped() {
  const std::string sampler = Docs() + "/VirtualDJ/Sampler";
  std::error_code ec;
  for (auto it = sfs::recursive_directory_iterator(fuzz::ScratchFolder(), ec);
       it != sfs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string p = it->path().string();
    if (it->is_symlink()) fuzz::Fail("a link was made", p);
    if (p == sampler || p.rfind(sampler + "/", 0) == 0) continue;
    if (p == Docs() || p == Docs() + "/VirtualDJ" || p == Docs() + "/pack.zip") continue;
    fuzz::Fail("written outside the Sampler folder", p);
  }
}

void ImportPack(std::string_view bytes) {
  const std::string pack = Docs() + "/pack.zip";
  fuzz::WritePlain(pack, bytes);
  ui::headless::Reset();
  ui::headless::QueuePathAnswer(pack);
  ui::headless::QueueAnswer(ui::Answer::Yes);
  sampler::ImportSampleBank();
  CheckNothingEscaped();
  const std::string folder = Docs() + "/VirtualDJ/Sampler";
  fs::DeleteTree(folder);
  fs::CreateFolder(folder);
}

void ReadBank(std::string_view text) {
  auto samples = sampler::ParseSamplerBank(text);
  if (!samples.empty())
    fuzz::Check(sampler::ComposeSamplerBank(text, samples) == text, "an unchanged bank was not kept", text);
  // A name from the input without what paths and XML cannot carry back.
  std::string name(text.substr(0, std::min<size_t>(text.size(), 40)));
  std::erase_if(name, [](char c) {
    return c == '/' || c == '\\' ||
           (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r');
  });
  // XML holds no U+FFFE or U+FFFF, so the writer leaves them out.
  if (name.empty() || !fuzz::IsValidUtf8(name) || name.find("\xEF\xBF\xBE") != std::string::npos ||
      name.find("\xEF\xBF\xBF") != std::string::npos)
    return;
  samples.push_back(sampler::NewSampleEntry("Bank/", name, samples));
  const auto back = sampler::ParseSamplerBank(sampler::ComposeSamplerBank(text, samples));
  fuzz::Check(back.size() == samples.size(), "a sample went missing on rewriting", text);
  fuzz::Check(back.back().fileName == name && back.back().folder == "Bank/",
              "an added sample reads back otherwise", back.back().fileName);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::clock::UseFakeClock();
  if (!fs::CreateFolders(Docs() + "/VirtualDJ/Sampler")) fuzz::Fail("no Sampler folder");
  vdj::ResetState();
  vdj::state().VDJDocsPath = Docs() + "/VirtualDJ";
  vdj::state().documents = Docs();
  setenv("VOCENTRA_SAMPLER_IMPORT_MAX_BYTES", "1048576", 1);
  setenv("VOCENTRA_SAMPLER_IMPORT_MAX_ENTRIES", "64", 1);
  core::SetDebugLogHandler([](std::string_view, std::string_view) {});
  core::SetFatalExitHandler([](int) { fuzz::Fail("the common exit was taken"); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  if (input.starts_with("PK"))
    ImportPack(input);
  else
    ReadBank(input);
  return 0;
}
