// The stored preferences read from arbitrary bytes: as Qantor.bin (scrambled, first byte even) or as
// the plain Qantor.prefs of earlier versions (first byte odd); the rest is the file. What is read
// is then saved, read and saved again: the second save writes the very bytes of the first.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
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

void WritePlain(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
    fuzz::Fail("cannot write", path);
}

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
  WritePlain(g_folder + (plain ? "/Qantor.prefs" : "/Qantor.bin"), fuzz::AsText(data + 1, size - 1));

  StartOfRun();
  app::LoadSettings();
  // A text the scrambler cannot carry is refused by the save itself (the stored copy stays).
  if (!app::SaveSettings()) return 0;
  const std::string first = fs::ReadFile(g_folder + "/Qantor.bin").value_or("(none)");
  fuzz::Check(!fs::Exists(g_folder + "/Qantor.prefs"), "the plain copy outlived a save");

  StartOfRun();
  app::LoadSettings();
  fuzz::Check(app::SaveSettings(), "a saved copy cannot be saved again");
  const std::string second = fs::ReadFile(g_folder + "/Qantor.bin").value_or("(none)");
  fuzz::Check(first == second, "saved preferences do not read back as saved");

  // The byte form of UTF-16 units is lossless, whatever the bytes were.
  std::u16string units = app::DecodeUnits(fuzz::AsText(data + 1, size - 1));
  fuzz::Check(app::DecodeUnits(app::EncodeUnits(units)) == units, "units do not survive their byte form");
  return 0;
}
