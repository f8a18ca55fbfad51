#pragma once
// Sampler bank files: Sampler/<name>.xml beside its sample folder Sampler/<name>/.
//
// A bank read from a file is rewritten without loss: each sample keeps its own line (its
// attributes, their order, its backslashes), and only the col and row of a sample whose place
// changed are rewritten; the file's other lines and line ends stay as they were. New samples get
// a line of the program's own form. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vc::sampler {

struct SampleEntry {
  std::string fileName;  // behind the path's last "/"
  std::string folder;    // up to and including the last "/"; "" for none
  std::string filesize;
  std::string group;
  std::string color;
  // The line the sample was read from, without its line end ("" for a sample added here).
  std::string line;
  // Its place on the sampler's grid: the col and row values as the line gives them (nothing when
  // the line has none). A move exchanges the samples of two places; the places stay.
  std::optional<std::string> col;
  std::optional<std::string> row;
};

// Documents/VirtualDJ/Sampler/ (with its trailing "/"), "" without a VirtualDJ folder.
std::string SamplerFolder();
// Sampler/<name>.xml.
std::string BankFilePath(std::string_view bank_name);
// A file name that names a bank file: it ends in ".xml".
bool IsBankFileName(std::string_view file_name);

// The samples of a bank text, in file order: one a line holding "<sample path=" (the line's first
// sample element). Values are decoded; backslashes in the path become slashes.
std::vector<SampleEntry> ParseSamplerBank(std::string_view text);
// The file's samples; none when it cannot be read.
std::vector<SampleEntry> ReadSamplerBankFile(const std::string& path);

// The bank text for samples. old_text is the file as it is now ("" for a new file): its other
// lines, its line ends and the samples' own lines are kept; with no old text the program's form
// is written (LF line ends).
std::string ComposeSamplerBank(std::string_view old_text, const std::vector<SampleEntry>& samples);
// Re-reads the bank file, then writes it atomically. False when it could not be written.
bool WriteSamplerBankFile(std::string_view bank_name, const std::vector<SampleEntry>& samples);

// A new entry for a file copied into folder (ending in "/"), placed at row 0 in the lowest col
// that no other sample of row 0 holds.
SampleEntry NewSampleEntry(std::string_view folder, std::string_view file_name,
                           const std::vector<SampleEntry>& samples);
// Exchanges the samples at positions a and b; each place keeps its col and row.
void ExchangeSamples(std::vector<SampleEntry>& samples, size_t a, size_t b);

// Sampler/ + folder + fileName, as the entry names it.
std::string SampleFilePath(const SampleEntry& entry);
// The sample's file when it lies inside the Sampler folder once every link is followed; "".
std::string SampleFileInsideSampler(const SampleEntry& entry);
// The file exists inside the Sampler folder and holds at least one byte.
bool IsSampleAvailable(const SampleEntry& entry);

// Whether a typed bank name may be used: not empty, no "/", "\", "..", " : (" or control
// characters, and "<name>.xml" not longer than a file name may be.
bool IsAcceptableBankName(std::string_view name);
// path lies inside the Sampler folder once every link is followed.
bool InsideSampler(const std::string& path);

// The sample paths (slashes, decoded) of every bank file in the Sampler folder other than
// except_bank_file, resolved: what other banks still use.
std::vector<std::string> SamplesOfOtherBanks(const std::string& except_bank_file);

// One of the path's "/"-separated parts is "..".
bool HasDotDotPart(std::string_view path);
// The folder part of a path, up to and including its last "/"; "" for none.
std::string FolderPart(std::string_view path);

// The user's Documents folder (ends without "/").
std::string DocumentsFolder();

}  // namespace vc::sampler
