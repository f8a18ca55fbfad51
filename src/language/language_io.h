#pragma once
// The translators' language files: the export of the language in force and the import of a test
// language, and the tidying of the Languages folder at start-up. Main thread only.
#include <string>
#include <string_view>

namespace vc::lang {

// Writes "VDJ Language File (<LanguageID>).txt" in the Documents folder: every language text, the
// keyboard-map help texts, the mapper words and the command sentences in force, in the language
// file form. The file is replaced whole, and only when the new one was written; a box then says
// where it is, or that it could not be saved. Returns 0.
int ExportLanguageFile();

// With fromMenu 1 while the translators' test mode lasts: asks for a language file and installs it
// as Languages/test.lang when it is one and every line passes the line check; 1 when it was
// installed. Otherwise tidies the Languages folder (test.lang once the test mode is over, and the
// files of the built-in es, de and bz) and returns 0. mode changes nothing.
int ImportLanguageFile(int mode, int fromMenu);

// The section headers of older language files in their present form.
std::string RenameOldSections(std::string_view text);

}  // namespace vc::lang
