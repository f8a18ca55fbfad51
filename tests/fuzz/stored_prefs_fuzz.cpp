// The stored preferences read from arbitrary bytes: as Qantor.bin (scrambled, first byte even) or as
// the plain Qantor.prefs of earlier versions (first byte odd); the rest is the file. What is read
// is then saved, read and saved again: the second save keeps the same copy with the very bytes
// of the first.
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "app/preferences.h"
#include "core/globals.h"
#include "fuzz_support.h"
#include "platform/fs.h"
#include "platform/synth.h"
#include "speech/speech.h"
#include "vdj/install.h"

using namespace vc;
namespace fs = platform::fs;

namespace {

std::string g_folder;  // Documents/VirtualDJ under a scratch home: read from and written to

void StartOfRun() {
  core::ResetGlobals();
  speech::SetSpeechDefaults();
  platform::synth::ClearRecording();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& home = fuzz::ScratchFolder();
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  g_folder = home + "/Documents/VirtualDJ";
  if (!fs::CreateFolders(g_folder) || app::PreferencesReadFolder() != g_folder)
    fuzz::Fail("the preferences folder is not where expected", app::PreferencesReadFolder());
  platform::synth::UseRecordingEngine();
  speech::SetSpeechDefaults();
  if (!speech::InitSpeech()) fuzz::Fail("no speech");
  vdj::ResetState();
  vdj::state().VDJDocsPath = g_folder;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool plain = data[0] & 1;
  fs::DeleteFile(g_folder + "/Qantor.bin");
  fs::DeleteFile(g_folder + "/Qantor.prefs");
  fuzz::WritePlain(g_folder + (plain ? "/Qantor.prefs" : "/Qantor.bin"), fuzz::AsText(data + 1, size - 1));

  StartOfRun();
  app::LoadSettings();
  fuzz::Check(app::SaveSettings(), "what was read cannot be saved");
  // A value the scrambler cannot carry is kept in the plain form instead: one copy, never both.
  const bool bin = fs::Exists(g_folder + "/Qantor.bin");
  fuzz::Check(bin != fs::Exists(g_folder + "/Qantor.prefs"), "a save left both copies or neither");
  const std::string stored = g_folder + (bin ? "/Qantor.bin" : "/Qantor.prefs");
  const std::string first = fs::ReadFile(stored).value_or("(none)");

  StartOfRun();
  app::LoadSettings();
  fuzz::Check(app::SaveSettings(), "a saved copy cannot be saved again");
  fuzz::Check(fs::Exists(stored), "a second save changed which copy is kept");
  const std::string second = fs::ReadFile(stored).value_or("(none)");
  fuzz::Check(first == second, "saved preferences do not read back as saved");

  // The byte form of UTF-16 units is lossless, whatever the bytes were.
  std::u16string units = app::DecodeUnits(fuzz::AsText(data + 1, size - 1));
  fuzz::Check(app::DecodeUnits(app::EncodeUnits(units)) == units, "units do not survive their byte form");
  return 0;
}
