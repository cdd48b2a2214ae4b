/*
 * Reads and writes 16-bit and 32-bit integers at a byte offset in a span, lowest byte first,
 * whatever the machine's own byte order. The functions do not check the offset, so the caller must
 * see that the whole field lies inside the span.
 */
#pragma once

#include <cstdint>
#include <span>

// Little-endian integers, decoded and encoded through unsigned temporaries so
// that nothing shifts into a sign bit.
namespace le {

inline std::uint16_t U16(std::span<const char> bytes, std::size_t offset) {
  // Where char is signed, a byte such as 0xFF would otherwise widen with its high bits set and
  // spoil the bytes above it.
  const auto b = [&](std::size_t i) { return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset + i])); };
  return static_cast<std::uint16_t>(b(0) | (b(1) << 8));
}

inline std::uint32_t U32(std::span<const char> bytes, std::size_t offset) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

inline std::int32_t I32(std::span<const char> bytes, std::size_t offset) { return static_cast<std::int32_t>(U32(bytes, offset)); }

inline void PutU16(std::span<char> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

inline void PutU32(std::span<char> bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace le
