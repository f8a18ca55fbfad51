#pragma once
// Helpers shared by the files of this library.
#include <string>
#include <string_view>

namespace vc::vdjfiles::detail {

// The embedded data file under data/vdjfiles/ ("" when it was not embedded).
std::string_view Embedded(std::string_view path);
// VDJDocsPath + "/" + folder (+ "/" + name).
std::string DocsPath(std::string_view folder, std::string_view name = "");
// Copies an existing file to path + ".bak" (a failed copy is ignored).
void BackUp(const std::string& path);

// FillKeyMapVariables and UpdateCustomAccessKeys with settings.xml already read, so that one
// regeneration reads it once (nullptr: read it when it is needed).
std::string FillKeyMapVariables(std::string_view text, std::string_view settings_text);
void UpdateCustomAccessKeys(const std::string* settings_text);

}  // namespace vc::vdjfiles::detail
