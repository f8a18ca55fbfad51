/*
 * Checks the path of incoming MIDI bytes from raw deliveries to handlers. SysexAssembler joins or
 * separates deliveries into whole packets, and DecodePacket sorts a packet by its size into a
 * note, a message or nothing. HandlePacket then passes notes that stand for a cue sound to the
 * player, and messages that pass the drop rule to the message handler. Both handlers are shared by
 * the whole process, so the fixture that sets them also clears them. The last test follows a note
 * into the captured sound output.
 */
#include "link/midi_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "link/midi_input.h"
#include "platform/sound.h"

namespace vc::link {
namespace {

using Bytes = std::vector<unsigned char>;

// A display message as VirtualDJ sends it: six header bytes, the text padded with blanks to
// size bytes, F7.
Bytes Display(Bytes header, const std::string& text, std::size_t size) {
  Bytes b = header;
  // The size counts the text field alone, so the packet is seven bytes longer with a six-byte
  // header. Longer text is cut to fit.
  for (std::size_t i = 0; i < size; ++i)
    b.push_back(i < text.size() ? static_cast<unsigned char>(text[i]) : ' ');
  b.push_back(0xF7);
  return b;
}

const Bytes kStatusW = {0xF0, 0x21, 0x3F, 0x11, 0x08, 0x00};
const Bytes kOut = {0xF0, 0x21, 0x3F, 0x11, 0x03, 0x00};
const Bytes kStatusWS = {0xF0, 0x21, 0x3F, 0x11, 0x04, 0x00};
const Bytes kLoadedOne = {0xF0, 0x21, 0x3F, 0x11, 0x07, 0x01};

// The first six bytes become the header in upper-case hex. From the rest, F7, 00 and apostrophes
// are removed, and then the outer blanks, so "''' '" ends up empty. In the connect message F7 is
// itself the sixth byte and therefore stays in the header.
TEST(DecodePacket, HeaderPayloadAndLength) {
  struct Row {
    Bytes bytes;
    std::string header, payload;
    // Counts characters, not bytes: C followed by E9 takes three bytes as UTF-8 but has length 2.
    int length;
  };
  const Row rows[] = {
      {{0xF0, 0x21, 0x3F, 0x11, 0x01, 0xF7}, "F0213F1101F7", "", 0},  // connect
      {{0xF0, 0x21, 0x3F, 0x11, 0x02, 0xF7}, "F0213F1102F7", "", 0},  // disconnect
      {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, "F07E7F0601F7", "", 0},  // identity request
      {Display(kLoadedOne, "Don't stop", 200), "F0213F110701", "Dont stop", 9},
      {Display(kLoadedOne, "  two  words ", 20), "F0213F110701", "two  words", 10},
      {Display(kLoadedOne, "''' '", 20), "F0213F110701", "", 0},
      {Display({0xF0, 0x21, 0x3F, 0x00, 0x11, 0x01}, "0.5", 5), "F0213F001101", "0.5", 3},
      {{0xF0, 0x21, 0x3F, 0x11, 0x08, 0x00, 'a', 0x00, 'b', 0xF7, 'c', 0xF7}, "F0213F110800", "abc", 3},
      // Latin-1 text bytes become UTF-8, one character each.
      {{0xF0, 0x21, 0x3F, 0x11, 0x08, 0x00, 'C', 0xE9, 0xF7}, "F0213F110800", "C\xC3\xA9", 2},
      // Six bytes of two notes are a header with nothing after it.
      {{0x90, 0x40, 0x7F, 0x90, 0x41, 0x7F}, "90407F90417F", "", 0},
      {{0xF0, 0x21, 0x3F, 0x11, 0x08, 0x00, 0xF7}, "F0213F110800", "", 0},
  };
  for (const auto& r : rows) {
    Packet p = DecodePacket(r.bytes.data(), r.bytes.size());
    ASSERT_EQ(p.kind, Packet::kMessage) << r.header;
    EXPECT_EQ(p.message.header, r.header);
    EXPECT_EQ(p.message.payload, r.payload) << r.header;
    EXPECT_EQ(p.message.length, r.length) << r.header;
  }
}

TEST(DecodePacket, NotesAndShortPackets) {
  Bytes note = {0x90, 0x40, 0x7F};
  Packet p = DecodePacket(note.data(), note.size());
  EXPECT_EQ(p.kind, Packet::kNote);
  EXPECT_EQ(p.note, "90407F");
  // Three bytes make a note and six are the least for a message, so the sizes around them give
  // nothing. With n at 0 the data pointer may be null and must not be read.
  for (std::size_t n : {0, 1, 2, 4, 5}) {
    Bytes b(n, 0xF0);
    EXPECT_EQ(DecodePacket(b.data(), b.size()).kind, Packet::kNothing) << n;
  }
  struct Row {
    const char* note;
    int cue;
  };
  // Only the status byte 90 with 7F as its last byte clicks here, for 40 and 41. The same note
  // ending in 00 gives -1, so a light going off stays silent.
  for (const Row& r : {Row{"90407F", 0}, Row{"90417F", 1}, Row{"90427F", -1}, Row{"904200", -1},
                       Row{"904000", -1}, Row{"91407F", -1}, Row{"80407F", -1}})
    EXPECT_EQ(CueSoundForNote(r.note), r.cue) << r.note;
}

TEST(DropRule, ShortSpeechOutAndShortStatusOnly) {
  struct Row {
    const char* header;
    int length;
    bool passes;
  };
  const Row rows[] = {
      {"F0213F110300", 0, false}, {"F0213F110300", 1, false}, {"F0213F110300", 2, true},
      {"F0213F110400", 1, false}, {"F0213F110400", 2, true},  {"F0213F110800", 1, true},
      {"F0213F110800", 0, true},  {"F0213F1101F7", 0, true},  {"F0213F001101", 0, true},
  };
  // Under the headers ending in 0300 and 0400 a text needs at least two characters; the other
  // headers pass even when empty, as connect must.
  for (const auto& r : rows)
    EXPECT_EQ(PassesDropRule({r.header, std::string(r.length, 'x'), r.length}), r.passes);
}

// What the assembler hands on, as packets.
std::vector<Bytes> Assemble(SysexAssembler& a, const std::vector<Bytes>& deliveries) {
  // Packets are copied, so the results do not depend on the assembler's buffer. The assembler
  // comes in by reference and keeps a half-received message from one call to the next.
  std::vector<Bytes> out;
  for (const auto& d : deliveries)
    a.Feed(d.data(), d.size(), [&](const unsigned char* p, std::size_t n) { out.emplace_back(p, p + n); });
  return out;
}

TEST(SysexAssembler, WholeMessagesPassUnchanged) {
  SysexAssembler a;
  Bytes whole = Display(kStatusW, "hello", 200);
  Bytes note = {0x90, 0x40, 0x7F};
  auto out = Assemble(a, {whole, note, whole});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], whole);
  EXPECT_EQ(out[1], note);
  EXPECT_EQ(out[2], whole);
  EXPECT_FALSE(a.Pending());
}

TEST(SysexAssembler, SplitMessageIsReassembled) {
  SysexAssembler a;
  Bytes whole = Display(kLoadedOne, "Artist - Title", 200);
  Bytes first(whole.begin(), whole.begin() + 100), rest(whole.begin() + 100, whole.end());
  // The 207 bytes arrive as 100, 50 and 57. The middle piece has neither F0 nor F7, so only the
  // remembered state tells that it belongs to a message.
  Bytes middle(rest.begin(), rest.begin() + 50), last(rest.begin() + 50, rest.end());
  auto out = Assemble(a, {first, middle, last});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], whole);
}

TEST(SysexAssembler, RealtimeBytesInsideAMessageAreIgnored) {
  SysexAssembler a;
  Bytes whole = Display(kStatusW, "abc", 20);
  Bytes with_clock = whole;
  // The later position is filled first, so the second insertion does not shift the place this one
  // was meant for. One byte lands in the text, the other in the header.
  with_clock.insert(with_clock.begin() + 7, 0xF8);
  with_clock.insert(with_clock.begin() + 2, 0xFE);
  Bytes first(whole.begin(), whole.begin() + 10), last(whole.begin() + 10, whole.end());
  // Realtime bytes also come as deliveries of their own between two halves. They must neither end
  // the open message nor come out as packets.
  auto out = Assemble(a, {with_clock, first, {0xF8}, {0xFA, 0xFC}, last});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], whole);
  EXPECT_EQ(out[1], whole);
}

TEST(SysexAssembler, TruncatedMessageIsDropped) {
  SysexAssembler a;
  Bytes whole = Display(kStatusW, "kept", 20);
  Bytes cut(whole.begin(), whole.begin() + 12);
  Bytes note = {0x90, 0x41, 0x7F};
  // Cut off by a new message, then by a note delivery.
  auto out = Assemble(a, {cut, whole, cut, note});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], whole);
  EXPECT_EQ(out[1], note);
  EXPECT_EQ(a.Dropped(), 2u);
  // The rest of a cut message that follows the interruption is not a message of its own.
  out = Assemble(a, {cut, note, Bytes(whole.begin() + 12, whole.end())});
  // The tail carries text and F7 but no F0, so it is discarded and only the note comes out.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], note);
  // A cut message inside one delivery: the second F0 starts over.
  Bytes joined = cut;
  joined.insert(joined.end(), whole.begin(), whole.end());
  out = Assemble(a, {joined});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], whole);
}

TEST(SysexAssembler, PackedMessagesAreSeparated) {
  SysexAssembler a;
  Bytes one = Display(kStatusW, "one", 20), two = Display(kLoadedOne, "two", 20);
  Bytes packed = one;
  packed.insert(packed.end(), two.begin(), two.end());
  auto out = Assemble(a, {packed});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], one);
  EXPECT_EQ(out[1], two);
}

TEST(SysexAssembler, OverlongMessageIsDroppedAndTheNextOneKept) {
  SysexAssembler a;
  Bytes big = Display(kStatusW, "", SysexAssembler::kMaxMessage);  // 16 KB of text plus header
  // Six header bytes and F7 are taken off, so this message is exactly kMaxMessage long and must
  // still pass. The big one exceeds the limit by seven bytes.
  Bytes limit = Display(kStatusW, "", SysexAssembler::kMaxMessage - 7);
  Bytes next = Display(kStatusW, "next", 20);
  Bytes half1(big.begin(), big.begin() + 9000), half2(big.begin() + 9000, big.end());
  auto out = Assemble(a, {big, half1, half2, limit, next});
  // The big message is dropped both whole and in halves. The first 9000 bytes are still within the
  // limit, so the excess shows only in the second half, whose remainder must not surface as a
  // packet.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].size(), SysexAssembler::kMaxMessage);
  EXPECT_EQ(out[1], next);
  EXPECT_EQ(a.Dropped(), 2u);
}

// The packet walk with recording handlers.
class PacketWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageHandler([this](const std::string& h, const std::string& p, int n) {
      messages.push_back(h + "|" + p + "|" + std::to_string(n));
    });
    SetCueSoundPlayer([this](int sound) { cues.push_back(sound); });
  }
  void TearDown() override {
    // The handlers capture this fixture object; left in place, they would point to a destroyed
    // test.
    SetMessageHandler(nullptr);
    SetCueSoundPlayer(nullptr);
  }
  void Walk(const Bytes& b) { HandlePacket(b.data(), b.size()); }
  std::vector<std::string> messages;
  std::vector<int> cues;
};

TEST_F(PacketWalk, ClicksAndHandOnsFollowTheTables) {
  Walk({0x90, 0x40, 0x7F});
  Walk({0x90, 0x41, 0x7F});
  Walk({0x90, 0x42, 0x7F});
  Walk({0x90, 0x40, 0x00});
  Walk({0x91, 0x40, 0x7F});
  // Six bytes count as a message, so these two notes are handed on as a header and do not click.
  Walk({0x90, 0x40, 0x7F, 0x90, 0x41, 0x7F});
  Walk(Display(kOut, "a", 400));
  Walk(Display(kStatusWS, "a", 100));
  Walk(Display(kStatusW, "a", 200));
  Walk(Display(kOut, "ok", 400));
  Walk({0xF0, 0x21, 0x3F, 0x11, 0x01, 0xF7});
  EXPECT_EQ(cues, (std::vector<int>{0, 1}));
  EXPECT_EQ(messages, (std::vector<std::string>{"90407F90417F||0", "F0213F110800|a|1", "F0213F110300|ok|2",
                                                "F0213F1101F7||0"}));
}

}  // namespace
}  // namespace vc::link

namespace vc::link {
namespace {

// The clicks through the real sound output, captured instead of played.
TEST(BeatLightClicks, PlayTheCueSoundsThroughTheSoundOutput) {
  namespace sound = vc::platform::sound;
  // The capture backend is chosen before Start and given back after Stop, so the switch never
  // happens while the output runs.
  sound::UseCaptureBackend();
  ASSERT_TRUE(sound::Start());
  ASSERT_TRUE(sound::LoadCueSounds());
  auto loudness = [](const std::vector<int16_t>& samples) {
    long peak = 0;
    // Widening to long lets the lowest sample, -32768, have an absolute value.
    for (int16_t s : samples) peak = std::max(peak, std::labs(s));
    return peak;
  };
  const std::vector<unsigned char> off = {0x90, 0x40, 0x00}, on = {0x90, 0x40, 0x7F};
  // The off note goes first, while nothing is playing; after a click, its remaining sound could be
  // mistaken for a reaction to the off note.
  HandlePacket(off.data(), off.size());
  EXPECT_EQ(loudness(sound::Render(4410)), 0);
  // This test sets no cue player, so the click has to reach the sound output by the default route.
  HandlePacket(on.data(), on.size());
  EXPECT_GT(loudness(sound::Render(4410)), 0);
  sound::Stop();
  sound::UseCaptureBackend(false);
}

}  // namespace
}  // namespace vc::link
