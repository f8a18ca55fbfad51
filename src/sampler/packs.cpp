#include "sampler/packs.h"

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "base/build_settings.h"
#include "core/helpers.h"
#include "platform/fs.h"
#include "platform/zip.h"
#include "sampler/bank_file.h"
#include "sampler/sampler.h"
#include "sampler/texts.h"
#include "speech/speech.h"
#include "ui/ui.h"

namespace vc::sampler {

namespace fs = platform::fs;

namespace {

// A sample packs to no less than a 200th of its size; an entry that unpacks to more is a bomb.
constexpr int64_t kMaxRatio = 200;

// The longest path a system takes (PATH_MAX): a longer name can name no file, only cost time.
constexpr std::size_t kLongestEntryName = 4096;

int64_t Cap(std::string_view setting, int64_t fallback) {
  const std::string v = core::BuildSetting(setting);
  const int64_t n = core::ParseNumber(v);
  return n > 0 ? n : fallback;
}

}  // namespace

bool IsRefusedEntryName(std::string_view name) {
  if (name.empty() || name.size() > kLongestEntryName || name[0] == '/' || name[0] == '.') return true;
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return true;
  return HasDotDotPart(name);
}

int64_t ImportByteCap() { return Cap("VOCENTRA_SAMPLER_IMPORT_MAX_BYTES", int64_t{1} << 30); }
int64_t ImportEntryCap() { return Cap("VOCENTRA_SAMPLER_IMPORT_MAX_ENTRIES", 1000); }

void ExportSamplerBank() {
  if (state().BankExportFolder.empty()) state().BankExportFolder = DocumentsFolder();
  const std::string bank_file = SelectSamplerBank(3, 100);
  const std::vector<SampleEntry> samples =
      bank_file.empty() ? std::vector<SampleEntry>{} : ReadSamplerBankFile(bank_file);
  if (samples.empty()) return;
  const std::string answer =
      ui::ChooseFolder(lang::Text("LangSamplerExportSaveTo"), state().BankExportFolder);
  state().BankExportFolder = answer.size() <= 1 ? "" : (answer.back() == '/' ? answer : answer + "/");
  if (answer.size() <= 1) return;
  std::string bank_name = fs::BaseName(bank_file);
  bank_name.resize(bank_name.size() - 4);
  const std::string archive_path = state().BankExportFolder + bank_name + ".msp";

  platform::zip::Writer writer;
  if (!writer.Create(archive_path)) {
    speech::Speak(Say("LangSamplerExportFailed", archive_path));
    ui::MessageBox(lang::Text("LangError"), Say("LangSamplerExportFailed", archive_path), ui::Buttons::Ok);
    return;
  }
  // Only files inside the Sampler folder go into a pack, under names an import accepts. On any
  // failure the writer is dropped unclosed: no archive appears and an older pack stays as it was.
  bool failed = !InsideSampler(bank_file) || !writer.AddFile(bank_name + ".xml", bank_file);
  bool outside = false;
  std::set<std::string> added{bank_name + ".xml"};
  for (const SampleEntry& s : samples) {
    const std::string entry = s.folder + s.fileName;
    if (added.count(entry)) continue;
    const std::string file = SampleFileInsideSampler(s);
    if (file.empty() || IsRefusedEntryName(entry)) {
      outside = true;
      failed = true;
      continue;
    }
    if (!writer.AddFile(entry, file)) failed = true;
    added.insert(entry);
  }
  if (failed) {
    std::string text = Say("LangWarningExportAddiingFiles");
    if (outside) text += "\r" + Say("LangSampleExportOutsideRefused");
    speech::Speak(text);
    ui::MessageBox(lang::Text("LangError"), text, ui::Buttons::Ok);
    return;
  }
  if (!writer.Close()) {
    speech::Speak(Say("LangSamplerExportFailed", archive_path));
    ui::MessageBox(lang::Text("LangError"), Say("LangSamplerExportFailed", archive_path), ui::Buttons::Ok);
    return;
  }
  ui::MessageBox("", lang::Text("LangSamplerExportSaved") + " " + archive_path, ui::Buttons::Ok);
}

void ImportSampleBank() {
  if (state().BankImportFolder.empty()) state().BankImportFolder = DocumentsFolder();
  const std::string chosen = ui::ChooseFile(lang::Text("LangSampleImportBankFile"), state().BankImportFolder,
                                            "Sample Banks (*.msp)|*.zip;*.msp");
  state().BankImportFolder = FolderPart(chosen);
  const std::string sampler = SamplerFolder();
  if (chosen.empty() || sampler.empty()) return;
  std::string sampler_folder = sampler;
  sampler_folder.pop_back();
  const auto refuse = [](std::string_view why) {
    ui::MessageBox("", Say("LangSampleImportFailed") + "\r" + Say(why), ui::Buttons::Ok);
  };
  platform::zip::Reader reader;
  if (!reader.Open(chosen)) {
    refuse("LangSampleImportNotAPack");
    return;
  }

  // First pass: the names, no more than the entry cap. A damaged pack is not unpacked at all.
  const int64_t entry_cap = ImportEntryCap();
  std::vector<std::string> names;
  while (reader.Next()) {
    if (static_cast<int64_t>(names.size()) >= entry_cap) {
      refuse("LangSampleImportTooLarge");
      return;
    }
    names.push_back(core::ToUnixPath(reader.Name()));
  }
  if (reader.Damaged()) {
    refuse("LangSampleImportDamaged");
    return;
  }
  if (names.empty()) {
    refuse("LangSampleImportNotAPack");
    return;
  }
  for (const std::string& n : names) {
    if (IsRefusedEntryName(n)) continue;
    const std::string dest = sampler + n;
    if (fs::IsInsideFolder(dest, sampler_folder) && fs::FileSize(dest) >= 1) {
      if (ui::MessageBox("", Say("LangSampleImportOverwrite"), ui::Buttons::YesNo) != ui::Answer::Yes) return;
      break;
    }
  }

  // Second pass: each entry checked before anything is made for it, and again once its folder is
  // there; the bytes are counted as they arrive.
  if (!reader.Open(chosen)) {
    ui::MessageBox("", Say("LangSampleImportFailed"), ui::Buttons::Ok);
    return;
  }
  int64_t budget = ImportByteCap();
  bool failed = false, refused = false, too_large = false, ratio = false;
  std::vector<std::string> banks;
  size_t walked = 0;
  for (; walked < names.size() && reader.Next(); ++walked) {
    const std::string name = core::ToUnixPath(reader.Name());
    const std::string dest = sampler + name;
    if (IsRefusedEntryName(name) || !reader.IsFile() || !fs::IsInsideFolder(dest, sampler_folder)) {
      failed = refused = true;
      continue;
    }
    const std::string parent = fs::Parent(dest);
    if (!fs::IsFolder(parent)) fs::CreateFolder(parent);
    if (!fs::IsInsideFolder(dest, sampler_folder)) {
      failed = refused = true;
      continue;
    }
    if (budget <= 0) {
      failed = too_large = true;
      continue;
    }
    const int64_t written = reader.ExtractTo(dest, budget, kMaxRatio);
    if (written < 0) {
      failed = true;
      ratio = ratio || reader.RatioExceeded();
      // The header's size is no limit, only a hint at why the entry was stopped.
      too_large = too_large || (!reader.RatioExceeded() && reader.Size() > budget);
      continue;
    }
    budget -= written;
    if (written < 1) failed = true;
    if (name.find('/') == std::string::npos && IsBankFileName(name)) banks.push_back(dest);
  }
  // An archive that ends early on the second walk left entries unpacked.
  const bool damaged = reader.Damaged() || walked < names.size();
  reader.Close();
  // What a bank of the pack names inside the Sampler folder must be there now, or it plays nothing.
  std::vector<std::string> missing;
  for (const std::string& bank : banks)
    for (const SampleEntry& s : ReadSamplerBankFile(bank))
      if (InsideSampler(SampleFilePath(s)) && !IsSampleAvailable(s)) missing.push_back(s.folder + s.fileName);
  failed = failed || damaged || !missing.empty();
  std::string text = Say(failed ? "LangSampleImportFailed" : "LangSampleImportSuccess");
  if (damaged) text += "\r" + Say("LangSampleImportDamaged");
  if (refused) text += "\r" + Say("LangSampleImportEntriesRefused");
  if (too_large) text += "\r" + Say("LangSampleImportTooLarge");
  if (ratio) text += "\r" + Say("LangSampleImportRatioRefused");
  if (!missing.empty()) {
    constexpr size_t kNamed = 5;
    std::string list;
    for (size_t i = 0; i < missing.size() && i < kNamed; ++i) list += (i ? ", " : "") + missing[i];
    if (missing.size() > kNamed) list += ", ...";
    text += "\r" + Say("LangSampleImportSamplesMissing", list);
  }
  ui::MessageBox("", text, ui::Buttons::Ok);
}

}  // namespace vc::sampler
