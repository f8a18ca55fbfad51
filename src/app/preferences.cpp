#include "app/preferences.h"

#include <cstdint>

#include "app/debuglog.h"
#include "app/program.h"
#include "core/build_settings.h"
#include "core/globals.h"
#include "core/prefs_file.h"
#include "core/scrambler.h"
#include "core/utf8.h"
#include "platform/fs.h"
#include "platform/paths.h"
#include "speech/speech.h"
#include "vdj/install.h"

namespace vc::app {
namespace fs = platform::fs;
using core::G;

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
core::PrefsDocument ReadStoredDocument() {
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

void ReadSlots(core::PrefsDocument& doc, core::GuardedSlots& slots) {
  auto list = slots.Get();
  for (auto& slot : list) slot.value = doc.ReadText(slot.id, slot.value);
  slots.Set(std::move(list));
}

void WriteSlots(core::PrefsDocument& doc, const core::GuardedSlots& slots) {
  for (const auto& slot : slots.Get()) doc.WriteText(slot.id, slot.value);
}

}  // namespace

std::string PreferencesReadFolder() { return fs::Join(platform::paths::Documents(), "VirtualDJ"); }

void LoadSettings() {
  core::PrefsDocument doc = ReadStoredDocument();
  auto& g = G();
  doc.SelectGroup("Speech");
  speech::SetSpeechHandler(doc.ReadText("SpeechHandler", "internal"));
  speech::SetBraille(Low8(doc.ReadNumber("Braille", 0)) != 0);
  speech::SetSpeechVoice(doc.ReadText("Voice", ""));
  // A refused rate would leave the synthesizer at its own rate, which reads back as step 0 and would
  // be saved as the slowest rate: start from the default step instead.
  if (!speech::SetSpeechRate(Low32(doc.ReadNumber("Rate", 10)))) speech::SetSpeechRate(5);
  speech::SetSpeechPitch(Low32(doc.ReadNumber("Pitch", 0)));
  if (speech::GetSpeechPitch() == 0) speech::SetSpeechPitch(10);
  speech::SetSpeechVolume(Low32(doc.ReadNumber("Volume", 100)));
  speech::SetLessVerbosity(Low8(doc.ReadNumber("LessVerbosity", 0)) != 0);
  g.LanguageID.Set(doc.ReadText("LanguageID", "en"));

  doc.SelectGroup("Audio");
  g.AudioDeviceName.Set(doc.ReadText("AudioDevice", "--Nothing--"));
  g.AudioDeviceIndex = -2;

  doc.SelectGroup("VDJ Store");
  g.AutoVolume = Low8(doc.ReadNumber("AutoVolume", 0));
  g.AutoCrossfade = Low8(doc.ReadNumber("AutoCrossfade", 0));
  g.AutoBpm = Low8(doc.ReadNumber("AutoBpm", 0));
  g.AutoEq = Low8(doc.ReadNumber("AutoEq", 0));
  g.AutoLoops = Low8(doc.ReadNumber("AutoLoops", 1));
  g.WarningNotifications = Low8(doc.ReadNumber("WarningNotifications", 1));
  g.AutoAnnounceParam = Low8(doc.ReadNumber("AutoAnnounceParam", 1));
  g.LastVersion = Low32(doc.ReadNumber("LastVersion", core::kVersionNumber));
  g.TotalConnectedSeconds = doc.ReadNumber("TVDJCT", 0);
  g.ConnectCount = Low32(doc.ReadNumber("TVDJTR", 0));
  g.AdminMode = Low32(doc.ReadNumber("AdminMode", 0));
  int32_t tm = Low32(doc.ReadNumber("TM", 0));
  g.TestModeUntil = tm < LocalNowSeconds() ? 0 : tm;
  g.BrowserTags.Set(doc.ReadText("BrowserTags", "<TY><TI><AR><BP><LE><YR>"));
  g.TalkoverLevel.Set(doc.ReadText("TalkoverLevel", "30"));
  g.TalkoverTime.Set(doc.ReadText("TalkoverTime", "400"));
  g.swdeckselect.Set(doc.ReadText("swdeckselect", "0"));
  g.micmode.Set(doc.ReadText("micmode", "0"));
  g.numrowmode.Set(doc.ReadText("numrowmode", "0"));
  g.numpadmode.Set(doc.ReadText("numpadmode", "0"));
  g.metronome.Set(doc.ReadText("metronome", "0"));
  g.altnavmode.Set(doc.ReadText("altnavmode", "0"));
  g.harmonickeymode.Set(doc.ReadText("harmonickeymode", "0"));

  doc.SelectGroup("QuickSelectPadPages");
  ReadSlots(doc, g.QuickSelectPadPages);
  doc.SelectGroup("QuickSelectSamplerBanks");
  ReadSlots(doc, g.QuickSelectSamplerBanks);

  doc.SelectGroup("DontSpeak");
  g.SWSpeechOptionsWindowHelp = Low8(doc.ReadNumber("SWSpeechOptionsWindowHelp", 1));
  g.SWSpeechOptionsValueWindowHelp = Low8(doc.ReadNumber("SWSpeechOptionsValueWindowHelp", 1));
  g.SWFirstLanguageText = Low32(doc.ReadNumber("SWFirstLanguageText", 1));
  g.SWWebMessage = Low32(doc.ReadNumber("SWWebMessage", 1));
  g.SWTagBrowserMessage = Low32(doc.ReadNumber("SWTagBrowserMessage", 1));
  g.SWSpeechHandler = Low32(doc.ReadNumber("SWSpeechHandler", 1));
  g.WebMessageString.Set(doc.ReadText("WebMessageString", ""));
}

bool SaveSettings() {
  auto& g = G();
  core::PrefsDocument doc;
  doc.SelectGroup("Speech");
  doc.WriteText("SpeechHandler", speech::GetSpeechHandler());
  doc.WriteNumber("Braille", speech::GetBraille() ? 1 : 0);
  doc.WriteText("Voice", speech::GetVoiceName());
  doc.WriteNumber("Rate", speech::GetSpeechRate());
  doc.WriteNumber("Pitch", speech::GetSpeechPitch());
  doc.WriteNumber("Volume", speech::GetSpeechVolume());
  doc.WriteNumber("LessVerbosity", speech::GetLessVerbosity() ? 1 : 0);
  doc.WriteText("LanguageID", g.LanguageID.Get());

  doc.SelectGroup("VDJ Store");
  doc.WriteNumber("AutoVolume", g.AutoVolume.load());
  doc.WriteNumber("AutoCrossfade", g.AutoCrossfade.load());
  doc.WriteNumber("AutoBpm", g.AutoBpm.load());
  doc.WriteNumber("AutoEq", g.AutoEq.load());
  doc.WriteNumber("AutoLoops", g.AutoLoops.load());
  doc.WriteNumber("WarningNotifications", g.WarningNotifications.load());
  doc.WriteNumber("AutoAnnounceParam", g.AutoAnnounceParam.load());
  doc.WriteNumber("LastVersion", core::kVersionNumber);
  doc.WriteNumber("TVDJCT", g.TotalConnectedSeconds.load());
  doc.WriteNumber("TVDJTR", g.ConnectCount.load());
  if (g.AdminMode.load() != 0) doc.WriteNumber("AdminMode", 1);
  if (g.TestModeUntil.load() > LocalNowSeconds()) doc.WriteNumber("TM", g.TestModeUntil.load());
  doc.WriteText("BrowserTags", g.BrowserTags.Get());
  doc.WriteText("TalkoverLevel", g.TalkoverLevel.Get());
  doc.WriteText("TalkoverTime", g.TalkoverTime.Get());
  doc.WriteText("swdeckselect", g.swdeckselect.Get());
  doc.WriteText("micmode", g.micmode.Get());
  doc.WriteText("numrowmode", g.numrowmode.Get());
  doc.WriteText("numpadmode", g.numpadmode.Get());
  doc.WriteText("metronome", g.metronome.Get());
  doc.WriteText("altnavmode", g.altnavmode.Get());
  doc.WriteText("harmonickeymode", g.harmonickeymode.Get());

  doc.SelectGroup("QuickSelectPadPages");
  WriteSlots(doc, g.QuickSelectPadPages);
  doc.SelectGroup("QuickSelectSamplerBanks");
  WriteSlots(doc, g.QuickSelectSamplerBanks);

  doc.SelectGroup("DontSpeak");
  doc.WriteNumber("SWSpeechOptionsWindowHelp", g.SWSpeechOptionsWindowHelp.load());
  doc.WriteNumber("SWSpeechOptionsValueWindowHelp", g.SWSpeechOptionsValueWindowHelp.load());
  doc.WriteNumber("SWFirstLanguageText", g.SWFirstLanguageText.load());
  if (g.SWWebMessage.load() == 0) doc.WriteNumber("SWWebMessage", 0);
  if (g.SWTagBrowserMessage.load() == 0) doc.WriteNumber("SWTagBrowserMessage", 0);
  if (g.SWSpeechHandler.load() == 0) doc.WriteNumber("SWSpeechHandler", 0);
  std::string web = g.WebMessageString.Get();
  if (CountCharacters(web) >= 2) doc.WriteText("WebMessageString", web);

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

size_t CountCharacters(std::string_view utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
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
