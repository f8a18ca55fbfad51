// The sampler's windows over the wx backend, for the accessibility check (wx_windows_check.py): a
// temporary VirtualDJ folder with one bank, a main window, then the bank editor (whose O opens the
// chooser) and the quick selection of banks, which a SIGTERM ends. Reports each stage on standard
// output.
#include <cstdlib>
#include <string>

#include "../support/temp_dir.h"
#include "../support/wx_app.h"
#include "core/globals.h"
#include "language/language.h"
#include "platform/fs.h"
#include "sampler/quick_select.h"
#include "sampler/sampler.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"

namespace ui = vc::ui;
namespace fs = vc::platform::fs;
using vc::test::Report;

int main(int argc, char** argv) {
  const std::string docs = vc::test::MakeTempFolder("vc-sampler-");
  if (docs.empty()) return 1;
  const std::string bank =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<samplerbank>\n\t<sample path=\"MyBank/Horn.wav\" "
      "col=\"0\" "
      "row=\"0\" />\n</samplerbank>\n";
  if (!fs::CreateFolders(docs + "/Sampler/MyBank") ||
      !fs::WriteFileAtomic(docs + "/Sampler/MyBank.xml", bank) ||
      !fs::WriteFileAtomic(docs + "/Sampler/MyBank/Horn.wav", "horn"))
    return 1;
  vc::vdj::state().VDJDocsPath = docs;
  vc::vdj::state().documents = docs;
  vc::lang::ApplyLanguage("en");
  vc::sampler::LoadQuickSelectSamplerBankDefaults();

  if (!vc::test::StartWithWindow(argc, argv, "Vocentra Sampler Check")) return 1;

  ui::post([] { Report("EDITOR OPEN"); });
  vc::sampler::OpenSamplerEditor();
  auto after = fs::ReadFile(docs + "/Sampler/MyBank.xml");
  Report(after && *after == bank ? "EDITOR CLOSED, BANK UNCHANGED" : "EDITOR CLOSED, BANK CHANGED");

  ui::post([] { Report("QUICK SELECT OPEN"); });
  vc::sampler::QuickSelectSamplerBankWindow();
  Report(ui::IsWindow(vc::sampler::kQuickSelectWindow) ? "QUICK SELECT STILL OPEN" : "QUICK SELECT CLOSED");
  vc::test::ReportCloseRequest();
  ui::CloseWindow(100);
  ui::Stop();
  fs::DeleteTree(docs);
  Report("CLOSED");
  return 0;
}
