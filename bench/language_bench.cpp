// Applying a translation-sized language file, and reading one text as the message path does.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "language/language.h"
#include "platform/fs.h"

namespace {

// A language file of every key, about the size of a built-in translation (100 KB).
std::string MakeFolder() {
  // An empty TMPDIR counts as unset; otherwise the folder would be created directly under the
  // root.
  const char* base = getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vc-language-bench-XXXXXX";
  // mkdtemp overwrites the six X's in place, so it needs the string's own writable buffer. The
  // added slash lets later paths be joined by plain appending.
  std::string folder = std::string(mkdtemp(tmpl.data())) + "/";
  vc::platform::fs::CreateFolder(folder + "Languages");
  const auto& keys = vc::lang::LanguageKeys();
  // The text starts with the UTF-8 byte order mark; its ID matches the file name xx.lang and the
  // name BM_ApplyLanguageFile asks for.
  std::string text = "\xEF\xBB\xBF; Language ID: \"xx\"\r\n";
  for (const auto& section : keys.sections) {
    text += "[" + section.name + "]\r\n";
    for (const auto& key : section.keys)
      text += key + " = \"" + key + " translated, with some more words\"\r\n";
  }
  while (text.size() < 100000) text += "; a translator's note to fill the file to its usual size\r\n";
  vc::platform::fs::WriteFileAtomic(folder + "Languages/xx.lang", text);
  vc::lang::FrameLinks links;
  links.error_log_path = folder + "errors.log";
  links.program_folder = folder;
  vc::lang::SetFrameLinks(links);
  return folder;
}

// The folder is made before the loop and deleted after it, so only ApplyLanguage is timed.
void BM_ApplyLanguageFile(benchmark::State& state) {
  std::string folder = MakeFolder();
  for (auto _ : state) benchmark::DoNotOptimize(vc::lang::ApplyLanguage("xx"));
  vc::platform::fs::DeleteTree(folder);
}
BENCHMARK(BM_ApplyLanguageFile)->Unit(benchmark::kMillisecond);

// Calls no MakeFolder, so it reads from whatever language state the process already holds.
void BM_Text(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vc::lang::Text("LangConnectedToVirtualDJ"));
}
BENCHMARK(BM_Text);

}  // namespace

BENCHMARK_MAIN();
