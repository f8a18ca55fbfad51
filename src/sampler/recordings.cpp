/*
 * Turns the samples listed in "Recordings Bank.xml" into a sampler bank of their own, or deletes
 * the recordings. Saving first selects the samples, then moves their files, writes the new bank
 * file and only at the end takes the moved lines out of the record bank. A failure to write the
 * new bank file starts the way back for the moved files; a failure after that is only reported.
 */
#include <string>
#include <vector>

#include "core/helpers.h"
#include "platform/fs.h"
#include "sampler/bank_file.h"
#include "sampler/lines.h"
#include "sampler/sampler.h"
#include "sampler/texts.h"
#include "ui/ui.h"
#include "vdj/text.h"

namespace vc::sampler {

namespace fs = platform::fs;

namespace {

constexpr std::string_view kSampleMark = "<sample path=";

// sourcePath and targetPath are full paths for moving the file, while samplePath is relative to
// the Sampler folder and goes into the new bank file. fileSize, col and row stay text exactly as
// read.
struct RecordingSample {
  std::string sourcePath;
  std::string targetPath;
  std::string samplePath;
  std::string fileSize;
  std::string col;
  std::string row;
  size_t line = 0;  // its line in "Recordings Bank.xml"
};

// The text after marker and the one character behind it (the opening quote), up to the next
// double quote; "" when either is missing.
std::string ValueAfter(std::string_view line, std::string_view marker) {
  const size_t at = line.find(marker);
  // With " col=" found at 10 the value starts at 10 + 5 + 1 = 16. The check keeps start within the
  // line's size, as substr requires.
  if (at == std::string_view::npos || at + marker.size() + 1 > line.size()) return "";
  const size_t start = at + marker.size() + 1;
  const size_t end = line.find('"', start);
  return end == std::string_view::npos ? "" : std::string(line.substr(start, end - start));
}

// Moves a file by renaming it, or by copying and deleting where renaming is not possible. A copy
// whose source cannot be deleted is taken back, so the file lies in one place only.
bool MoveFile(const std::string& from, const std::string& to) {
  if (fs::Rename(from, to)) return true;
  if (!fs::CopyFile(from, to)) return false;
  if (fs::DeleteFile(from)) return true;
  fs::DeleteFile(to);
  return false;
}

}  // namespace

void SaveRecordingsAsSamplerBank() {
  const std::string sampler = SamplerFolder();
  if (sampler.empty()) return;
  const std::string name = ui::InputBox(lang::Text("LangEnterNewSamplerBankNameTitle"),
                                        lang::Text("LangEnterNewSamplerBankName"), "")
                               .value_or("");
  if (name.empty()) return;
  const std::string bank_file = BankFilePath(name);
  const std::string new_folder = sampler + name;
  // The name becomes both a file and a folder, so both paths must pass before anything is read or
  // made.
  if (!IsAcceptableBankName(name) || !InsideSampler(bank_file) || !InsideSampler(new_folder)) {
    ui::MessageBox(lang::Text("LangError"), Say("LangSampleBankNameRefused"), ui::Buttons::Ok);
    return;
  }
  if (fs::Exists(bank_file) || fs::IsSymlink(bank_file)) {
    ui::MessageBox(lang::Text("LangError"), lang::Text("LangSamplerExists") + name, ui::Buttons::Ok);
    return;
  }
  const std::string recordings_file = sampler + "Recordings Bank.xml";
  auto text = fs::ReadFile(recordings_file);
  if (!text) {
    ui::MessageBox(lang::Text("LangError"), Say("LangCantOpenRecordBankFile"), ui::Buttons::Ok);
    return;
  }
  const std::string recordings = sampler + "Recordings";
  const std::string recordings_prefix = recordings + "/";
  // These are views into text, which must stay unchanged until the record bank is rewritten at the
  // end.
  const std::vector<RawLine> lines = SplitLines(*text);
  std::vector<RecordingSample> found;
  size_t sample_lines = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i].text;
    const size_t mark = line.find(kSampleMark);
    if (mark == std::string_view::npos || mark == 0) continue;
    // Counted before the checks below, so a sample they skip still counts as left and its line is
    // kept.
    ++sample_lines;
    RecordingSample r;
    r.line = i;
    r.sourcePath = vdj::text::DecodeXml(core::GetTextBetween(line, "<sample path=\"", "\""));
    if (r.sourcePath.find(sampler) == std::string::npos) r.sourcePath = sampler + r.sourcePath;
    r.fileSize = ValueAfter(line, " filesize=");
    r.col = ValueAfter(line, " col=");
    r.row = ValueAfter(line, " row=");
    if (fs::FileSize(r.sourcePath) <= 50) continue;
    // Only files that really lie in Recordings move, into the new folder under the same name.
    const size_t at = r.sourcePath.find(recordings_prefix);
    if (at == std::string::npos || !fs::IsInsideFolder(r.sourcePath, recordings)) continue;
    // For "Recordings/a.wav" and a bank named Party, rest is "a.wav" and samplePath "Party/a.wav".
    const std::string rest = r.sourcePath.substr(at + recordings_prefix.size());
    r.targetPath = new_folder + "/" + rest;
    r.samplePath = name + "/" + rest;
    found.push_back(std::move(r));
  }
  if (found.empty()) return;
  // The folder must be newly made here, because undo removes it and must not hit one that was
  // there before.
  if (fs::Exists(new_folder) || fs::IsSymlink(new_folder) || !fs::CreateFolder(new_folder)) {
    ui::MessageBox(lang::Text("LangError"), lang::Text("LangSamplerExists") + name, ui::Buttons::Ok);
    return;
  }

  const std::string eol = "\r\n";
  std::string bank = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + eol + "<samplerbank>" + eol;
  // Points into found, which must not grow or be reordered from here on.
  std::vector<const RecordingSample*> moved;
  for (const RecordingSample& r : found) {
    // When two lines name the same file, the first moves it; the second finds its target taken and
    // stays in the record bank.
    if (!fs::IsInsideFolder(r.targetPath, new_folder) || fs::Exists(r.targetPath) ||
        !MoveFile(r.sourcePath, r.targetPath))
      continue;
    moved.push_back(&r);
    // samplePath was decoded when read and needs escaping again; the other three values were never
    // decoded and go back as they were.
    bank += "\t<sample path=\"" + vdj::text::EscapeXmlAttribute(r.samplePath) + "\" filesize=\"" +
            r.fileSize + "\" col=\"" + r.col + "\" row=\"" + r.row + "\" />" + eol;
  }
  bank += "</samplerbank>" + eol + "\n";

  // Nothing may be lost: without the new bank file the moved samples go back where VirtualDJ's
  // record bank still names them.
  auto undo = [&] {
    for (const RecordingSample* r : moved) MoveFile(r->targetPath, r->sourcePath);
    fs::RemoveFolder(new_folder);
  };
  if (moved.empty()) {
    undo();
    ui::MessageBox(lang::Text("LangError"), Say("LangRecordingsNotMoved"), ui::Buttons::Ok);
    return;
  }
  if (!fs::WriteFileAtomic(bank_file, bank)) {
    undo();
    ui::MessageBox(lang::Text("LangError"), Say("LangCantCreateSampleBankFile"), ui::Buttons::Ok);
    return;
  }

  // The record bank keeps, byte for byte, every line whose sample did not move.
  const size_t left = sample_lines - moved.size();
  bool record_bank_ok = true;
  // If three of five samples moved, left is 2 and the file is rewritten; only at 0 is it deleted.
  if (left == 0) {
    fs::DeleteFile(recordings_file);
  } else {
    std::string kept;
    size_t next = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      // found was filled in line order and moved keeps that order, so one index passing over the
      // lines once meets every moved sample.
      if (next < moved.size() && moved[next]->line == i) {
        ++next;
        continue;
      }
      kept += lines[i].text;
      kept += lines[i].end;
    }
    // No undo on failure: the new bank is already written and its samples are in place, so the
    // message just gains a note.
    record_bank_ok = fs::WriteFileAtomic(recordings_file, kept);
  }
  std::string message = name + " " + lang::Text("LangSampleBankCreatedSuccessfully");
  if (left > 0) message += "\r" + Say("LangRecordingsLeft", std::to_string(left));
  if (!record_bank_ok) message += "\r" + Say("LangRecordBankNotRewritten");
  ui::MessageBox(lang::Text("LangSuccess"), message, ui::Buttons::Ok);
}

void ClearRecordingsSamplerBank() {
  const std::string sampler = SamplerFolder();
  if (sampler.empty()) return;
  if (ui::MessageBox(lang::Text("LangClearRecordSamplerBankTitle"), Say("LangClearRecordSamplerBank"),
                     ui::Buttons::YesNo) != ui::Answer::Yes)
    return;
  const std::string recordings = sampler + "Recordings";
  // A Recordings that is a link would make this delete files elsewhere.
  bool ok = !fs::IsSymlink(recordings) && InsideSampler(recordings);
  if (ok) {
    if (auto entries = fs::ListFolder(recordings)) {
      for (const auto& e : *entries) {
        // Subfolders and names without a dot are passed over, not deleted; RemoveFolder and the
        // Exists check below then decide whether clearing worked.
        if (e.is_folder || e.name.find('.') == std::string::npos) continue;
        if (!fs::DeleteFile(recordings + "/" + e.name)) {
          ok = false;
          break;
        }
      }
    }
    ok = ok && fs::RemoveFolder(recordings) && !fs::Exists(recordings);
  }
  // The record bank goes last, so after a failed delete it is still there for the recordings that
  // remain.
  if (ok) {
    fs::DeleteFile(sampler + "Recordings Bank.xml");
  } else {
    ui::MessageBox(lang::Text("LangError"), Say("LangSamplerCouldNotDeleteFolder"), ui::Buttons::Ok);
  }
}

}  // namespace vc::sampler
