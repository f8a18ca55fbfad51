#pragma once
// VirtualDJ's MIDI messages as texts: the header of a system-exclusive message ("F0213F110701"),
// its payload (the display text) and the note texts of the beat lights ("90407F").
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vc::link {

struct VdjMessage {
  std::string header;   // bytes 0 to 5 as 12 upper-case hexadecimal digits
  std::string payload;  // the text bytes, UTF-8, apostrophes and padding blanks removed
  int length = 0;       // characters of the payload
};

// What one packet (one complete delivery after reassembly) is.
struct Packet {
  enum Kind { kNothing, kNote, kMessage } kind = kNothing;
  std::string note;  // kNote: the three bytes as six hexadecimal digits
  VdjMessage message;
};

// Three bytes are a note; six or more a message (header from the first six, payload from byte 6
// up to the byte before the last); other lengths are nothing. Reads only within size.
Packet DecodePacket(const unsigned char* data, std::size_t size);

// SPEECHOUT and SPEECHSTATUSWS messages with fewer than two characters carry nothing to say.
bool PassesDropRule(const VdjMessage& message);

// The cue sound a note plays: 0 and 1 for the two beat lights, -1 for every other note.
int CueSoundForNote(const std::string& note_text);

// Reassembles system-exclusive messages that the transport delivers in pieces. Each complete
// message (F0 ... F7) and each other delivery is handed on as one packet. Realtime bytes (F8 to
// FF) inside a message are ignored; a message cut off by a new message (F0, or a delivery that
// starts with another status byte) is dropped, with the rest of it that may follow, as is one
// longer than kMaxMessage bytes.
class SysexAssembler {
 public:
  static constexpr std::size_t kMaxMessage = 16 * 1024;
  using PacketFn = std::function<void(const unsigned char* data, std::size_t size)>;

  void Feed(const unsigned char* data, std::size_t size, const PacketFn& out);
  void Reset();
  bool Pending() const { return in_sysex_; }
  // Messages dropped because they were cut off or too long.
  std::size_t Dropped() const { return dropped_; }

 private:
  void Drop();
  std::vector<unsigned char> partial_;
  bool in_sysex_ = false;
  bool too_long_ = false;
  std::size_t dropped_ = 0;
};

}  // namespace vc::link
