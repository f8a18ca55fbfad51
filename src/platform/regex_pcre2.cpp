#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "platform/regex.h"

namespace vc::platform::regex {

class Pattern {
 public:
  explicit Pattern(pcre2_code* code) : code_(code) {}
  ~Pattern() { pcre2_code_free(code_); }
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;
  const pcre2_code* code() const { return code_; }

 private:
  pcre2_code* code_;
};

void PatternDeleter::operator()(Pattern* p) const { delete p; }

PatternPtr Compile(std::string_view pattern, std::string* error) {
  int code = 0;
  PCRE2_SIZE offset = 0;
  // Subjects come from outside (MIDI texts, files): invalid UTF-8 must not stop a match.
  pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &code, &offset, nullptr);
  if (!re) {
    if (error) {
      PCRE2_UCHAR buf[256];
      pcre2_get_error_message(code, buf, sizeof buf);
      *error = std::string(reinterpret_cast<const char*>(buf)) + " at offset " + std::to_string(offset);
    }
    return nullptr;
  }
  pcre2_jit_compile(re, PCRE2_JIT_COMPLETE);  // a speed-up only; matching works without it
  if (error) error->clear();
  return PatternPtr(new Pattern(re));
}

std::vector<std::string> ExtractAll(const Pattern& pattern, std::string_view subject) {
  std::vector<std::string> out;
  // Match data per call keeps one compiled pattern usable from several threads.
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(pattern.code(), nullptr);
  if (!md) return out;
  auto subj = reinterpret_cast<PCRE2_SPTR>(subject.data());
  const PCRE2_SIZE len = subject.size();
  PCRE2_SIZE start = 0;
  uint32_t flags = 0;
  while (start <= len) {
    int rc = pcre2_match(pattern.code(), subj, len, start, flags, md, nullptr);
    if (rc < 0) {
      if (rc == PCRE2_ERROR_NOMATCH && flags != 0) {
        // No non-empty match here after an empty one: step over one character.
        flags = 0;
        ++start;
        while (start < len && (subject[start] & 0xC0) == 0x80) ++start;
        continue;
      }
      break;
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    if (ov[0] > ov[1]) break;  // \K in a lookahead can report such a match; stop rather than loop
    out.emplace_back(subject.substr(ov[0], ov[1] - ov[0]));
    start = ov[1];
    // After an empty match, look for a non-empty one at the same place before moving on.
    flags = ov[0] == ov[1] ? (PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED) : 0;
  }
  pcre2_match_data_free(md);
  return out;
}

}  // namespace vc::platform::regex
