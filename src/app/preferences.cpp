/*
 * Loads and saves the program's preferences, driven by the table core::StoredValues(). Loading
 * picks the scrambled file or else the plain one, parses it and copies each row into the globals
 * or the speech library; saving walks the same table the other way, into a fresh document.
 * Scrambling works on UTF-16 units and the file holds bytes, so EncodeUnits and DecodeUnits have
 * to be exact inverses for everything the scrambler produces. Saving needs the documents path in
 * vdj::state(), loading does not.
 */
#include "app/preferences.h"

#include <atomic>
#include <cstdint>

#include "app/debuglog.h"
#include "app/program.h"
#include "base/build_settings.h"
#include "core/globals.h"
#include "core/prefs_file.h"
#include "core/scrambler.h"
#include "core/stored_values.h"
#include "core/utf8.h"
#include "language/text.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "speech/speech.h"
#include "vdj/install.h"
#include "vdjfiles/vdjfiles.h"

namespace vc::app {
namespace fs = platform::fs;
using core::G;
using core::PrefsDocument;

namespace {

// Strength, offset and key must be the same for scrambling and unscrambling; changing one makes
// files that are already stored unreadable.
constexpr int kStrength = 4;
constexpr int kOffset = 200;

std::string Key() { return core::BuildSetting("VOCENTRA_PREFERENCES_KEY"); }

// Keeps the lowest 32 bits and never fails: 4294967297 becomes 1 and 4294967295 becomes -1.
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Keeps the lowest 8 bits as 0 to 255: 257 becomes 1, 256 becomes 0 and -1 becomes 255.
int Low8(int64_t v) { return static_cast<int>(static_cast<uint8_t>(static_cast<uint64_t>(v))); }

// Expects bare LF line ends; a CR LF already present would become CR CR LF. The extra sixteenth is
// only an estimate of the line count, and the string grows if it is too small.
std::string LfToCrLf(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 16);
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The stored document: Qantor.bin unscrambled, else Qantor.prefs, else empty.
PrefsDocument ReadStoredDocument() {
  std::string folder = PreferencesReadFolder();
  std::string bin = fs::Join(folder, "Qantor.bin");
  std::string plain = fs::Join(folder, "Qantor.prefs");
  // The scrambled file wins when both exist, which is why SaveSettings deletes the form it did not
  // write.
  if (fs::Exists(bin)) {
    auto bytes = fs::ReadFile(bin);
    // An unreadable scrambled file gives an empty document, and so the defaults; the plain file is
    // not tried.
    if (!bytes) return {};
    std::string_view b = *bytes;
    // Removes the one line end SaveSettings adds after the scrambled text. Left in, it would be
    // unscrambled as if it were a character of the document.
    if (!b.empty() && b.back() == '\n') b.remove_suffix(1);
    // The second argument selects the direction: 1 unscrambles, 0 scrambles.
    std::u16string plain_units = core::CryptString(DecodeUnits(b), 1, Key(), kStrength, kOffset);
    return core::PrefsDocument::Parse(EncodeUnits(plain_units));
  }
  if (fs::Exists(plain)) {
    auto bytes = fs::ReadFile(plain);
    if (bytes) return core::PrefsDocument::Parse(*bytes);
  }
  return {};
}

void ReadSpeechValue(const PrefsDocument& doc, const core::StoredValue& v) {
  auto number = [&] { return Low32(doc.ReadNumber(v.key, v.def.number)); };
  switch (v.speech) {
    case core::SpeechValue::kHandler:
      speech::SetSpeechHandler(doc.ReadText(v.key, v.def.text));
      break;
    case core::SpeechValue::kBraille:
      // Only the low 8 bits count, so a stored 256 reads as off.
      speech::SetBraille(Low8(doc.ReadNumber(v.key, v.def.number)) != 0);
      break;
    case core::SpeechValue::kVoice:
      speech::SetSpeechVoice(doc.ReadText(v.key, v.def.text));
      break;
    case core::SpeechValue::kRate:
      // A refused rate would leave the synthesizer at its own rate, which reads back as step 0 and
      // would be saved as the slowest rate: start from the default step instead.
      if (!speech::SetSpeechRate(number())) speech::SetSpeechRate(5);
      break;
    case core::SpeechValue::kPitch:
      speech::SetSpeechPitch(number());
      // A pitch that reads back as 0 is replaced by 10, the middle of the slider's range of 0 to
      // 20.
      if (speech::GetSpeechPitch() == 0) speech::SetSpeechPitch(10);
      break;
    case core::SpeechValue::kVolume:
      speech::SetSpeechVolume(number());
      break;
    case core::SpeechValue::kLessVerbosity:
      speech::SetLessVerbosity(Low8(doc.ReadNumber(v.key, v.def.number)) != 0);
      break;
    case core::SpeechValue::kNone:
      break;
  }
}

// Writes what the speech library reports now, not what was loaded, so changes made during the run
// are stored.
void WriteSpeechValue(PrefsDocument& doc, const core::StoredValue& v) {
  switch (v.speech) {
    case core::SpeechValue::kHandler:
      doc.WriteText(v.key, speech::GetSpeechHandler());
      break;
    case core::SpeechValue::kBraille:
      doc.WriteNumber(v.key, speech::GetBraille() ? 1 : 0);
      break;
    case core::SpeechValue::kVoice:
      doc.WriteText(v.key, speech::GetVoiceName());
      break;
    case core::SpeechValue::kRate:
      doc.WriteNumber(v.key, speech::GetSpeechRate());
      break;
    case core::SpeechValue::kPitch:
      doc.WriteNumber(v.key, speech::GetSpeechPitch());
      break;
    case core::SpeechValue::kVolume:
      doc.WriteNumber(v.key, speech::GetSpeechVolume());
      break;
    case core::SpeechValue::kLessVerbosity:
      doc.WriteNumber(v.key, speech::GetLessVerbosity() ? 1 : 0);
      break;
    case core::SpeechValue::kNone:
      break;
  }
}

template <typename T>
T& Field(const core::StoredValue& v) {
  // The row holds a pointer to a member of Globals, and std::get picks it by type. A row's kind
  // and the type of its field must therefore agree, in reading and in writing.
  return G().*std::get<T core::Globals::*>(v.field);
}

// Reads every stored value from doc, each with its default when doc lacks it.
void ReadStoredValues(PrefsDocument& doc) {
  using K = core::StoredKind;
  for (const core::StoredValue& v : core::StoredValues()) {
    // Keys are looked up within the selected group, so this has to come before the row is read.
    doc.SelectGroup(v.group);
    switch (v.kind) {
      case K::kNumber8:
        Field<std::atomic<int32_t>>(v) = Low8(doc.ReadNumber(v.key, v.def.number));
        break;
      case K::kNumber32:
      case K::kHint:
      case K::kFlag:
      case K::kVersion:
        Field<std::atomic<int32_t>>(v) = Low32(doc.ReadNumber(v.key, v.def.number));
        break;
      case K::kNumber64:
        Field<std::atomic<int64_t>>(v) = doc.ReadNumber(v.key, v.def.number);
        break;
      case K::kUntil: {
        int32_t until = Low32(doc.ReadNumber(v.key, v.def.number));
        // A time already past is dropped to 0. With the clock at 2000, a stored 1000 becomes 0 and
        // 3000 is kept.
        Field<std::atomic<int32_t>>(v) = until < platform::clock::LocalNowSeconds() ? 0 : until;
        break;
      }
      case K::kText:
      case K::kMessage:
      case K::kOldText:
        Field<core::GuardedText>(v).Set(doc.ReadText(v.key, v.def.text));
        break;
      case K::kSlots: {
        auto& slots = Field<core::GuardedSlots>(v);
        auto list = slots.Get();
        // Each slot has its own key, and its present value serves as the default, so a key missing
        // from the file leaves that slot as it was.
        for (auto& slot : list) slot.value = doc.ReadText(slot.id, slot.value);
        slots.Set(std::move(list));
        break;
      }
      case K::kSpeech:
        ReadSpeechValue(doc, v);
        break;
    }
  }
  G().AudioDeviceIndex = -2;  // an older file's audio device is looked up again
}

// Writes every stored value into doc, in the table's order (the order of the stored file).
void WriteStoredValues(PrefsDocument& doc) {
  using K = core::StoredKind;
  for (const core::StoredValue& v : core::StoredValues()) {
    doc.SelectGroup(v.group);
    switch (v.kind) {
      case K::kNumber8:
      case K::kNumber32:
        doc.WriteNumber(v.key, Field<std::atomic<int32_t>>(v).load());
        break;
      case K::kNumber64:
        doc.WriteNumber(v.key, Field<std::atomic<int64_t>>(v).load());
        break;
      case K::kHint:
        // Hints and flags are stored only when they differ from their usual state: a hint when it
        // is 0, a flag when it is not. A flag of 5 is written as 1. A key left out falls back to
        // the row's default at the next load.
        if (Field<std::atomic<int32_t>>(v).load() == 0) doc.WriteNumber(v.key, 0);
        break;
      case K::kFlag:
        if (Field<std::atomic<int32_t>>(v).load() != 0) doc.WriteNumber(v.key, 1);
        break;
      case K::kVersion:
        // Stores the running program's version and not the number that was loaded into the field.
        doc.WriteNumber(v.key, core::kVersionNumber);
        break;
      case K::kUntil:
        // Written only while still in the future, so an expired time leaves the file at the next
        // save.
        if (int32_t until = Field<std::atomic<int32_t>>(v).load(); until > platform::clock::LocalNowSeconds())
          doc.WriteNumber(v.key, until);
        break;
      case K::kText:
        doc.WriteText(v.key, Field<core::GuardedText>(v).Get());
        break;
      case K::kMessage:
        // A text of fewer than two characters counts as no message and is not stored.
        if (std::string text = Field<core::GuardedText>(v).Get(); lang::CharCount(text) >= 2)
          doc.WriteText(v.key, text);
        break;
      case K::kSlots:
        for (const auto& slot : Field<core::GuardedSlots>(v).Get()) doc.WriteText(slot.id, slot.value);
        break;
      case K::kSpeech:
        WriteSpeechValue(doc, v);
        break;
      case K::kOldText:  // read from older files only
        break;
    }
  }
}

}  // namespace

// Built from the system's Documents folder, so loading can run before the VirtualDJ paths are
// searched.
std::string PreferencesReadFolder() { return fs::Join(platform::paths::Documents(), "VirtualDJ"); }

void LoadSettings() {
  PrefsDocument doc = ReadStoredDocument();
  ReadStoredValues(doc);
  // Filtered after reading, so that stored tags pass the filter before the rest of the program
  // uses them.
  G().BrowserTags.Set(vdjfiles::FilterBrowserTags(G().BrowserTags.Get()));
}

// Returns false when the folder is unknown or a write fails. The other form of the file is deleted
// only after a successful write, so a failure does not remove it.
bool SaveSettings() {
  PrefsDocument doc;
  WriteStoredValues(doc);

  // The plain text with CR LF line ends, scrambled; checked by unscrambling before it replaces
  // the stored copy.
  std::string plain = LfToCrLf(doc.Serialize({}));
  std::u16string units = DecodeUnits(plain);
  std::u16string scrambled = core::CryptString(units, 0, Key(), kStrength, kOffset);
  std::string bytes = EncodeUnits(scrambled);
  std::string docs = vdj::state().VDJDocsPath;
  if (docs.empty()) return false;
  // Starts from the encoded bytes and not from the scrambled units, so the check covers the
  // encoding as well and follows the path the next load will take.
  if (core::CryptString(DecodeUnits(bytes), 1, Key(), kStrength, kOffset) != units) {
    // A few characters scramble onto a line end and would not come back: keep the values in the
    // plain form this time, which the next start reads once no scrambled copy is in its way.
    DebugLog("Add", "Preferences stored plain: a value does not survive scrambling.");
    if (!fs::WriteFileIfChanged(fs::Join(docs, "Qantor.prefs"), doc.Serialize({}))) return false;
    fs::DeleteFile(fs::Join(docs, "Qantor.bin"));
    return true;
  }
  // The added line end is the one ReadStoredDocument strips again.
  if (!fs::WriteFileIfChanged(fs::Join(docs, "Qantor.bin"), bytes + "\n")) {
    DebugLog("Add", "Preferences could not be written to Qantor.bin.");
    return false;
  }
  fs::DeleteFile(fs::Join(docs, "Qantor.prefs"));
  return true;
}

std::string EncodeUnits(std::u16string_view u) {
  std::string out;
  // Three bytes per unit are always enough: a single unit takes at most three, and a surrogate
  // pair takes four for its two units.
  out.reserve(u.size() * 3);
  auto put = [&out](uint32_t cp) { core::AppendUtf8(out, cp); };
  for (size_t i = 0; i < u.size(); ++i) {
    uint32_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      // For the pair D83D DE00 this is 10000 + F400 + 200 = 1F600 in hex, written as four bytes.
      // The extra step of i skips the second half.
      put(0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00));
      ++i;
    } else {
      put(c);  // an unpaired surrogate keeps its own three-byte form
    }
  }
  return out;
}

// Turns bytes back into UTF-16 units. Bad input never stops it: each step uses up at least one
// byte and puts out at least one unit.
std::u16string DecodeUnits(std::string_view b) {
  std::u16string out;
  out.reserve(b.size());
  size_t i = 0;
  // Tests the bounds as well, so a sequence cut off at the end of the input fails here and is
  // never read past the end.
  auto cont = [&](size_t k) { return k < b.size() && (static_cast<unsigned char>(b[k]) & 0xC0) == 0x80; };
  while (i < b.size()) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
      // The bytes C3 A9 give (3 << 6) | 29 = E9 in hex.
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(b[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
      // Surrogate values D800 to DFFF are let through on purpose: EncodeUnits writes unpaired ones
      // in this form, and refusing them would break the round trip.
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(b[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(b[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(b[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(b[i + 2]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(b[i + 3]) & 0x3Fu);
      len = 4;
    } else {
      cp = 0xFFFD;  // a byte that no encoder here writes
      // Only one byte is skipped, so decoding picks up again at the next valid start. E2 82 at the
      // end of the input gives two replacement characters.
      len = 1;
    }
    // Splits a code point above FFFF into a pair: 1F600 less 10000 is F600 in hex, whose upper
    // part gives D83D and lower ten bits DE00.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // Four-byte forms can reach 1FFFFF in hex; one above 10FFFF becomes a single replacement
      // character for all four bytes.
      out += u'\uFFFD';
    }
    i += len;
  }
  return out;
}

}  // namespace vc::app
