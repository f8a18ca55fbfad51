#pragma once
// UTF-8 encoding of one code point (code points of unpaired surrogates keep their three-byte form,
// which the preferences rely on to store every UTF-16 unit), and of ISO 8859-1 text.
#include <cstdint>
#include <string>
#include <string_view>

namespace vc::core {

inline void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// ISO 8859-1 text as UTF-8: every byte is the code point of the same number.
inline std::string Latin1ToUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (char c : in) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace vc::core
