#pragma once

#include <string>
#include <string_view>

namespace dft {

// Names in containers are bytes. JSON strings must be UTF-8: these turn any
// bytes into valid UTF-8 and keep the exact bytes where that loses them.

// The length of the well-formed UTF-8 sequence that begins bytes (not
// empty); 0 when none does.
std::size_t Utf8SequenceLength(std::string_view bytes);

// True when the bytes are well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view bytes);

// The bytes with each byte that is not part of a well-formed UTF-8 sequence
// replaced by U+FFFD; valid UTF-8 comes back unchanged.
std::string ValidUtf8(std::string_view bytes);

// Each byte as two lowercase hexadecimal digits.
std::string LowerCaseHex(std::string_view bytes);

} // namespace dft
