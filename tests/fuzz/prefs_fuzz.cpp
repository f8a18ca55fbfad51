// The preferences file form: arbitrary bytes as a file, then reads, writes and the written form
// read back.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/prefs_file.h"
#include "fuzz_support.h"

using namespace vc;
using core::PrefsDocument;

namespace {

std::string Expected(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  size_t b = out.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return out.substr(b, out.find_last_not_of(" \t") - b + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = fuzz::AsText(data, size);
  PrefsDocument doc = PrefsDocument::Parse(bytes);

  // The written form reads back as itself, with or without group spacing.
  const std::string written = doc.Serialize({});
  fuzz::Check(PrefsDocument::Parse(written).Serialize({}) == written, "written form does not read back",
              written);
  fuzz::Check(PrefsDocument::Parse(doc.Serialize({true})).Serialize({}) == written,
              "group spacing changes entries");

  // Reads under names the file itself uses: each line's text up to "=" or "]".
  int lines = 0;
  for (std::string_view line : fuzz::Split(bytes, '\n')) {
    if (++lines > 16) break;
    std::string_view name = line.substr(line.starts_with('[') ? 1 : 0);
    name = name.substr(0, name.find_first_of("=]\r"));
    doc.SelectGroup(name);
    doc.ReadText(name, "default");
    doc.ReadNumber(name, -1);
    doc.SelectGroup("");
    doc.ReadNumber(name, 7);
  }

  // Written values come back as written, also through the file form; line breaks become blanks.
  std::string_view value = bytes.substr(0, std::min<size_t>(bytes.size(), 64));
  int64_t number = 0;
  if (size >= 8) std::memcpy(&number, data + size - 8, 8);
  doc.SelectGroup("Fuzz");
  doc.WriteText("Text", value);
  doc.WriteNumber("Number", number);
  doc.AddComment(value);
  for (int pass = 0; pass < 2; ++pass) {
    fuzz::Check(doc.SelectGroup("fuzz"), "written group not found");
    fuzz::Check(doc.ReadText("TEXT", "") == Expected(value), "text does not read back", value);
    fuzz::Check(doc.ReadNumber("number", 0) == number, "number does not read back");
    doc = PrefsDocument::Parse(doc.Serialize({pass == 0}));
  }
  const std::string edited = doc.Serialize({});
  fuzz::Check(PrefsDocument::Parse(edited).Serialize({}) == edited, "edited form does not read back", edited);
  return 0;
}
