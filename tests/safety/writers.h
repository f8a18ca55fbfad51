#pragma once
// The files a killed or starved writer must never damage, each written through the program's own
// writer: settings.xml and the preferences, whose every generation has its own text (so a
// text read back tells which generation it is and whether it is whole), and the keyboard maps and
// device files that the program writes from its built-in texts.
#include <cstdint>
#include <string>
#include <vector>

namespace vc::safety {

// kPrefs is the preferences file form (core::PrefsDocument) written atomically, kStored the program's
// scrambled preferences (Qantor.bin) written by app::SaveSettings.
enum class File { kSettings, kPrefs, kStored };
inline constexpr File kFiles[] = {File::kSettings, File::kPrefs, File::kStored};

const char* Name(File file);
// Where the file lies in the VirtualDJ folder vdj.
std::string PathOf(const std::string& vdj, File file);
// The text of generation n, as the writer leaves it on disk; lines makes it longer.
std::string TextOf(File file, int64_t n, int lines);
// Points the settings code at vdj and writes generation n through the program's writer.
bool Write(const std::string& vdj, File file, int64_t n, int lines);
// The keyboard maps and device files, written all at once; false when the writer reported a
// failure (through the common exit).
bool WriteKeyMaps(const std::string& vdj);
std::vector<std::string> KeyMapPaths(const std::string& vdj);

// The temporary files of cut-off writes in the folders of the files.
std::vector<std::string> TemporaryFiles(const std::string& vdj);
// The generation a text on disk is, or -1 when it is not one of them, whole.
int64_t GenerationOf(File file, const std::string& text, int lines);

}  // namespace vc::safety
