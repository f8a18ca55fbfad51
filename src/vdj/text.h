#pragma once
// Text helpers of the settings code.
#include <cstddef>
#include <string>
#include <string_view>

#include "language/text.h"

namespace vc::vdj::text {

using lang::CharCount;
using lang::ReplaceAll;  // from must not be empty
// First occurrence of needle at or after pos, ASCII letters compared without regard to case.
std::size_t FindNoCase(std::string_view s, std::string_view needle, std::size_t pos = 0);
// Text for element content: & < > escaped; the characters XML cannot hold (control characters
// other than tab, LF and CR; U+FFFE, U+FFFF) left out.
std::string EscapeXml(std::string_view s);
// Text for an attribute value: as EscapeXml, and " ' as &quot; &apos;, tab and line ends as
// character references (a reader would turn them into blanks).
std::string EscapeXmlAttribute(std::string_view s);
// A text that a VirtualDJ script string can hold as it is: strings stand between ' or ", with no
// escape for the quote that ends them, and a backquote in one starts an expression. So a text
// with a backquote, or with both quotes, can stand in none.
bool FitsInScriptString(std::string_view s);
// The character references of XML (named and numeric) decoded; unknown ones stay as they are.
std::string DecodeXml(std::string_view s);
// A language text made ready to show: each "^" becomes a line break (CR).
std::string LineBreaks(std::string_view s);

}  // namespace vc::vdj::text
