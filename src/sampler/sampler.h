#pragma once
// Sampler banks: the bank editor and chooser, quick selection of banks, VirtualDJ's recordings
// bank, and bank packs. Main thread only; each window runs its own loop until it is left.
#include <string>

namespace vc::sampler {

// The folders the choosers start in, kept for the run.
struct State {
  std::string SampleStartFolder;  // the sample file chooser of the editor
  std::string BankExportFolder;   // the export's folder chooser
  std::string BankImportFolder;   // the import's file chooser
};
State& state();
void ResetState();  // tests

// Window and gadget numbers.
inline constexpr int kEditorWindow = 1000;
inline constexpr int kEditorList = 1001;
inline constexpr int kEditorText = 1002;
inline constexpr int kChooserWindow = 1004;
inline constexpr int kChooserList = 1005;
inline constexpr int kQuickSelectWindow = 441;
inline constexpr int kQuickSelectText = 442;
inline constexpr int kQuickSelectList = 443;

// The bank chooser. mode 1 is delete, 2 select, 3 export (only banks that name a sample; when there
// is none it says so and opens nothing), anything else open. Returns the bank's name (select) or
// the path of its bank file (other modes); "" when left without a choice.
std::string SelectSamplerBank(int mode, int parent_window);

// Menu 165.
void OpenSamplerEditor();
// Menu 160: changes the quick-select slots in memory only.
void QuickSelectSamplerBankWindow();
// Menu 162 and 161.
void SaveRecordingsAsSamplerBank();
void ClearRecordingsSamplerBank();
// Menu 163 and 164.
void ExportSamplerBank();
void ImportSampleBank();

}  // namespace vc::sampler
