// The editors on a large settings.xml: what each does when it opens, and when it writes, without
// the pauses (the fake clock), through the headless windows. VC_BENCH_SETTINGS names the file;
// without it bench/make_settings.py writes its 1 MB one. VC_BENCH_SHORT: three iterations each.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/preferences.h"
#include "broadcast/broadcast.h"
#include "browserinfo/browserinfo.h"
#include "core/globals.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "ui/headless/headless.h"
#include "ui/window.h"
#include "vdj/install.h"
#include "vdj/options.h"
#include "vdj/settings.h"
#include "vdjfiles/vdjfiles.h"

namespace {
namespace fs = vc::platform::fs;
namespace hl = vc::ui::headless;

constexpr int kEscape = 27;
constexpr int kReturn = 13;
constexpr int kBroadcastList = 536;  // the broadcast window's settings list

std::string g_settings;  // the file's text, written afresh before each measured step
std::string g_vdj;       // the VirtualDJ folder

void Restore() { fs::WriteFileAtomic(g_vdj + "/settings.xml", g_settings); }

// The headless windows keep a record of everything done in them: each run starts with none.
void FreshWindows() {
  hl::Reset();
  vc::ui::WindowSpec main;
  main.id = 100;
  vc::ui::OpenWindow(main);
  vc::platform::synth::ClearRecording();
}

// A VirtualDJ folder in a temporary folder, the headless windows with the main window behind,
// the recording synthesizer and the fake clock.
bool SetUp() {
  char tmpl[] = "/tmp/vc-editors-bench-XXXXXX";
  const std::string root = mkdtemp(tmpl);
  std::string file = std::getenv("VC_BENCH_SETTINGS") ? std::getenv("VC_BENCH_SETTINGS") : "";
  if (file.empty()) {
    const std::string command =
        "/usr/bin/python3 '" VC_BENCH_SOURCE_DIR "/bench/make_settings.py' '" + root + "/generated'";
    if (std::system(command.c_str()) != 0) {
      fs::DeleteTree(root);
      return false;
    }
    file = root + "/generated/large/settings.xml";
  }
  auto text = fs::ReadFile(file);
  if (!text) {
    std::fprintf(stderr,
                 "editors_bench: VC_BENCH_SETTINGS must name a settings.xml (bench/make_settings.py)\n");
    fs::DeleteTree(root);
    return false;
  }
  g_settings = *text;
  g_vdj = root + "/Documents/VirtualDJ";
  for (const char* sub : {"Languages", "Devices", "Mappers", "Pads", "Sampler"})
    fs::CreateFolders(g_vdj + "/" + sub);
  auto& st = vc::vdj::state();
  st.documents = root + "/Documents";
  st.system_root = root;
  st.VDJDocsPath = g_vdj;
  vc::platform::clock::UseFakeClock(1000);
  vc::core::ResetGlobals();
  vc::platform::synth::UseRecordingEngine();
  vc::speech::SetSpeechDefaults();
  vc::speech::InitSpeech();
  FreshWindows();
  Restore();
  vc::vdjfiles::XtractVDJFiles(0, 0);
  return true;
}

// The short run (VC_BENCH_SHORT): a few iterations, enough for every figure.
void Short(benchmark::internal::Benchmark* b) {
  const char* s = std::getenv("VC_BENCH_SHORT");
  if (s && *s) b->Iterations(3);
}

void Iteration(benchmark::State& state) {
  state.PauseTiming();
  FreshWindows();
  state.ResumeTiming();
}

// The options editor opens (one read, every listed option looked up) and closes.
void BM_OptionsEditorOpen(benchmark::State& state) {
  for (auto _ : state) {
    Iteration(state);
    hl::QueueKey(kEscape);
    vc::vdj::OpenSettingsPanel();
  }
}
BENCHMARK(BM_OptionsEditorOpen)->Unit(benchmark::kMillisecond)->Apply(Short);

// The options editor's write of one chosen value: a fresh read, the change, the atomic write.
void BM_OptionsEditorWrite(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    const std::string value = (n++ % 2) ? "no" : "yes";  // the file holds "no"
    const auto edit = [&](std::string& text) { text = vc::vdj::SetValueInTags(text, "masterTempo", value); };
    if (vc::vdj::EditVDJSettings(edit, {.longer_than = 100}) != vc::vdj::SettingsEdit::Written) {
      state.SkipWithError("the options editor's write did not write");
      break;
    }
  }
  Restore();  // after the loop: not timed
}
BENCHMARK(BM_OptionsEditorWrite)->Unit(benchmark::kMillisecond)->Apply(Short);

// The broadcast window opens and closes with nothing edited.
void BM_BroadcastOpen(benchmark::State& state) {
  for (auto _ : state) {
    Iteration(state);
    hl::QueueKey(kEscape);
    vc::broadcast::OpenBroadcastSettingsPanel();
  }
}
BENCHMARK(BM_BroadcastOpen)->Unit(benchmark::kMillisecond)->Apply(Short);

// One value typed in, then the window closed: without saving, and saved. The write is the
// second less the first.
void OpenEditClose(benchmark::State& state, vc::ui::Answer save) {
  int n = 0;
  for (auto _ : state) {
    Iteration(state);
    hl::QueueGadget(kBroadcastList, vc::ui::GadgetEvent::Focus);
    hl::QueueSet(kBroadcastList, "4");  // the stream's name
    hl::QueueKey(kReturn);
    hl::QueueTextAnswer((n++ % 2) ? "Friday night" : "Saturday night");
    hl::QueueKey(kEscape);
    hl::QueueAnswer(save);
    state.PauseTiming();
    const std::string before = vc::vdj::ReadVDJSettings();
    state.ResumeTiming();
    vc::broadcast::OpenBroadcastSettingsPanel();
    state.PauseTiming();
    if ((vc::vdj::ReadVDJSettings() != before) != (save == vc::ui::Answer::Yes)) {
      state.SkipWithError(save == vc::ui::Answer::Yes ? "the broadcast window wrote nothing"
                                                      : "the broadcast window wrote unasked");
      break;
    }
    state.ResumeTiming();
  }
  Restore();  // after the loop: not timed
}
void BM_BroadcastOpenEditClose(benchmark::State& state) { OpenEditClose(state, vc::ui::Answer::No); }
BENCHMARK(BM_BroadcastOpenEditClose)->Unit(benchmark::kMillisecond)->Apply(Short);
void BM_BroadcastOpenEditSave(benchmark::State& state) { OpenEditClose(state, vc::ui::Answer::Yes); }
BENCHMARK(BM_BroadcastOpenEditSave)->Unit(benchmark::kMillisecond)->Apply(Short);

// The parts every editor's open and write is made of.
void BM_ReadSettings(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vc::vdj::ReadVDJSettings());
}
BENCHMARK(BM_ReadSettings)->Unit(benchmark::kMillisecond)->Apply(Short);

void BM_GetValueFromTags(benchmark::State& state) {
  const std::string text = vc::vdj::ReadVDJSettings();
  for (auto _ : state) benchmark::DoNotOptimize(vc::vdj::GetValueFromTags(text, "broadcastDirectName"));
}
BENCHMARK(BM_GetValueFromTags)->Unit(benchmark::kMillisecond)->Apply(Short);

void BM_SetValueInTags(benchmark::State& state) {
  const std::string text = vc::vdj::ReadVDJSettings();
  for (auto _ : state)
    benchmark::DoNotOptimize(vc::vdj::SetValueInTags(text, "broadcastDirectName", "Night"));
}
BENCHMARK(BM_SetValueInTags)->Unit(benchmark::kMillisecond)->Apply(Short);

// The browser information editor opens and closes.
void BM_BrowserInfoOpen(benchmark::State& state) {
  for (auto _ : state) {
    Iteration(state);
    hl::QueueKey(kEscape);
    benchmark::DoNotOptimize(vc::browserinfo::EditBrowserTags("<TY><TI><AR><BP><LE><YR>"));
  }
}
BENCHMARK(BM_BrowserInfoOpen)->Unit(benchmark::kMillisecond)->Apply(Short);

// What a changed order writes: VirtualDJ's device, mapper and keyboard-map files, then the
// preferences.
void BM_BrowserInfoWrite(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    vc::core::G().BrowserTags.Set((n++ % 2) ? "<TY><TI><AR><BP><LE><YR>" : "<TI><AR><TY><BP><LE><YR>");
    vc::vdjfiles::XtractVDJFiles(1, 0);
    if (!vc::app::SaveSettings()) {
      state.SkipWithError("the preferences were not saved");
      break;
    }
  }
}
BENCHMARK(BM_BrowserInfoWrite)->Unit(benchmark::kMillisecond)->Apply(Short);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!SetUp()) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::DeleteTree(vc::platform::fs::Parent(vc::platform::fs::Parent(g_vdj)));
  return 0;
}
