#pragma once
// The program's stored preferences: Qantor.bin (scrambled) in VirtualDJ's documents folder, or the
// plain Qantor.prefs that earlier versions wrote.
#include <string>
#include <string_view>

namespace vc::app {

// Reads the preferences into the program-wide values and the speech layer.
void LoadSettings();
// Writes them all; false when Qantor.bin could not be written (the older copy then stays).
bool SaveSettings();

// The folder LoadSettings reads from (Documents/VirtualDJ) and SaveSettings writes to
// (VDJDocsPath); tests point both elsewhere.
std::string PreferencesReadFolder();

// Lossless byte form of UTF-16 units (UTF-8, with unpaired surrogates as three-byte sequences).
std::string EncodeUnits(std::u16string_view units);
std::u16string DecodeUnits(std::string_view bytes);

}  // namespace vc::app
