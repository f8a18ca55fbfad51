// The readers of files users share, over hostile inputs of growing size. Each reader must take time
// in proportion to its input: a reader whose time grows faster than its input (quadratic) is a
// fault, and so is opening the custom pad page editor on either page of the issue taking a second.
//   readers_bench [--short] [benchmark flags]
// --short (or VC_BENCH_SHORT set): the two sizes of each reader that tell linear from quadratic, a
// few repetitions; the whole run takes a few seconds. The run ends with a verdict per reader (on
// stderr, so that --benchmark_format=json stays JSON) and exits 1 on a fault.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "language/language.h"
#include "pads/custom_page.h"
#include "pads/pads.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "sampler/bank_file.h"
#include "speech/speech.h"
#include "ui/headless/headless.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"
#include "vdj/settings.h"
#include "vdj/text.h"
#include "vdjfiles/internal.h"
#include "vdjfiles/vdjfiles.h"

namespace {

namespace fs = vc::platform::fs;

std::string Repeat(std::string_view piece, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + piece.size());
  while (out.size() < bytes) out += piece;
  return out;
}

std::string PadPage(std::string_view body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page>\n\t<pad1 name=\"one\">play</pad1>\n" +
         std::string(body) + "\n\t<pad2 name=\"two\">stop</pad2>\n</page>\n";
}

// The two pages of the issue: a pad whose action is 8 MB of "& x ", and 100,000 nested elements
// (700 KB).
std::string LongActionPage(std::size_t bytes) {
  return PadPage("\t<pad3 name=\"long\">" + Repeat("& x ", bytes) + "</pad3>");
}
std::string NestedPage(std::size_t elements) {
  std::string nest;
  for (std::size_t i = 0; i < elements; ++i) nest += "<a>";
  for (std::size_t i = 0; i < elements; ++i) nest += "</a>";
  return PadPage("\t" + nest);
}

// A temporary VirtualDJ folder with Pads and Languages, the headless ui and English in force.
struct Folder {
  std::string root;
  Folder() {
    char tmpl[] = "/tmp/vc-readers-bench-XXXXXX";
    root = mkdtemp(tmpl);
    const std::string vdj = root + "/Documents/VirtualDJ";
    fs::CreateFolders(vdj + "/Pads");
    fs::CreateFolders(vdj + "/Languages");
    fs::CreateFolders(root + "/program/Languages");
    vc::vdj::state().VDJDocsPath = vdj;
    vc::vdj::state().documents = root + "/Documents";
    vc::lang::FrameLinks links;
    links.error_log_path = root + "/errors.log";
    links.program_folder = root + "/program/";
    vc::lang::SetFrameLinks(links);
    vc::platform::clock::UseFakeClock(1000);
    vc::platform::synth::UseRecordingEngine();
    vc::speech::SetSpeechDefaults();
    vc::speech::InitSpeech();
    vc::lang::ApplyLanguage("en");
    vc::ui::WindowSpec main;
    main.id = 100;
    main.title = "Main";
    vc::ui::OpenWindow(main);
  }
  ~Folder() { fs::DeleteTree(root); }
  std::string Custom() const { return vc::vdj::state().VDJDocsPath + "/Pads/custom.xml"; }
};

Folder& folder() {
  static Folder f;
  return f;
}

// The editor opened on custom.xml holding page and closed by Escape: what the user waits for.
void OpenEditor(benchmark::State& state, const std::string& page) {
  fs::WriteFileAtomic(folder().Custom(), page);
  for (auto _ : state) {
    vc::ui::headless::QueueKey(27);
    vc::ui::headless::QueueAnswer(vc::ui::Answer::Ok);  // the refusal's box, when there is one
    vc::pads::EditCustomPadPage();
    vc::ui::headless::Reset();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

// ---- The readers, each over an input of about n bytes ----

using Reader = std::function<void(std::size_t n, benchmark::State&)>;

struct Family {
  const char* name;
  Reader run;
  std::size_t largest = SIZE_MAX;  // the input sizes it is run at go no further
};

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"DecodeXml/lone ampersands",
       [](std::size_t n, benchmark::State& s) {
         const std::string text = Repeat("& x ", n);
         for (auto _ : s) benchmark::DoNotOptimize(vc::vdj::text::DecodeXml(text));
       }},
      {"ParsePadPage/long action",
       [](std::size_t n, benchmark::State& s) {
         const std::string page = LongActionPage(n);
         for (auto _ : s) benchmark::DoNotOptimize(vc::pads::ParsePadPage(page));
       }},
      {"ParsePadPage/nested",
       [](std::size_t n, benchmark::State& s) {
         const std::string page = NestedPage(n / 7);
         for (auto _ : s) benchmark::DoNotOptimize(vc::pads::ParsePadPage(page));
       }},
      {"ParsePadPage/one line after blanks",
       [](std::size_t n, benchmark::State& s) {
         const std::string page = PadPage(std::string(n / 2, ' ') + Repeat("<b/>", n / 2));
         for (auto _ : s) benchmark::DoNotOptimize(vc::pads::ParsePadPage(page));
       }},
      {"ParsePadPage/many pads",
       [](std::size_t n, benchmark::State& s) {
         const std::string page = PadPage(Repeat("\t<pad5 name=\"x\">a &amp; b</pad5>\n", n));
         for (auto _ : s) benchmark::DoNotOptimize(vc::pads::ParsePadPage(page));
       }},
      {"WriteCustomPadPage/many pads",
       [](std::size_t n, benchmark::State& s) {
         const std::string page = PadPage(Repeat("\t<pad5 name=\"x\">a &amp; b</pad5>\n", n));
         fs::WriteFileAtomic(folder().Custom(), page);
         auto parsed = vc::pads::ParsePadPage(page);
         auto& st = vc::pads::state();
         st.CustomPageRead = *parsed;
         st.CustomPadList.clear();
         for (std::size_t i = 0; i < parsed->pads.size(); ++i)
           st.CustomPadList.push_back(
               {parsed->pads[i].slot, parsed->pads[i].name, parsed->pads[i].action, static_cast<int>(i)});
         for (auto _ : s) benchmark::DoNotOptimize(vc::pads::WriteCustomPadPage());
       },
       std::size_t{1} << 21},  // a larger page is refused unread
      {"ParseSamplerBank/many samples",
       [](std::size_t n, benchmark::State& s) {
         const std::string bank =
             "<samplerbank>\n" +
             Repeat("\t<sample path=\"B/a &amp; b.wav\" group=\"g\" col=\"0\" row=\"0\" />\n", n) +
             "</samplerbank>\n";
         for (auto _ : s) benchmark::DoNotOptimize(vc::sampler::ParseSamplerBank(bank));
       }},
      {"ParseSamplerBank/one line of attributes",
       [](std::size_t n, benchmark::State& s) {
         const std::string bank =
             "<samplerbank>\n\t<sample path=\"B/a.wav\"" + Repeat(" x=\"&\"", n) + " />\n</samplerbank>\n";
         for (auto _ : s) benchmark::DoNotOptimize(vc::sampler::ParseSamplerBank(bank));
       }},
      {"ComposeSamplerBank/many samples",
       [](std::size_t n, benchmark::State& s) {
         const std::string bank = "<samplerbank>\n" +
                                  Repeat("\t<sample path=\"B/a.wav\" col=\"0\" row=\"0\" />\n", n) +
                                  "</samplerbank>\n";
         const auto samples = vc::sampler::ParseSamplerBank(bank);
         for (auto _ : s) benchmark::DoNotOptimize(vc::sampler::ComposeSamplerBank(bank, samples));
       }},
      {"ReadControllerMapEntries/many lines",
       [](std::size_t n, benchmark::State& s) {
         const std::string map = "<mapper device=\"X\">\r\n" +
                                 Repeat("\t<map value=\"PLAY\" action=\"a &amp; b\" />\r\n", n) +
                                 "</mapper>\r\n";
         for (auto _ : s) benchmark::DoNotOptimize(vc::vdjfiles::detail::ReadControllerMapEntries(map));
       }},
      {"ReadControllerMapEntries/one line",
       [](std::size_t n, benchmark::State& s) {
         const std::string map = "<mapper device=\"X\">" + Repeat("<map value=\"P\" action=\"&\" />", n);
         for (auto _ : s) benchmark::DoNotOptimize(vc::vdjfiles::detail::ReadControllerMapEntries(map));
       }},
      {"ConvertKeyMapForMac",
       [](std::size_t n, benchmark::State& s) {
         const std::string map = Repeat("\t<map value=\"CTRL+ALT+X\" action=\"play\" />\r\n", n);
         for (auto _ : s) benchmark::DoNotOptimize(vc::vdjfiles::ConvertKeyMapForMac(map));
       }},
      {"GetValueFromTags",
       [](std::size_t n, benchmark::State& s) {
         const std::string settings = "<settings>\r\n" + Repeat("<other>&amp;</other>\r\n", n) +
                                      "<key>a &amp; b</key>\r\n</settings>\r\n";
         for (auto _ : s) benchmark::DoNotOptimize(vc::vdj::GetValueFromTags(settings, "key"));
       }},
      {"SetValueInTags/key repeated",
       [](std::size_t n, benchmark::State& s) {
         // Old values of seven lengths, each many times: the new one is shorter than most.
         std::string settings = "<settings>\r\n";
         for (std::size_t i = 0; settings.size() < n; ++i)
           settings += "<key modified=\"yes\">" + std::string(i % 7 * 3, 'x') + " &amp; b</key>\r\n<key>" +
                       std::to_string(i % 5) + "</key>\r\n";
         settings += "</settings>\r\n";
         for (auto _ : s) benchmark::DoNotOptimize(vc::vdj::SetValueInTags(settings, "key", "v"));
       }},
      {"IsInsideFolder/pack entry a/a/a/...",
       [](std::size_t n, benchmark::State& s) {
         const std::string sampler = folder().root + "/Sampler";
         fs::CreateFolders(sampler);
         const std::string path = sampler + "/" + Repeat("a/", n) + "x.wav";
         for (auto _ : s) benchmark::DoNotOptimize(fs::IsInsideFolder(path, sampler));
       }},
      {"ApplyLanguage/one letter",
       [](std::size_t n, benchmark::State& s) {
         fs::WriteFileAtomic(folder().root + "/program/Languages/xx.lang",
                             "[Gui]\r\n" + Repeat(std::string(78, 'L') + "\r\n", n));
         for (auto _ : s) benchmark::DoNotOptimize(vc::lang::ApplyLanguage("xx"));
         vc::lang::ApplyLanguage("en");
       }},
  };
  return families;
}

// The slowest a reader may read its largest input, in bytes a second.
constexpr double kSlowest = 5e6;

struct Result {
  std::string family;
  std::size_t n;
  double seconds;  // CPU time of one iteration
};

// Collects each run's time beside the output in the format asked for (console or JSON).
template <typename Base>
class Collector : public Base {
 public:
  std::vector<Result> results;
  void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
    for (const auto& r : runs) {
      const std::string& name = r.run_name.function_name;  // as registered: "<family>/<n>"
      const std::size_t slash = name.rfind('/');
      if (r.error_occurred || r.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration ||
          slash == std::string::npos || r.iterations == 0)
        continue;
      const double seconds = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      results.push_back(
          {name.substr(0, slash), std::strtoull(name.c_str() + slash + 1, nullptr, 10), seconds});
    }
    Base::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* short_env = std::getenv("VC_BENCH_SHORT");
  bool short_mode = short_env && *short_env, json = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--short") == 0) {
      short_mode = true;
      continue;
    }
    json = json || std::strcmp(argv[i], "--benchmark_format=json") == 0;
    args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  // Sizes in bytes of input: a linear reader takes 16 times as long for 16 times the input, a
  // quadratic one 256 times (the caches make a linear one look somewhat worse over 4 times).
  const std::vector<std::size_t> sizes = short_mode ? std::vector<std::size_t>{1 << 16, 1 << 20}
                                                    : std::vector<std::size_t>{1 << 16, 1 << 19, 1 << 23};
  const double min_time = short_mode ? 0.05 : 0.5;
  for (const Family& f : Families())
    for (std::size_t n : sizes)
      if (n <= f.largest)
        benchmark::RegisterBenchmark((std::string(f.name) + "/" + std::to_string(n)).c_str(),
                                     [&f, n](benchmark::State& s) { f.run(n, s); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(min_time);
  // The editor on the pages: each must open (or be refused with a message) within a second.
  benchmark::RegisterBenchmark("EditCustomPadPage/8 MB action/0",
                               [](benchmark::State& s) { OpenEditor(s, LongActionPage(8 << 20)); })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(min_time);
  benchmark::RegisterBenchmark("EditCustomPadPage/100,000 nested/0",
                               [](benchmark::State& s) { OpenEditor(s, NestedPage(100000)); })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(min_time);
  benchmark::RegisterBenchmark(
      "EditCustomPadPage/4 MB action, the largest opened/0",
      [](benchmark::State& s) {
        OpenEditor(s, LongActionPage(static_cast<std::size_t>(vc::vdj::kLargestSharedFile) - 200));
      })
      ->Unit(benchmark::kMillisecond)
      ->MinTime(min_time);

  std::vector<Result> results;
  if (json) {
    Collector<benchmark::JSONReporter> collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    results = std::move(collector.results);
  } else {
    Collector<benchmark::ConsoleReporter> collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    results = std::move(collector.results);
  }
  benchmark::Shutdown();

  // The verdicts: growth from the smallest to the largest size against the growth of the input.
  std::map<std::string, std::vector<Result>> by_family;
  for (const Result& r : results) by_family[r.family].push_back(r);
  bool fault = false;
  std::fprintf(stderr, "\n%-45s %12s %12s %8s %12s  %s (input %zux)\n", "reader", "smallest", "largest",
               "growth", "largest at", "verdict", sizes.back() / sizes.front());
  for (auto& [family, runs] : by_family) {
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) { return a.n < b.n; });
    if (family.starts_with("EditCustomPadPage")) {
      const bool ok = runs.front().seconds < 1.0;
      fault = fault || !ok;
      std::fprintf(stderr, "%-45s %10.1fms %12s %8s  %s\n", family.c_str(), runs.front().seconds * 1e3, "",
                   "", ok ? "under a second" : "FAULT: a second or more");
      continue;
    }
    if (runs.size() < 2) continue;
    const double input = static_cast<double>(runs.back().n) / static_cast<double>(runs.front().n);
    const double growth = runs.back().seconds / std::max(runs.front().seconds, 1e-9);
    // Linear is `input`; quadratic is input squared. Halfway (on a log scale) tells them apart
    // with room for noise. A linear reader may still read each byte once per key or per line kind:
    // below kSlowest it is a fault too.
    const bool linear = growth < input * std::sqrt(input);
    const double rate = static_cast<double>(runs.back().n) / runs.back().seconds;
    const bool fast = rate >= kSlowest;
    fault = fault || !linear || !fast;
    std::fprintf(stderr, "%-45s %10.2fms %10.2fms %7.1fx %7.0f MB/s  %s\n", family.c_str(),
                 runs.front().seconds * 1e3, runs.back().seconds * 1e3, growth, rate / 1e6,
                 !linear ? "FAULT: super-linear"
                 : !fast ? "FAULT: slower than 5 MB/s"
                         : "linear");
  }
  return fault ? 1 : 0;
}
