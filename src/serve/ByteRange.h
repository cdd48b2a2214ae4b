#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dft {

// The stretch of an entry's bytes a Range header asks for, resolved against
// the entry's length: First and Count bytes from there.
struct ByteRange {
  std::uint64_t First = 0;
  std::uint64_t Count = 0;
};

// What a request's Range header asks of bytes of that length. None when the
// whole is to be sent: no header, a unit other than bytes (which a server
// ignores), or several ranges (which it may answer with the whole). A
// header that is not a byte range ("bytes=abc", "bytes=5-2") raises
// RequestRefused 400; a range that starts at or past the end, or a suffix
// of 0 bytes, RequestRefused 416.
std::optional<ByteRange> RangeAsked(std::string_view header, std::uint64_t length);

// Whether the header is well formed as RangeAsked reads it, whatever the
// length.
bool RangeWellFormed(std::string_view header);

} // namespace dft
