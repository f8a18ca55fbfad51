#pragma once
// The files a killed or starved writer must never damage, each written through the program's own
// writer: settings.xml, the preferences file and a keyboard map. Every generation of a file has
// its own text, so a text read back tells which generation it is and whether it is whole.
#include <cstdint>
#include <string>
#include <vector>

namespace vc::safety {

enum class File { kSettings, kPrefs, kKeyMap };
inline constexpr File kFiles[] = {File::kSettings, File::kPrefs, File::kKeyMap};

const char* Name(File file);
// Where the file lies in the VirtualDJ folder vdj.
std::string PathOf(const std::string& vdj, File file);
// The text of generation n, as the writer leaves it on disk; lines makes it longer.
std::string TextOf(File file, int64_t n, int lines);
// Points the settings code at vdj and writes generation n through the program's writer.
bool Write(const std::string& vdj, File file, int64_t n, int lines);
// The temporary files of cut-off writes in the folders of the files.
std::vector<std::string> TemporaryFiles(const std::string& vdj);
// The generation a text on disk is, or -1 when it is not one of them, whole.
int64_t GenerationOf(File file, const std::string& text, int lines);

}  // namespace vc::safety
