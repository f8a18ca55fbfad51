// Preferences and language files come from users and translators: any bytes must parse, and what
// is written back must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/prefs_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto doc = vc::core::PrefsDocument::Parse(bytes);
  doc.SelectGroup("Speech");
  doc.ReadText("Voice", "");
  doc.ReadNumber("Rate", 10);
  doc.WriteText("Rate", "11\r\n");
  std::string once = doc.Serialize({});
  std::string twice = vc::core::PrefsDocument::Parse(once).Serialize({});
  if (once != twice) std::abort();
  return 0;
}
