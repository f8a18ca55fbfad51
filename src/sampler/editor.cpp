/*
 * Runs the sampler editor window, in which a bank is created or opened and its samples are added,
 * deleted and moved. Run opens the dialog and ties each key command to a method of Editor. The
 * methods change samples_, redraw the list with Refill and save with Write, so a change reaches
 * the disk at once and not on closing. Escape first calls LeaveEmptyBank, which clears away a bank
 * left without samples. List rows and samples_ share their order, so a row number is also an
 * index.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "sampler/bank_file.h"
#include "sampler/sampler.h"
#include "sampler/texts.h"
#include "speech/speech.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "ui/window.h"
#include "vdj/install.h"

namespace vc::sampler {

namespace fs = platform::fs;

namespace {

// Checked only when a sample is added; a bank opened with more samples keeps them.
constexpr size_t kMaxSamples = 32;
// The editor's commands (n, o, a, Shift+Up, Shift+Down).
constexpr int kNewBank = 110, kOpenBank = 111, kAddSample = 97, kMoveUp = 30, kMoveDown = 31;
constexpr const char* kSampleFilter =
    "Samples (*.wav)((*.mp3)(*.ogg)(*.flac)(*.vdjsample)(*.mp4)|*.mp3;*.wav;*.ogg;*.flac;*.vdjsample;*.mp4";

// Cuts at the last dot: "a.b.wav" gives "a.b". A name whose only dot comes first, such as ".wav",
// stays whole.
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Whether the two files hold the same bytes (a file compared with itself does).
bool SameBytes(const std::string& a, const std::string& b) {
  if (fs::CanonicalPath(a) == fs::CanonicalPath(b)) return true;
  // Comparing sizes first spares reading two files that cannot be equal. If either file cannot be
  // read, they count as different.
  if (fs::FileSize(a) != fs::FileSize(b)) return false;
  const auto x = fs::ReadFile(a), y = fs::ReadFile(b);
  return x && y && *x == *y;
}

// The first of "name (2).ext", "name (3).ext", ... that nothing in folder holds.
std::string FreeName(const std::string& folder, const std::string& name) {
  // The extension keeps its dot and is empty when there is none, so "kick.wav" is tried as "kick
  // (2).wav" and "kick" as "kick (2)".
  const std::string stem = WithoutExtension(name), extension = name.substr(stem.size());
  for (int n = 2;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + extension;
    // A link counts as taken in its own right, even if Exists finds nothing behind it.
    if (!fs::Exists(folder + candidate) && !fs::IsSymlink(folder + candidate)) return candidate;
  }
}

// The state of one opening of the window. OpenSamplerEditor makes a new object each time, so
// created_bank_ and copied_ start out empty.
class Editor {
 public:
  void Run();

 private:
  void Refill(int select = -1);
  bool Write();
  void NewBank();
  void OpenBank();
  void AddSample();
  void DeleteSample();
  void Move(int by);
  void LeaveEmptyBank();

  // Empty while no bank is open; AddSample, DeleteSample and LeaveEmptyBank then stop early.
  std::string bank_name_;
  std::vector<SampleEntry> samples_;
  // Where added files go. For an opened bank it is the folder of the last sample, which need not
  // be the bank's own: a bank "Party" may hold its samples in "Audio/".
  std::string bank_folder_;  // relative to Sampler/, ending in "/"
  // What this opening of the editor made, so leaving an empty new bank removes only that.
  std::string created_bank_;
  // Full paths in the form SampleFilePath builds, so that DeleteSample can take a deleted file out
  // again.
  std::set<std::string> copied_;
};

// Rebuilds the list from samples_; select is the row to mark, -1 for none. The line breaks in a
// row's text separate its columns, and the status is looked up on disk each time.
void Editor::Refill(int select) {
  ui::ClearGadgetItems(kEditorList);
  for (size_t i = 0; i < samples_.size(); ++i) {
    const SampleEntry& s = samples_[i];
    ui::AddGadgetItem(kEditorList, -1,
                      std::to_string(i + 1) + "\n" + WithoutExtension(s.fileName) + "\n" +
                          lang::Text(IsSampleAvailable(s) ? "LangAvailable" : "LangMissing"));
  }
  ui::SetGadgetState(kEditorList, select);
}

// On failure samples_ keeps the change, so a later successful Write stores it too.
bool Editor::Write() {
  if (WriteSamplerBankFile(bank_name_, samples_)) return true;
  const std::string failed = Say("LangSampleBankWriteFailed", bank_name_);
  speech::Speak(failed);
  ui::MessageBox(lang::Text("LangError"), failed, ui::Buttons::Ok);
  return false;
}

void Editor::NewBank() {
  auto answer = ui::InputBox("", lang::Text("LangSampleEditorEnterNameText"), "");
  // A cancelled box and an empty name are treated alike.
  const std::string name = answer.value_or("");
  if (name.empty()) {
    ui::MessageBox("", Say("LangSamplerEditorSamplerBankCreationCanceled"), ui::Buttons::Ok);
    return;
  }
  const std::string sampler = SamplerFolder();
  const std::string folder = sampler + name;
  const std::string bank_file = BankFilePath(name);
  // A valid name is not enough: the folder or the bank file could be a link that leads out of the
  // Sampler folder, so both paths are checked before anything is made.
  if (!IsAcceptableBankName(name) || !InsideSampler(folder) || !InsideSampler(bank_file)) {
    ui::MessageBox("", Say("LangSampleBankNameRefused"), ui::Buttons::Ok);
    return;
  }
  // An empty bank file does not count as an existing bank, but a folder or link of that name does.
  if (fs::FileSize(bank_file) > 0 || fs::IsFolder(folder) || fs::IsSymlink(folder)) {
    ui::MessageBox("", Say("LangSampleEditorAllreadyExists"), ui::Buttons::Ok);
    return;
  }
  // Exists also catches a plain file standing where the folder should go.
  if (sampler.empty() || !fs::IsFolder(sampler) || fs::Exists(folder) || !fs::CreateFolder(folder)) {
    ui::MessageBox("", Say("LangSamplerEditorCreationFailed"), ui::Buttons::Ok);
    return;
  }
  ui::MessageBox("", Say("LangSamplerEditorCreatedSuccessfully"), ui::Buttons::Ok);
  ui::SetWindowTitle(kEditorWindow, lang::Text("LangSamplerEditorWindowTitle") + ": " + name);
  // The open bank is given up only now, after the folder was made, so each refusal above leaves it
  // as it was. The bank file itself is first written when a sample is added.
  bank_name_ = name;
  samples_.clear();
  bank_folder_ = name + "/";
  created_bank_ = name;
  // Files copied for an earlier bank are forgotten here, so leaving the new bank empty does not
  // delete them.
  copied_.clear();
  Refill();
}

void Editor::OpenBank() {
  const std::string path = SelectSamplerBank(0, kEditorWindow);
  std::string name = fs::BaseName(path);
  // Cuts ".xml": "Horns.xml" has 9 characters and leaves the 5 of "Horns". The test keeps the
  // subtraction from wrapping on an empty path.
  if (name.size() > 4) name.resize(name.size() - 4);
  fs::ReadProblem problem = fs::ReadProblem::kNone;
  auto text = path.empty() ? std::nullopt : fs::ReadFile(path, vdj::kLargestSharedFile, &problem);
  // A bank is a few kilobytes: a larger file is refused unread, and the bank open stays open.
  if (problem == fs::ReadProblem::kTooLarge) {
    ui::MessageBox(lang::Text("LangError"), Say("LangSampleBankTooLarge", name), ui::Buttons::Ok);
    return;
  }
  if (text) {
    bank_name_ = name;
    samples_ = ParseSamplerBank(*text);
    // An empty bank has no last sample to ask, hence the test.
    if (!samples_.empty()) bank_folder_ = samples_.back().folder;
    ui::SetWindowTitle(kEditorWindow, lang::Text("LangSamplerEditorWindowTitle") + ": " + name);
  }
  // A bank that names no sample is not kept open; without a bank name AddSample asks for a new
  // bank.
  if (samples_.empty()) {
    bank_name_.clear();
    ui::SetWindowTitle(kEditorWindow, lang::Text("LangSamplerEditorWindowTitle"));
  }
  Refill();
}

void Editor::AddSample() {
  if (bank_name_.empty()) {
    speech::Speak(lang::Text("LangSampleEditorCreateNewSampleBankFirst"));
    return;
  }
  if (samples_.size() >= kMaxSamples) {
    speech::Speak(lang::Text("LangSampleEditorMaximumBankSizeReached"));
    return;
  }
  const std::string chosen =
      ui::ChooseFile(lang::Text("LangSampleEditorImportFile"), state().SampleStartFolder, kSampleFilter);
  state().SampleStartFolder = FolderPart(chosen);
  if (chosen.empty()) return;
  std::string file_name = fs::BaseName(chosen);
  std::string target = SamplerFolder() + bank_folder_ + file_name;
  // The bank's folder comes from the bank file, so it is checked like every path read from one.
  if (!InsideSampler(target)) {
    ui::MessageBox("", Say("LangSampleEditorFailedtoCopyFile"), ui::Buttons::Ok);
    return;
  }
  // Banks share folders, so a file of the same name there may be another bank's sample.
  const bool taken = fs::Exists(target) || fs::IsSymlink(target);
  // A free name is simply copied to. If the same bytes are already there, nothing is copied and
  // the entry names the existing file. If the bytes differ, Yes overwrites the file, No copies
  // under a free name and Cancel leaves the bank unchanged.
  bool copy = !taken;
  if (taken && !SameBytes(chosen, target)) {
    const ui::Answer answer = ui::MessageBox(
        "", Say("LangSampleEditorReplaceOrKeepBoth", bank_folder_ + file_name), ui::Buttons::YesNoCancel);
    if (answer == ui::Answer::Cancel) return;
    copy = true;
    if (answer == ui::Answer::No) {
      file_name = FreeName(SamplerFolder() + bank_folder_, file_name);
      target = SamplerFolder() + bank_folder_ + file_name;
      // The name has changed since the first check, so the new path is checked again.
      if (!InsideSampler(target)) {
        ui::MessageBox("", Say("LangSampleEditorFailedtoCopyFile"), ui::Buttons::Ok);
        return;
      }
    }
  }
  // Has to be asked before the copy, since afterwards the target exists in either case. It is
  // false for a replaced file, which therefore stays out of copied_.
  const bool made = !fs::Exists(target) && !fs::IsSymlink(target);
  if (copy && !fs::CopyFile(chosen, target)) {
    ui::MessageBox("", Say("LangSampleEditorFailedtoCopyFile"), ui::Buttons::Ok);
    return;
  }
  // Only a file this opening made goes again when the new bank is left empty.
  if (made) copied_.insert(target);
  // Added at the end of the list, while its grid place is the lowest free col of row 0.
  samples_.push_back(NewSampleEntry(bank_folder_, file_name, samples_));
  Refill();
  Write();
}

void Editor::DeleteSample() {
  const int row = ui::GetGadgetState(kEditorList);
  if (bank_name_.empty() || samples_.empty() || row < 0 || static_cast<size_t>(row) >= samples_.size())
    return;
  // A copy, because the erase below would leave a reference pointing at another sample or past the
  // end.
  const SampleEntry entry = samples_[static_cast<size_t>(row)];
  if (ui::MessageBox("", Say("LangSampleeditorRUSure2DeleteSample", entry.fileName), ui::Buttons::YesNo) !=
      ui::Answer::Yes)
    return;
  // Erased before the users are gathered, so this entry does not count as a user of its own file,
  // while a second entry naming the same file does.
  samples_.erase(samples_.begin() + row);
  // The file goes only when it lies in this bank's own folder and nothing else names it: banks
  // share folders, and a bank may name one file twice.
  const std::string file = SampleFileInsideSampler(entry);
  const std::string own = SamplerFolder() + bank_name_;
  if (!file.empty() && fs::IsFolder(own) && fs::IsInsideFolder(file, own)) {
    const std::string resolved = fs::CanonicalPath(file);
    // This bank's file is left out because it still lists the deleted sample on disk; samples_
    // stands in for it. Both sides are resolved paths, so different spellings of one file match.
    std::vector<std::string> users = SamplesOfOtherBanks(BankFilePath(bank_name_));
    for (const SampleEntry& s : samples_) users.push_back(fs::CanonicalPath(SampleFilePath(s)));
    if (std::find(users.begin(), users.end(), resolved) == users.end()) {
      fs::DeleteFile(file);
      copied_.erase(file);
    }
  }
  Refill();
  // An emptied bank is not written. If it is still open on Escape, LeaveEmptyBank deletes its
  // file.
  if (!samples_.empty()) Write();
}

void Editor::Move(int by) {
  const int row = ui::GetGadgetState(kEditorList);
  const int n = static_cast<int>(samples_.size());
  if (by < 0 && row == 0) {
    speech::Speak(lang::Text("LangTopOfList"));
    return;
  }
  if (by > 0 && row == n - 1) {
    speech::Speak(lang::Text("LangBottomOfList"));
    return;
  }
  if (row < 0) {
    // Nothing moves; Shift+Down with no row selected selects the first.
    Refill(by > 0 && n > 0 ? 0 : -1);
    return;
  }
  // Both ends and a missing selection have returned by now, so row + by is a valid index: with
  // three samples and by = 1, row is 0 or 1.
  ExchangeSamples(samples_, static_cast<size_t>(row), static_cast<size_t>(row + by));
  // The selection follows the moved sample, so repeated presses carry it further.
  Refill(row + by);
  if (!samples_.empty()) Write();
}

void Editor::LeaveEmptyBank() {
  if (bank_name_.empty() || !samples_.empty()) return;
  const std::string bank_file = BankFilePath(bank_name_);
  // This applies to any open bank without samples, including one that existed before the editor
  // was opened.
  if (InsideSampler(bank_file)) fs::DeleteFile(bank_file);
  // From here on only a bank made in this opening is meant; an older one keeps its folder and
  // files.
  if (created_bank_ != bank_name_) return;
  // The copied files go before the folder that holds them.
  for (const std::string& f : copied_) fs::DeleteFile(f);
  fs::RemoveFolder(SamplerFolder() + bank_name_);
}

void Editor::Run() {
  // The start folder lives in the shared state, so the last folder chosen is offered again at the
  // next opening.
  if (state().SampleStartFolder.empty()) state().SampleStartFolder = DocumentsFolder();
  const std::string title = lang::Text("LangSamplerEditorWindowTitle");
  ui::Dialog d({.window = {.id = kEditorWindow, .title = title, .width = 800, .height = 400, .parent = 100},
                .gadgets = {{.id = kEditorText,
                             .kind = ui::GadgetKind::Text,
                             .x = 10,
                             .y = 10,
                             .width = 780,
                             .height = 30,
                             .text = lang::Text("LangPressF1forKeyboardcommandList")},
                            {.id = kEditorList,
                             .kind = ui::GadgetKind::ListIcon,
                             .x = 10,
                             .y = 50,
                             .width = 780,
                             .height = 340,
                             .columns = {{lang::Text("LangSlot"), 60},
                                         {lang::Text("LangSampleName"), 576},
                                         {lang::Text("LangSampleStatus"), 150}},
                             .name = title}},
                .label_font = true,
                .shortcuts = {{'n', ui::kNone, kNewBank},
                              {'o', ui::kNone, kOpenBank},
                              {'a', ui::kNone, kAddSample},
                              {ui::key::Delete, ui::kNone, ui::cmd::kDelete},
                              {ui::key::Up, ui::kShift, kMoveUp},
                              {ui::key::Down, ui::kShift, kMoveDown},
                              {ui::key::F1, ui::kNone, ui::cmd::kF1},
                              {ui::key::Escape, ui::kNone, ui::cmd::kEscape}}});
  if (!d.Open()) return;
  ui::SetActiveGadget(kEditorList);
  // The handlers capture this, which holds because the dialog is a local of Run and ends before
  // the editor does.
  d.OnCommand(kNewBank, ui::Staying([this] { NewBank(); }));
  d.OnCommand(kOpenBank, ui::Staying([this] { OpenBank(); }));
  d.OnCommand(kAddSample, ui::Staying([this] { AddSample(); }));
  d.OnCommand(ui::cmd::kDelete, ui::Staying([this] { DeleteSample(); }));
  d.OnCommand(kMoveUp, ui::Staying([this] { Move(-1); }));
  d.OnCommand(kMoveDown, ui::Staying([this] { Move(1); }));
  d.OnCommand(ui::cmd::kF1, ui::Staying([] {
                ui::MessageBox(ui::StripAmpersands(lang::Text("LangHelp")), Say("LangSamplerEditorHelp"),
                               ui::Buttons::Ok);
              }));
  // The only handler here that returns Close itself, and the cleanup runs before it does.
  d.OnCommand(ui::cmd::kEscape, [this] {
    LeaveEmptyBank();
    return ui::Next::Close;
  });
  d.Run();
  d.Finish();
}

}  // namespace

void OpenSamplerEditor() {
  Editor editor;
  editor.Run();
}

}  // namespace vc::sampler
