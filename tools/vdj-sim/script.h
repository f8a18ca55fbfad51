#pragma once
// The script format of vdj-sim: one step a line.
//   # comment                      (blank lines are skipped too)
//   sysex HH HH ...                one complete message, sent as written
//   display HHHHHHHHHHHH <size> <text>
//                                  those six bytes, the text's bytes padded with blanks to exactly
//                                  size bytes (cut when longer), then F7
//   note HH HH HH                  a three-byte message
//   wait <ms>                      pause
//   wait-file <path>               pause until the file exists
#include <cstdint>
#include <string>
#include <vector>

namespace vdjsim {

struct Step {
  enum Kind { kSend, kWait, kWaitFile } kind = kSend;
  std::vector<unsigned char> bytes;  // kSend
  int64_t ms = 0;                    // kWait
  std::string path;                  // kWaitFile
  int line = 0;
};

// Parses a whole script. On a bad line returns false with error "line N: why".
bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error);

}  // namespace vdjsim
