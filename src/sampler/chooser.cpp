#include <set>
#include <string>
#include <vector>

#include "core/helpers.h"
#include "platform/fs.h"
#include "sampler/bank_file.h"
#include "sampler/sampler.h"
#include "sampler/texts.h"
#include "ui/ui.h"
#include "ui/window.h"

namespace vc::sampler {

namespace fs = platform::fs;

namespace {

// The bank files of the Sampler folder, by name: "x.xml" gives "x" (a leading dot starts no
// extension). Folders are left out; a link counts as a file.
std::vector<std::string> ListBanks() {
  std::vector<std::string> names;
  auto entries = fs::ListFolder(SamplerFolder());
  if (!entries) return names;
  for (const auto& e : *entries) {
    const std::string& n = e.name;
    if (e.is_folder || !IsBankFileName(n)) continue;
    const size_t dot = n.rfind('.');
    names.push_back(dot == 0 ? n : n.substr(0, dot));
  }
  return names;
}

void FillList(const std::vector<std::string>& names) {
  ui::ClearGadgetItems(kChooserList);
  for (const std::string& name : names) {
    const size_t count = ReadSamplerBankFile(BankFilePath(name)).size();
    ui::AddGadgetItem(
        kChooserList, -1,
        name + " : (" + std::to_string(count) + " " + lang::Text("LangSamplerBankSamples") + ")");
  }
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
                                      : "LangSampleBanktoOpen";
  const std::string title = lang::Text(title_key);
  ui::WindowSpec w;
  w.id = kChooserWindow;
  w.title = title;
  w.width = 600;
  w.height = 300;
  w.parent = parent_window;
  if (!ui::OpenWindow(w)) return "";
  ui::CreateGadget({.id = kChooserList,
                    .window = kChooserWindow,
                    .kind = ui::GadgetKind::ListView,
                    .x = 10,
                    .y = 10,
                    .width = 580,
                    .height = 290,
                    .name = title},
                   1);
  ui::AddShortcut(kChooserWindow, ui::key::Return, ui::kNone, 13);
  ui::AddShortcut(kChooserWindow, ui::key::Escape, ui::kNone, 27);
  ui::AddShortcut(kChooserWindow, ui::key::Delete, ui::kNone, 127);
  std::vector<std::string> names = ListBanks();
  FillList(names);
  ui::SetActiveGadget(kChooserList);

  // The row's own bank name, not its text cut at " : (", so a name holding that text is not
  // mistaken for another bank.
  auto selected = [&]() -> std::string {
    const int row = ui::GetGadgetState(kChooserList);
    return row >= 0 && static_cast<size_t>(row) < names.size() ? names[static_cast<size_t>(row)] : "";
  };
  std::string result;
  ui::Event ev;
  for (;;) {
    ev = ui::WaitDialogEvent(kChooserWindow, ui::kNoTimeout);
    if (ev.type == ui::EventType::Close) break;
    // Return inside the list reaches us as the list's activation on some toolkits (GTK).
    const bool activated = ev.type == ui::EventType::Gadget && ev.id == kChooserList &&
                           ev.gadget_event == ui::GadgetEvent::DoubleClick;
    if (ev.type != ui::EventType::Menu && !activated) continue;
    if (activated || ev.id == 13) {
      const std::string name = selected();
      result = mode == 2 ? name : BankFilePath(name);
      break;
    }
    if (ev.id == 27) break;
    if (ev.id == 127 && DeleteBank(selected())) {
      names = ListBanks();
      FillList(names);
      ui::SetGadgetState(kChooserList, -1);
    }
  }
  ui::CloseWindow(kChooserWindow);
  if (parent_window > 0) ui::ActivateWindow(parent_window);
  ui::HandBackClose(ev, kChooserWindow);
  return result;
}

}  // namespace vc::sampler
