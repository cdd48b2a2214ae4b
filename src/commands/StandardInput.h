#pragma once

#include <string>
#include <string_view>

namespace dft {

// A container given as "-" is standard input. Messages and JSON name it
// "-"; a bank's sounds are named after it as after any file name.
inline constexpr std::string_view StandardInputName = "-";

// The path of the run's copy of standard input (see
// platform::StandardInputCopy), made at the first call: standard input can
// be read only once, so every "-" of the run reads that one copy. Raises
// EInOutError when standard input cannot be read or copied.
const std::string& StandardInputPath();

} // namespace dft
