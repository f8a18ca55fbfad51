/*
 * Turns the text of a sampler bank into entries and back, and answers questions about paths under
 * the Sampler folder. ParseSamplerBank keeps the source line in each entry, and ComposeSamplerBank
 * puts those lines back into the sample lines of the old text with the entry's col and row set.
 * WriteSamplerBankFile reads the current file just before composing, so lines that hold no sample
 * come from the disk and not from memory. The root folder is taken from vdj::state() on each call;
 * while it is empty, InsideSampler refuses every path.
 */
#include "sampler/bank_file.h"

#include <set>

#include "core/helpers.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "sampler/lines.h"
#include "vdj/install.h"
#include "vdj/text.h"

namespace vc::sampler {

namespace fs = platform::fs;

namespace {

constexpr std::string_view kSampleMark = "<sample path=";
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// The longest file name the file systems VirtualDJ runs on take, in bytes.
constexpr size_t kMaxFileName = 255;

bool IsSampleLine(std::string_view line) { return line.find(kSampleMark) != std::string_view::npos; }

// The attributes of the line's first sample element.
std::vector<Attribute> SampleAttributes(std::string_view line) {
  const size_t mark = line.find(kSampleMark);
  if (mark == std::string_view::npos) return {};
  // The mark starts with "<", so mark + 1 is where the element's name begins.
  return ElementAttributes(line, mark + 1);
}

// The value as the line spells it, still escaped. A missing attribute gives nothing, which stays
// distinct from one written empty; of two with the same name the first wins.
std::optional<std::string> RawValue(const std::vector<Attribute>& attributes, std::string_view line,
                                    std::string_view name) {
  for (const Attribute& a : attributes)
    if (a.name == name) return std::string(line.substr(a.value_start, a.value_end - a.value_start));
  return std::nullopt;
}

std::string AttributeValue(const std::vector<Attribute>& attributes, std::string_view line,
                           std::string_view name) {
  return vdj::text::DecodeXml(RawValue(attributes, line, name).value_or(""));
}

std::string NewSampleLine(const SampleEntry& e) {
  using vdj::text::EscapeXmlAttribute;
  std::string out = "\t<sample path=\"" + EscapeXmlAttribute(e.folder + e.fileName) + "\"";
  if (!e.group.empty()) out += " group=\"" + EscapeXmlAttribute(e.group) + "\"";
  if (!e.color.empty()) out += " color=\"" + EscapeXmlAttribute(e.color) + "\"";
  if (!e.filesize.empty()) out += " filesize=\"" + EscapeXmlAttribute(e.filesize) + "\"";
  // Unlike the attributes above, col and row are written even when they are empty.
  out += " col=\"" + EscapeXmlAttribute(e.col.value_or("")) + "\" row=\"" +
         EscapeXmlAttribute(e.row.value_or("")) + "\" />";
  return out;
}

std::string SampleLine(const SampleEntry& e) {
  if (e.line.empty()) return NewSampleLine(e);
  const size_t mark = e.line.find(kSampleMark);
  if (mark == std::string::npos) return NewSampleLine(e);
  // The edit of col lies behind the element's start, so the same mark still holds for row.
  std::string line = SetElementAttribute(e.line, mark + 1, "col", e.col);
  return SetElementAttribute(line, mark + 1, "row", e.row);
}

}  // namespace

std::string SamplerFolder() {
  const std::string& docs = vdj::state().VDJDocsPath;
  return docs.empty() ? "" : docs + "/Sampler/";
}

// Without a VirtualDJ folder this is a bare relative name such as "Horns.xml", so a writer has to
// rule that case out first.
std::string BankFilePath(std::string_view bank_name) {
  return SamplerFolder() + std::string(bank_name) + ".xml";
}

bool IsBankFileName(std::string_view file_name) { return file_name.ends_with(".xml"); }

std::vector<SampleEntry> ParseSamplerBank(std::string_view text) {
  std::vector<SampleEntry> out;
  for (const RawLine& raw : SplitLines(text)) {
    if (!IsSampleLine(raw.text)) continue;
    SampleEntry e;
    e.line = std::string(raw.text);
    const std::string path =
        core::ToUnixPath(vdj::text::DecodeXml(core::GetTextBetween(raw.text, "<sample path=\"", "\"")));
    // "Audio/Horns/a.wav" gives the folder "Audio/Horns/" and the name "a.wav"; a path without a
    // slash is all name.
    e.folder = FolderPart(path);
    e.fileName = path.substr(e.folder.size());
    const std::vector<Attribute> attributes = SampleAttributes(raw.text);
    e.group = AttributeValue(attributes, raw.text, "group");
    e.color = AttributeValue(attributes, raw.text, "color");
    e.filesize = AttributeValue(attributes, raw.text, "filesize");
    // Kept undecoded, so that SampleLine can put back the very text the line had.
    e.col = RawValue(attributes, raw.text, "col");
    e.row = RawValue(attributes, raw.text, "row");
    // Each sample line yields an entry, even if its path comes out empty, so entry k belongs to
    // the k-th sample line that ComposeSamplerBank counts.
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<SampleEntry> ReadSamplerBankFile(const std::string& path) {
  auto text = fs::ReadFile(path);
  return text ? ParseSamplerBank(*text) : std::vector<SampleEntry>{};
}

// Walks the old lines and fills their sample lines in order. With three sample lines and two
// samples the third line is dropped; with four samples the fourth follows directly behind the
// third.
std::string ComposeSamplerBank(std::string_view old_text, const std::vector<SampleEntry>& samples) {
  const std::vector<RawLine> lines = SplitLines(old_text);
  const std::string style = LineEndStyle(old_text);
  long last_slot = -1, close_line = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsSampleLine(lines[i].text)) last_slot = static_cast<long>(i);
    if (close_line < 0 && lines[i].text.find("</samplerbank>") != std::string_view::npos)
      close_line = static_cast<long>(i);
  }
  // The old text is kept when it has a sample line, or a closing tag on a line without the opening
  // one. If both tags share a line, there is no place between lines for a sample, and the text is
  // built anew.
  const bool keep_file =
      last_slot >= 0 || (close_line >= 0 && lines[static_cast<size_t>(close_line)].text.find(
                                                "<samplerbank") == std::string_view::npos);
  std::vector<std::pair<std::string, std::string>> out;
  size_t next = 0;
  // next is shared with the loop below, so each sample is written once and a second call adds
  // nothing.
  auto rest = [&] {
    while (next < samples.size()) out.emplace_back(SampleLine(samples[next++]), style);
  };
  if (!keep_file) {
    out.emplace_back(std::string(kDeclaration), style);
    out.emplace_back("<samplerbank>", style);
    rest();
    out.emplace_back("</samplerbank>", style);
  } else {
    for (size_t i = 0; i < lines.size(); ++i) {
      const RawLine& raw = lines[i];
      // The text comes from the sample, whose line travels with it when samples are exchanged;
      // only the line end belongs to the slot.
      if (IsSampleLine(raw.text)) {
        // The k-th sample line of the file takes the k-th sample; lines left over go.
        if (next < samples.size()) out.emplace_back(SampleLine(samples[next++]), std::string(raw.end));
        if (static_cast<long>(i) == last_slot) rest();
        continue;
      }
      // With no sample line to follow, the samples go in front of the closing tag.
      if (last_slot < 0 && static_cast<long>(i) == close_line) rest();
      out.emplace_back(std::string(raw.text), std::string(raw.end));
    }
    rest();
  }
  std::string text;
  for (size_t k = 0; k < out.size(); ++k) {
    text += out[k].first;
    // A last line without a line end gets one as soon as something follows it; otherwise it stays
    // without.
    text += out[k].second.empty() && k + 1 < out.size() ? style : out[k].second;
  }
  return text;
}

bool WriteSamplerBankFile(std::string_view bank_name, const std::vector<SampleEntry>& samples) {
  // Tested before the path is built, since BankFilePath would give a relative name here.
  if (SamplerFolder().empty()) return false;
  const std::string path = BankFilePath(bank_name);
  if (!InsideSampler(path)) return false;
  const std::string old_text = fs::ReadFile(path).value_or("");
  return fs::WriteFileAtomic(path, ComposeSamplerBank(old_text, samples));
}

// The entry's line stays empty, which makes SampleLine write it in the new form.
SampleEntry NewSampleEntry(std::string_view folder, std::string_view file_name,
                           const std::vector<SampleEntry>& samples) {
  std::set<int64_t> used;
  // Only entries with both values and row "0" count. If they hold cols 0, 1 and 3, the new sample
  // gets col 2.
  for (const SampleEntry& s : samples)
    if (s.row && core::TrimBlanks(*s.row) == "0" && s.col) used.insert(core::ParseNumber(*s.col));
  int64_t col = 0;
  while (used.count(col)) ++col;
  SampleEntry e;
  e.folder = std::string(folder);
  e.fileName = std::string(file_name);
  e.col = std::to_string(col);
  e.row = "0";
  return e;
}

void ExchangeSamples(std::vector<SampleEntry>& samples, size_t a, size_t b) {
  if (a >= samples.size() || b >= samples.size() || a == b) return;
  // The whole entries change places first, then col and row are swapped back. A at col 0 and B at
  // col 1 become B at col 0 and A at col 1.
  std::swap(samples[a], samples[b]);
  std::swap(samples[a].col, samples[b].col);
  std::swap(samples[a].row, samples[b].row);
}

std::string SampleFilePath(const SampleEntry& entry) {
  return SamplerFolder() + entry.folder + entry.fileName;
}

std::string SampleFileInsideSampler(const SampleEntry& entry) {
  // Without a name the path would be that of the folder itself.
  if (entry.fileName.empty()) return "";
  const std::string path = SampleFilePath(entry);
  return InsideSampler(path) ? path : "";
}

bool IsSampleAvailable(const SampleEntry& entry) {
  const std::string path = SampleFileInsideSampler(entry);
  return !path.empty() && fs::FileSize(path) > 0;
}

bool IsAcceptableBankName(std::string_view name) {
  // The 4 is the length of ".xml", so a name may have up to 251 bytes.
  if (name.empty() || name.size() + 4 > kMaxFileName) return false;
  for (std::string_view bad : {"/", "\\", "..", " : ("})
    if (name.find(bad) != std::string_view::npos) return false;
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and pass for
  // control characters.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

bool InsideSampler(const std::string& path) {
  std::string folder = SamplerFolder();
  if (folder.empty()) return false;
  folder.pop_back();
  return fs::IsInsideFolder(path, folder);
}

std::vector<std::string> SamplesOfOtherBanks(const std::string& except_bank_file) {
  std::vector<std::string> out;
  const std::string sampler = SamplerFolder();
  auto entries = fs::ListFolder(sampler);
  if (!entries) return out;
  const std::string except = fs::CanonicalPath(except_bank_file);
  for (const auto& e : *entries) {
    if (e.is_folder || !IsBankFileName(e.name)) continue;
    const std::string bank = sampler + e.name;
    // The text comparison works even when the path cannot be resolved; the resolved one also
    // catches a link to the same file.
    if (bank == except_bank_file || (!except.empty() && fs::CanonicalPath(bank) == except)) continue;
    for (const SampleEntry& s : ReadSamplerBankFile(bank)) {
      std::string resolved = fs::CanonicalPath(SampleFilePath(s));
      if (!resolved.empty()) out.push_back(std::move(resolved));
    }
  }
  return out;
}

bool HasDotDotPart(std::string_view path) {
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    // Whole parts are compared: "a/../b" matches, "a..b/c" does not.
    if (path.substr(start, slash == std::string_view::npos ? slash : slash - start) == "..") return true;
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
}

std::string FolderPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? "" : std::string(path.substr(0, slash + 1));
}

std::string DocumentsFolder() {
  const std::string& documents = vdj::state().documents;
  return documents.empty() ? platform::paths::Documents() : documents;
}

}  // namespace vc::sampler
