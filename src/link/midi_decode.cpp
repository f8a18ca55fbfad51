#include "link/midi_decode.h"

#include "core/utf8.h"

namespace vc::link {
namespace {

constexpr unsigned char kSysexStart = 0xF0;
constexpr unsigned char kSysexEnd = 0xF7;

std::string Hex(const unsigned char* data, std::size_t n) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 0x0F];
  }
  return out;
}

bool IsRealtime(unsigned char b) { return b >= 0xF8; }
bool IsStatus(unsigned char b) { return b >= 0x80; }

}  // namespace

Packet DecodePacket(const unsigned char* data, std::size_t size) {
  Packet p;
  if (size == 3) {
    p.kind = Packet::kNote;
    p.note = Hex(data, 3);
    return p;
  }
  if (size < 6) return p;
  p.kind = Packet::kMessage;
  p.message.header = Hex(data, 6);
  // Payload bytes are Latin-1 characters; the last byte (the end mark) is never read.
  std::size_t begin = 6, end = size - 1;
  std::size_t first = begin, last = end;
  auto skipped = [](unsigned char b) { return b == '\'' || b == kSysexEnd || b == 0; };
  while (first < end && (data[first] == ' ' || skipped(data[first]))) ++first;
  while (last > first && (data[last - 1] == ' ' || skipped(data[last - 1]))) --last;
  std::string& text = p.message.payload;
  if (last > first) text.reserve(last - first);
  int chars = 0;
  for (std::size_t i = first; i < last; ++i) {
    unsigned char b = data[i];
    if (skipped(b)) continue;
    ++chars;
    core::AppendUtf8(text, b);
  }
  p.message.length = chars;
  return p;
}

bool PassesDropRule(const VdjMessage& m) {
  if (m.header == "F0213F110300" || m.header == "F0213F110400") return m.length >= 2;
  return true;
}

int CueSoundForNote(const std::string& note) {
  if (note == "90407F") return 0;
  if (note == "90417F") return 1;
  return -1;
}

void SysexAssembler::Reset() {
  partial_.clear();
  in_sysex_ = false;
  too_long_ = false;
}

void SysexAssembler::Drop() {
  ++dropped_;
  Reset();
}

void SysexAssembler::Feed(const unsigned char* data, std::size_t size, const PacketFn& out) {
  std::size_t i = 0;
  bool delivery_start = true;
  while (i < size) {
    unsigned char b = data[i];
    if (!in_sysex_) {
      if (b == kSysexStart) {
        in_sysex_ = true;
        partial_.assign(1, b);
        ++i;
        delivery_start = false;
        continue;
      }
      // A delivery that begins with a data byte is the rest of a message already dropped.
      if (!IsStatus(b)) {
        if (delivery_start) ++dropped_;
        return;
      }
      // Anything else is handed on whole, as the transport delivered it.
      out(data + i, size - i);
      return;
    }
    if (IsRealtime(b)) {
      ++i;
      continue;
    }
    if (b == kSysexStart || (delivery_start && IsStatus(b) && b != kSysexEnd)) {
      Drop();  // cut off: the new message starts over at this byte
      continue;
    }
    delivery_start = false;
    ++i;
    if (partial_.size() >= kMaxMessage) too_long_ = true;
    if (!too_long_) partial_.push_back(b);
    if (b == kSysexEnd) {
      if (too_long_) {
        Drop();
      } else {
        // Handed on from the buffer itself, which keeps its room for the next message.
        out(partial_.data(), partial_.size());
        Reset();
      }
    }
  }
}

}  // namespace vc::link
