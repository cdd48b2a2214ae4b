#pragma once

#include <string>
#include <string_view>

namespace dft {

// How a name appears in dft's text for people (listings, messages, the
// progress line): names are bytes, and a byte that a terminal takes as a
// command, or that breaks the line, must not reach it as it is. So that one
// entry is always one line and no name can move the cursor, clear the
// screen or turn the text around, the name is written with escapes:
//
//   \t \n \r                 a tab, a line feed, a carriage return
//   \ooo                     any other control character and DEL, in octal
//                            (\033 for ESC, \000, \177)
//   \xHH                     a byte that is not part of well-formed UTF-8
//                            (\xE9 for Latin-1's e acute)
//   \uHHHH                   the C1 controls U+0080 to U+009F, the line and
//                            paragraph separators U+2028 and U+2029, and the
//                            marks that reorder text (U+202A to U+202E,
//                            U+2066 to U+2069)
//
// Everything else, other letters than English ones included, stays as it
// is; so does a backslash, which an entry's path never holds and which
// separates the folders of a container's path on Windows. JSON keeps the
// exact bytes instead.
std::string EscapedName(std::string_view name);

} // namespace dft
