#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dft {

// What dft says of a command line it cannot run, in the voice of its other
// messages: lower case, the subject first, without the "dft: " in front.

// The words for a usage error: arguments as given, after the program's
// name; parserMessage as the command-line parser words the error. An
// argument where the command belongs that names none is said to be no
// command, with the nearest command, if one is near, and the list of them
// ("lst: unknown command (did you mean list?); the commands are list, test,
// cat, extract, pack and serve"); whatever else the parser met is said in dft's words.
std::string UsageErrorWords(const std::vector<std::string>& arguments, std::string_view parserMessage);

} // namespace dft
