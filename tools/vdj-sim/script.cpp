/*
 * Turns script text into steps that main plays in order, one for each line that is neither blank
 * nor a comment. ParseScript cuts a line at its first blank into a command and a rest, and the
 * command decides how the rest is read. Message commands end up as raw bytes in the step, so the
 * player sends them without knowing which command made them. Parsing stops at the first bad line,
 * and steps from earlier lines stay in the output vector.
 */
#include "script.h"

#include <charconv>
#include <sstream>

namespace vdjsim {
namespace {

// The length test keeps the value within 00 to FF, and the end pointer test rejects tokens such as
// "F " or "0x", where only the first character is a digit.
bool ParseHexByte(const std::string& tok, unsigned char* out) {
  if (tok.size() != 2) return false;
  unsigned v = 0;
  auto [p, ec] = std::from_chars(tok.data(), tok.data() + 2, v, 16);
  if (ec != std::errc() || p != tok.data() + 2) return false;
  *out = static_cast<unsigned char>(v);
  return true;
}

// The whole token must be digits: from_chars skips no blanks, so "5 " and " 5" both fail, as does
// a number too large for int64_t. A negative number is already stored in out when the call returns
// false.
bool ParseInt(const std::string& tok, int64_t* out) {
  if (tok.empty()) return false;
  auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), *out);
  return ec == std::errc() && p == tok.data() + tok.size() && *out >= 0;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<Step>* steps, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  // Captures n by reference, so the message carries the line being read; skipped lines count too.
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(n) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    // main reads the file in binary mode, so CRLF endings arrive intact; a '\r' left here would
    // become part of a wait-file path or make a wait number fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    // Only leading blanks go; trailing ones still belong to a path or display text.
    line = line.substr(start);
    size_t sp = line.find(' ');
    std::string cmd = line.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    Step step;
    step.line = n;
    if (cmd == "sysex" || cmd == "note") {
      for (const auto& w : Words(rest)) {
        unsigned char b;
        if (!ParseHexByte(w, &b)) return fail("'" + w + "' is not a hexadecimal byte");
        step.bytes.push_back(b);
      }
      if (cmd == "note" && step.bytes.size() != 3) return fail("a note needs exactly three bytes");
      if (cmd == "sysex") {
        if (step.bytes.size() < 2 || step.bytes.front() != 0xF0 || step.bytes.back() != 0xF7)
          return fail("a sysex message must begin with F0 and end with F7");
        // Skips the F0 and F7 at the ends, which the check above has confirmed.
        for (size_t i = 1; i + 1 < step.bytes.size(); ++i)
          if (step.bytes[i] >= 0x80) return fail("a sysex data byte must be below 80");
      }
    } else if (cmd == "display") {
      // display <12 hex digits> <size> <text>; the text is everything after the size's blank.
      size_t a = rest.find(' ');
      if (a == std::string::npos) return fail("display needs a header, a size and a text");
      std::string head = rest.substr(0, a);
      std::string tail = rest.substr(a + 1);
      size_t b = tail.find(' ');
      std::string size_tok = tail.substr(0, b);
      std::string text = b == std::string::npos ? "" : tail.substr(b + 1);
      if (head.size() != 12) return fail("the display header must be 12 hexadecimal digits");
      for (int i = 0; i < 6; ++i) {
        unsigned char v;
        if (!ParseHexByte(head.substr(i * 2, 2), &v)) return fail("the display header is not hexadecimal");
        step.bytes.push_back(v);
      }
      if (step.bytes[0] != 0xF0) return fail("the display header must begin with F0");
      int64_t size = 0;
      if (!ParseInt(size_tok, &size) || size > 65536) return fail("'" + size_tok + "' is not a size");
      // With size 5 and text "ab" this adds "ab" and three blanks, making 12 bytes with header and
      // F7.
      for (int64_t i = 0; i < size; ++i)
        step.bytes.push_back(i < static_cast<int64_t>(text.size()) ? static_cast<unsigned char>(text[i])
                                                                   : ' ');
      step.bytes.push_back(0xF7);
    } else if (cmd == "wait") {
      step.kind = Step::kWait;
      if (!ParseInt(rest, &step.ms)) return fail("wait needs a number of milliseconds");
    } else if (cmd == "wait-file") {
      step.kind = Step::kWaitFile;
      step.path = rest;
      if (step.path.empty()) return fail("wait-file needs a path");
    } else {
      return fail("unknown command '" + cmd + "'");
    }
    steps->push_back(std::move(step));
  }
  return true;
}

}  // namespace vdjsim
