// The text scrambler: arbitrary UTF-16 units unscrambled and scrambled. The first byte picks the
// parameters: even, the stored preferences' own (strength 4, offset 200); odd, strength and
// offset from the next five bytes. The rest up to the first NUL is the key, then the text.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/scrambler.h"
#include "fuzz_support.h"

using namespace vc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int strength = 4, offset = 200;
  size_t i = 1;
  if (data[0] & 1) {
    if (size < 6) return 0;
    strength = static_cast<int8_t>(data[1]);
    int32_t o;
    std::memcpy(&o, data + 2, 4);
    offset = o;
    i = 6;
  }
  std::string_view rest = fuzz::AsText(data + i, size - i);
  size_t nul = rest.find('\0');
  std::string_view key = rest.substr(0, nul);
  std::string_view body = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  std::u16string text(body.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), body.data(), text.size() * 2);

  for (int mode : {0, 1}) {
    std::u16string moved = core::CryptString(text, mode, key, strength, offset);
    fuzz::Check(moved.size() == text.size(), "length changed");
    for (size_t k = 0; k < text.size(); ++k) {
      bool line_end = text[k] == u'\r' || text[k] == u'\n';
      fuzz::Check(!line_end || moved[k] == text[k], "a line end was moved");
    }
    // Undone, but for a unit moved onto a line end, which the other way leaves alone.
    std::u16string back = core::CryptString(moved, 1 - mode, key, strength, offset);
    fuzz::Check(back.size() == text.size(), "length changed back");
    for (size_t k = 0; k < text.size(); ++k) {
      bool onto_line_end = moved[k] == u'\r' || moved[k] == u'\n';
      fuzz::Check(back[k] == (onto_line_end ? moved[k] : text[k]), "not undone");
    }
  }
  return 0;
}
