#include <set>
#include <string>
#include <vector>

#include "core/helpers.h"
#include "platform/fs.h"
#include "sampler/bank_file.h"
#include "sampler/sampler.h"
#include "sampler/texts.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace vc::sampler {

namespace fs = platform::fs;

namespace {

// The bank files of the Sampler folder, by name: "x.xml" gives "x" (a leading dot starts no
// extension). Folders are left out; a link counts as a file. With with_samples, only the banks that
// name a sample: an export of any other would be an empty pack.
std::vector<std::string> ListBanks(bool with_samples) {
  std::vector<std::string> names;
  auto entries = fs::ListFolder(SamplerFolder());
  if (!entries) return names;
  for (const auto& e : *entries) {
    const std::string& n = e.name;
    if (e.is_folder || !IsBankFileName(n)) continue;
    const size_t dot = n.rfind('.');
    std::string name = dot == 0 ? n : n.substr(0, dot);
    if (with_samples && ReadSamplerBankFile(BankFilePath(name)).empty()) continue;
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> Rows(const std::vector<std::string>& names) {
  std::vector<std::string> rows;
  for (const std::string& name : names) {
    const size_t count = ReadSamplerBankFile(BankFilePath(name)).size();
    rows.push_back(name + " : (" + std::to_string(count) + " " + lang::Text("LangSamplerBankSamples") + ")");
  }
  return rows;
}

enum class Deleted { Yes, Kept, Failed };

// Deletes one sample of a bank being deleted: only a file inside the bank's own folder (and the
// Sampler folder, links followed) that no other bank uses, since VirtualDJ's own banks share
// folders such as Audio. Its folder goes when emptied.
Deleted DeleteBankSample(const SampleEntry& s, const std::string& own_folder,
                         const std::vector<std::string>& others, std::set<std::string>& done) {
  const std::string path = s.folder + s.fileName;
  if (s.fileName.empty() || HasDotDotPart(path)) return Deleted::Failed;
  const std::string file = SamplerFolder() + path;
  const std::string resolved = fs::CanonicalPath(file);
  if (!resolved.empty() && done.count(resolved)) return Deleted::Yes;
  if (!fs::IsFile(file)) return Deleted::Failed;
  if (own_folder.empty() || !fs::IsFolder(own_folder) || !fs::IsInsideFolder(file, own_folder) ||
      !InsideSampler(file))
    return Deleted::Kept;
  for (const std::string& o : others)
    if (o == resolved) return Deleted::Kept;
  if (!fs::DeleteFile(file)) return Deleted::Failed;
  done.insert(resolved);
  const std::string folder = fs::Parent(file);
  if (fs::IsInsideFolder(folder, own_folder) || fs::CanonicalPath(folder) == fs::CanonicalPath(own_folder))
    if (core::IsFolderEmpty(folder)) fs::RemoveFolder(folder);
  return Deleted::Yes;
}

// Asks, then deletes the bank's samples and its bank file. True when the list is to be rebuilt.
bool DeleteBank(const std::string& name) {
  if (ui::MessageBox("", Say("LangSamplerEditorRUSureUWantToDeleteSampleBank", name), ui::Buttons::YesNo) !=
      ui::Answer::Yes)
    return false;
  const std::string bank_file = BankFilePath(name);
  auto text = fs::ReadFile(bank_file);
  if (!text) return false;
  const std::vector<std::string> others = SamplesOfOtherBanks(bank_file);
  const std::string own_folder = name.empty() ? "" : SamplerFolder() + name;
  bool failed = false, kept = false;
  std::set<std::string> done;
  for (const SampleEntry& s : ParseSamplerBank(*text)) {
    const Deleted d = DeleteBankSample(s, own_folder, others, done);
    failed = failed || d == Deleted::Failed;
    kept = kept || d == Deleted::Kept;
  }
  if (fs::DeleteFile(bank_file)) {
    const char* key = failed ? "LangSampleBankDeletedSomeSamplesNot"
                      : kept ? "LangSampleBankDeletedSamplesKept"
                             : "LangSampleBankDeleted";
    ui::MessageBox("", Say(key, name), ui::Buttons::Ok);
  }
  return true;
}

}  // namespace

std::string SelectSamplerBank(int mode, int parent_window) {
  const char* title_key = mode == 1   ? "LangSampleBanktoDelete"
                          : mode == 2 ? "LangSampleBanktoSelect"
                          : mode == 3 ? "LangSampleBanktoExport"
                                      : "LangSampleBanktoOpen";
  const std::string title = lang::Text(title_key);
  const bool exporting = mode == 3;
  // The rows' own bank names, not their texts cut at " : (", so a name holding that text is not
  // mistaken for another bank.
  std::vector<std::string> names = ListBanks(exporting);
  // An empty chooser says nothing of why: the DJ hears where no bank with samples was found.
  if (exporting && names.empty()) {
    ui::MessageBox(lang::Text("LangMenuSamplerExportSampleBank"),
                   Say("LangSamplerNothingToExport", SamplerFolder()), ui::Buttons::Ok);
    return "";
  }
  ui::Dialog d(
      {.window = {.id = kChooserWindow, .title = title, .width = 600, .height = 300, .parent = parent_window},
       .gadgets = {{.id = kChooserList,
                    .kind = ui::GadgetKind::ListView,
                    .x = 10,
                    .y = 10,
                    .width = 580,
                    .height = 290,
                    .name = title}},
       .shortcuts = {{ui::key::Return, ui::kNone, ui::cmd::kReturn},
                     {ui::key::Escape, ui::kNone, ui::cmd::kEscape},
                     {ui::key::Delete, ui::kNone, ui::cmd::kDelete}}});
  if (!d.Open()) return "";
  d.OnCommand(ui::cmd::kDelete, [&] {
    const int row = ui::GetGadgetState(kChooserList);
    if (row < 0 || static_cast<size_t>(row) >= names.size() || !DeleteBank(names[static_cast<size_t>(row)]))
      return ui::Next::Stay;
    names = ListBanks(exporting);
    ui::ClearGadgetItems(kChooserList);
    for (const std::string& r : Rows(names)) ui::AddGadgetItem(kChooserList, -1, r);
    ui::SetGadgetState(kChooserList, -1);
    return ui::Next::Stay;
  });
  const auto row = ui::PickRow(d, kChooserList, Rows(names));
  if (!row || static_cast<size_t>(*row) >= names.size()) return "";
  const std::string& name = names[static_cast<size_t>(*row)];
  return mode == 2 ? name : BankFilePath(name);
}

}  // namespace vc::sampler
