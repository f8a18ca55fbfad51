#include "app/preferences.h"

#include <atomic>
#include <cstdint>

#include "app/debuglog.h"
#include "app/program.h"
#include "core/build_settings.h"
#include "core/globals.h"
#include "core/prefs_file.h"
#include "core/scrambler.h"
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

constexpr int kStrength = 4;
constexpr int kOffset = 200;

std::string Key() { return core::BuildSetting("VOCENTRA_PREFERENCES_KEY"); }

int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
int Low8(int64_t v) { return static_cast<int>(static_cast<uint8_t>(static_cast<uint64_t>(v))); }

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
  if (fs::Exists(bin)) {
    auto bytes = fs::ReadFile(bin);
    if (!bytes) return {};
    std::string_view b = *bytes;
    if (!b.empty() && b.back() == '\n') b.remove_suffix(1);
    std::u16string plain_units = core::CryptString(DecodeUnits(b), 1, Key(), kStrength, kOffset);
    return core::PrefsDocument::Parse(EncodeUnits(plain_units));
  }
  if (fs::Exists(plain)) {
    auto bytes = fs::ReadFile(plain);
    if (bytes) return core::PrefsDocument::Parse(*bytes);
  }
  return {};
}

// Reads (save false) or writes (save true) every stored key, in the order of the stored file, so
// that a key's two directions stay side by side.
void Exchange(PrefsDocument& doc, bool save) {
  auto& g = G();
  // Plain values: a number kept in 8 or 32 bits, or a text, each read with its default.
  auto byte = [&](const char* key, std::atomic<int>& value, int def) {
    if (save)
      doc.WriteNumber(key, value.load());
    else
      value = Low8(doc.ReadNumber(key, def));
  };
  auto int32 = [&](const char* key, std::atomic<int32_t>& value, int def) {
    if (save)
      doc.WriteNumber(key, value.load());
    else
      value = Low32(doc.ReadNumber(key, def));
  };
  auto text = [&](const char* key, core::GuardedText& value, const char* def) {
    if (save)
      doc.WriteText(key, value.Get());
    else
      value.Set(doc.ReadText(key, def));
  };
  // A one-time hint (1 while due) is stored only once it has been given.
  auto hint = [&](const char* key, std::atomic<int32_t>& value) {
    if (!save)
      value = Low32(doc.ReadNumber(key, 1));
    else if (value.load() == 0)
      doc.WriteNumber(key, 0);
  };

  doc.SelectGroup("Speech");
  if (save) {
    doc.WriteText("SpeechHandler", speech::GetSpeechHandler());
    doc.WriteNumber("Braille", speech::GetBraille() ? 1 : 0);
    doc.WriteText("Voice", speech::GetVoiceName());
    doc.WriteNumber("Rate", speech::GetSpeechRate());
    doc.WriteNumber("Pitch", speech::GetSpeechPitch());
    doc.WriteNumber("Volume", speech::GetSpeechVolume());
    doc.WriteNumber("LessVerbosity", speech::GetLessVerbosity() ? 1 : 0);
  } else {
    speech::SetSpeechHandler(doc.ReadText("SpeechHandler", "internal"));
    speech::SetBraille(Low8(doc.ReadNumber("Braille", 0)) != 0);
    speech::SetSpeechVoice(doc.ReadText("Voice", ""));
    // A refused rate would leave the synthesizer at its own rate, which reads back as step 0 and
    // would be saved as the slowest rate: start from the default step instead.
    if (!speech::SetSpeechRate(Low32(doc.ReadNumber("Rate", 10)))) speech::SetSpeechRate(5);
    speech::SetSpeechPitch(Low32(doc.ReadNumber("Pitch", 0)));
    if (speech::GetSpeechPitch() == 0) speech::SetSpeechPitch(10);
    speech::SetSpeechVolume(Low32(doc.ReadNumber("Volume", 100)));
    speech::SetLessVerbosity(Low8(doc.ReadNumber("LessVerbosity", 0)) != 0);
  }
  text("LanguageID", g.LanguageID, "en");

  if (!save) {  // read from older files, no longer written
    doc.SelectGroup("Audio");
    g.AudioDeviceName.Set(doc.ReadText("AudioDevice", "--Nothing--"));
    g.AudioDeviceIndex = -2;
  }

  doc.SelectGroup("VDJ Store");
  byte("AutoVolume", g.AutoVolume, 0);
  byte("AutoCrossfade", g.AutoCrossfade, 0);
  byte("AutoBpm", g.AutoBpm, 0);
  byte("AutoEq", g.AutoEq, 0);
  byte("AutoLoops", g.AutoLoops, 1);
  byte("WarningNotifications", g.WarningNotifications, 1);
  byte("AutoAnnounceParam", g.AutoAnnounceParam, 1);
  if (save)
    doc.WriteNumber("LastVersion", core::kVersionNumber);
  else
    g.LastVersion = Low32(doc.ReadNumber("LastVersion", core::kVersionNumber));
  if (save)
    doc.WriteNumber("TVDJCT", g.TotalConnectedSeconds.load());
  else
    g.TotalConnectedSeconds = doc.ReadNumber("TVDJCT", 0);
  int32("TVDJTR", g.ConnectCount, 0);
  if (!save)
    g.AdminMode = Low32(doc.ReadNumber("AdminMode", 0));
  else if (g.AdminMode.load() != 0)
    doc.WriteNumber("AdminMode", 1);
  if (!save) {
    int32_t tm = Low32(doc.ReadNumber("TM", 0));
    g.TestModeUntil = tm < platform::clock::LocalNowSeconds() ? 0 : tm;
  } else if (TestModeActive()) {
    doc.WriteNumber("TM", g.TestModeUntil.load());
  }
  text("BrowserTags", g.BrowserTags, "<TY><TI><AR><BP><LE><YR>");
  text("TalkoverLevel", g.TalkoverLevel, "30");
  text("TalkoverTime", g.TalkoverTime, "400");
  text("swdeckselect", g.swdeckselect, "0");
  text("micmode", g.micmode, "0");
  text("numrowmode", g.numrowmode, "0");
  text("numpadmode", g.numpadmode, "0");
  text("metronome", g.metronome, "0");
  text("altnavmode", g.altnavmode, "0");
  text("harmonickeymode", g.harmonickeymode, "0");

  // The slots' keys are their ids; a slot's own value is its default.
  for (auto [group, slots] : {std::pair{"QuickSelectPadPages", &g.QuickSelectPadPages},
                              std::pair{"QuickSelectSamplerBanks", &g.QuickSelectSamplerBanks}}) {
    doc.SelectGroup(group);
    auto list = slots->Get();
    for (auto& slot : list) {
      if (save)
        doc.WriteText(slot.id, slot.value);
      else
        slot.value = doc.ReadText(slot.id, slot.value);
    }
    if (!save) slots->Set(std::move(list));
  }

  doc.SelectGroup("DontSpeak");
  byte("SWSpeechOptionsWindowHelp", g.SWSpeechOptionsWindowHelp, 1);
  byte("SWSpeechOptionsValueWindowHelp", g.SWSpeechOptionsValueWindowHelp, 1);
  int32("SWFirstLanguageText", g.SWFirstLanguageText, 1);
  hint("SWWebMessage", g.SWWebMessage);
  hint("SWTagBrowserMessage", g.SWTagBrowserMessage);
  hint("SWSpeechHandler", g.SWSpeechHandler);
  if (!save)
    g.WebMessageString.Set(doc.ReadText("WebMessageString", ""));
  else if (std::string web = g.WebMessageString.Get(); lang::CharCount(web) >= 2)
    doc.WriteText("WebMessageString", web);
}

}  // namespace

std::string PreferencesReadFolder() { return fs::Join(platform::paths::Documents(), "VirtualDJ"); }

void LoadSettings() {
  PrefsDocument doc = ReadStoredDocument();
  Exchange(doc, false);
  G().BrowserTags.Set(vdjfiles::FilterBrowserTags(G().BrowserTags.Get()));
}

bool SaveSettings() {
  PrefsDocument doc;
  Exchange(doc, true);

  // The plain text with CR LF line ends, scrambled; checked by unscrambling before it replaces
  // the stored copy.
  std::string plain = LfToCrLf(doc.Serialize({}));
  std::u16string units = DecodeUnits(plain);
  std::u16string scrambled = core::CryptString(units, 0, Key(), kStrength, kOffset);
  std::string bytes = EncodeUnits(scrambled);
  std::string docs = vdj::state().VDJDocsPath;
  if (docs.empty()) return false;
  if (core::CryptString(DecodeUnits(bytes), 1, Key(), kStrength, kOffset) != units) {
    // A few characters scramble onto a line end and would not come back: keep the values in the
    // plain form this time, which the next start reads once no scrambled copy is in its way.
    DebugLog("Add", "Preferences stored plain: a value does not survive scrambling.");
    if (!fs::WriteFileAtomic(fs::Join(docs, "Qantor.prefs"), doc.Serialize({}))) return false;
    fs::DeleteFile(fs::Join(docs, "Qantor.bin"));
    return true;
  }
  if (!fs::WriteFileAtomic(fs::Join(docs, "Qantor.bin"), bytes + "\n")) {
    DebugLog("Add", "Preferences could not be written to Qantor.bin.");
    return false;
  }
  fs::DeleteFile(fs::Join(docs, "Qantor.prefs"));
  return true;
}

std::string EncodeUnits(std::u16string_view u) {
  std::string out;
  out.reserve(u.size() * 3);
  auto put = [&out](uint32_t cp) { core::AppendUtf8(out, cp); };
  for (size_t i = 0; i < u.size(); ++i) {
    uint32_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      put(0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00));
      ++i;
    } else {
      put(c);  // an unpaired surrogate keeps its own three-byte form
    }
  }
  return out;
}

std::u16string DecodeUnits(std::string_view b) {
  std::u16string out;
  out.reserve(b.size());
  size_t i = 0;
  auto cont = [&](size_t k) { return k < b.size() && (static_cast<unsigned char>(b[k]) & 0xC0) == 0x80; };
  while (i < b.size()) {
    unsigned char c = static_cast<unsigned char>(b[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(b[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(b[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(b[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(b[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(b[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(b[i + 3]) & 0x3Fu);
      len = 4;
    } else {
      cp = 0xFFFD;  // a byte that no encoder here writes
      len = 1;
    }
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      out += u'\uFFFD';
    }
    i += len;
  }
  return out;
}

}  // namespace vc::app
