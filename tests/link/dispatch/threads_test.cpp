// The message path on the real MIDI thread (fake transport) while the main thread changes the
// language, reads the shared state, builds the status text and saves the preferences.
#include <atomic>
#include <thread>

#include "app/mainwindow.h"
#include "app/preferences.h"
#include "dispatch_fixture.h"
#include "language/language.h"
#include "link/midi_input.h"
#include "platform/midi.h"

namespace vc::link::testing {
namespace {

namespace fake = platform::midi::fake;
using Bytes = std::vector<unsigned char>;

Bytes Message(const std::string& header, const std::string& payload) {
  Bytes b;
  for (std::size_t i = 0; i + 1 < header.size(); i += 2)
    b.push_back(static_cast<unsigned char>(std::stoi(header.substr(i, 2), nullptr, 16)));
  b.insert(b.end(), payload.begin(), payload.end());
  b.push_back(0xF7);
  return b;
}

using DispatchThreads = DispatchTest;

TEST_F(DispatchThreads, TenThousandMessagesWhileTheMainThreadChangesLanguage) {
  // A second language, as a translator's file.
  ASSERT_TRUE(platform::fs::CreateFolder(dir / "Languages"));
  ASSERT_TRUE(
      platform::fs::WriteFileAtomic(dir / "Languages/xx.lang",
                                    "; Language File Version 1\r\n[Texts]\r\n"
                                    "LangConnectedToVirtualDJ = \"Verbunden mit Virtual DJ\"\r\n"
                                    "LangRate = \"Tempo\"\r\nKBHSv_2 = \"Seitentasten: Lautstaerke.\"\r\n"
                                    "@fx11@ = \"Deck 1 Platz 1 @@\"\r\n"));
  lang::SetFrameLinks({dir / "errors.log", dir.path() + "/", dir.path()});

  fake::RemoveAllSources();
  fake::AddSource("Kestrovan");
  InstallMessageDispatch();
  ASSERT_TRUE(OpenMidiInput());
  core::G().AutoVolume = 1;

  const std::string volume = Sysex("@DeckOneVolume@");
  const std::string fx = Sysex("@fx11@");
  const std::string pad = Sysex("@DeckOnePadPageName@");
  const std::string slider = Sysex("@fx213SliderValue@");
  std::vector<Bytes> messages;
  messages.push_back(Message(kConnect, ""));
  for (int i = 0; messages.size() < 10000; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 10) {
      case 0:
        messages.push_back(Message(kLoadedDeckOne, "<TI:Song " + n + ":><AR:Artist:><LE:3:45:>"));
        break;
      case 1:
        messages.push_back(
            Message(kBrowser, "<PA:Songs List:><CT:12:><FP:/Music/" + n + ".mp3:><TI:T" + n + ":>"));
        break;
      case 2:
        messages.push_back(Message(volume, "0." + n));
        break;
      case 3:
        messages.push_back(Message(kSpeechOut, "%%KBHSv_2%%"));
        break;
      case 4:
        messages.push_back(Message(kSpeechOut, "@DeckOneVolume@"));
        break;
      case 5:
        messages.push_back(Message(fx, "Effect " + n));
        break;
      case 6:
        messages.push_back(Message(pad, i % 20 < 10 ? "Hotcues" : "Loops"));
        break;
      case 7:
        messages.push_back(Message(slider, "0." + n));
        break;
      case 8:
        messages.push_back(Message(kStatusW, "Status " + n));
        break;
      default:
        messages.push_back(Message(kSpeechOut, "#direct " + n));
        break;
    }
  }
  messages.push_back(Message(kSpeechOut, "#end of run"));

  std::thread transport([&] {
    for (const Bytes& m : messages) {
      fake::Send("Kestrovan", m);
      platform::clock::AdvanceFakeClock(150);  // holds and silences run out as the messages come
    }
  });

  std::size_t rounds = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (GetDispatchState().LastMessageText != "#end of run" && std::chrono::steady_clock::now() < deadline) {
    EXPECT_TRUE(lang::ApplyLanguage(rounds % 2 ? "en" : "xx"));
    EXPECT_TRUE(ApplyCommandLanguage(rounds % 2 ? "en" : "xx"));
    SetCachedKeyboardMapName(rounds % 2 ? "AccessKeys" : "Not Set");
    EXPECT_EQ(GetDispatchState().SpeechMuted, 0);  // no message mutes
    EXPECT_EQ(CommandList()[static_cast<std::size_t>(FindCommandByName("@fx11@"))].template_,
              rounds % 2 ? "Deck 1 Slot 1 @@" : "Deck 1 Platz 1 @@");
    EXPECT_LE(core::G().ConnectCount.load(), 1);
    (void)core::G().swdeckselect.Get();  // read while the MIDI thread may write it
    // What the main window does meanwhile: its status text and the stored preferences.
    const std::string status = app::BuildStatusInformation(false);
    EXPECT_NE(status.find("Default Access Keys Layout"), std::string::npos) << status;
    EXPECT_NE(status.find("Kestrovan Speech Software"), std::string::npos) << status;
    EXPECT_TRUE(app::SaveSettings());
    ++rounds;
  }
  transport.join();
  CloseMidi();
  SetMessageHandler(nullptr);
  fake::RemoveAllSources();
  lang::ApplyLanguage("en");
  lang::SetFrameLinks({});

  EXPECT_EQ(GetDispatchState().LastMessageText, "#end of run");
  EXPECT_EQ(core::G().ConnectCount.load(), 1);
  EXPECT_GT(rounds, 0u);
  EXPECT_TRUE(platform::fs::Exists(dir / "VirtualDJ/Qantor.bin"));
  // Loaded-deck texts, help keys and direct texts are always spoken; the rest depend on how the
  // fake clock ran against the queue.
  EXPECT_GE(platform::synth::SpokenTexts().size(), 3000u);
}

}  // namespace
}  // namespace vc::link::testing
