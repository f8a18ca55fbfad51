// MIDI deliveries through reassembly and decoding. The input is a series of deliveries, each one
// length byte followed by that many bytes (a last short one takes what is left).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "language/text.h"
#include "link/midi_decode.h"

using namespace vc;

namespace {

bool IsHexUpper(const std::string& s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// Receives each packet the assembler hands on; a broken property aborts the run. The size check
// comes first because data[0] is read next.
void CheckPacket(const unsigned char* data, size_t size) {
  fuzz::Check(size > 0, "empty packet");
  if (data[0] == 0xF0) {
    fuzz::Check(size <= link::SysexAssembler::kMaxMessage, "message over the limit");
    fuzz::Check(data[size - 1] == 0xF7, "message without its end mark");
    // Skips the first and last bytes, where F0 and F7 belong.
    for (size_t i = 1; i + 1 < size; ++i)
      fuzz::Check(data[i] != 0xF0 && data[i] < 0xF8, "start or realtime byte inside a message");
  } else {
    fuzz::Check(data[0] >= 0x80, "a delivery handed on that starts with a data byte");
  }
  link::Packet p = link::DecodePacket(data, size);
  // Size alone makes a note: three bytes give six hex digits, so 90 3C 7F would be "903C7F".
  if (size == 3) {
    fuzz::Check(p.kind == link::Packet::kNote && p.note.size() == 6 && IsHexUpper(p.note), "bad note");
    link::CueSoundForNote(p.note);
    return;
  }
  // Sizes 1, 2, 4 and 5 land here; a header's 12 hex digits need six bytes.
  if (size < 6) {
    fuzz::Check(p.kind == link::Packet::kNothing, "short packet decoded");
    return;
  }
  const link::VdjMessage& m = p.message;
  fuzz::Check(p.kind == link::Packet::kMessage, "message not decoded");
  fuzz::Check(m.header.size() == 12 && IsHexUpper(m.header), "bad header", m.header);
  fuzz::Check(fuzz::IsValidUtf8(m.payload), "payload is not UTF-8", m.payload);
  fuzz::Check(m.length == static_cast<int>(lang::CharCount(m.payload)), "length is not the character count");
  // The explicit length 2 keeps the NUL in the search set; without it the string would end after
  // the apostrophe.
  fuzz::Check(m.payload.find_first_of(std::string("'\0", 2)) == std::string::npos, "apostrophe or NUL kept");
  fuzz::Check(m.payload.empty() || (m.payload.front() != ' ' && m.payload.back() != ' '), "padding kept");
  link::PassesDropRule(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One assembler serves all deliveries of a run, so a message may span several; being local, it
  // carries nothing into the next run.
  link::SysexAssembler assembler;
  auto out = [](const unsigned char* packet, size_t n) { CheckPacket(packet, n); };
  size_t i = 0;
  while (i < size) {
    size_t n = data[i++];
    if (n > size - i) n = size - i;
    assembler.Feed(data + i, n, out);
    i += n;
  }
  // The whole input as one delivery too, and straight into the decoder.
  link::SysexAssembler whole;
  whole.Feed(data, size, out);
  // These bytes skip the assembler, so CheckPacket's framing rules need not hold and the result
  // goes unchecked.
  link::DecodePacket(data, size);
  return 0;
}
