#pragma once

#include <cstdint>

// The four bytes at bytes as a little-endian number, as the inflation targets
// take a chunk's declared size from the start of their input.
inline std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
}
