#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Reads the bits of a deflate stream in the stream's order: each byte from
// its least significant bit up. Reading past the end yields zero bits and
// marks the reader as overrun, so that a caller can test once per step
// instead of before every read.
class DeflateBits {
public:
  explicit DeflateBits(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // The next count bits (at most 32) without taking them, the first in bit 0.
  std::uint32_t Peek(unsigned count) const { return static_cast<std::uint32_t>(Window() & ((std::uint64_t{1} << count) - 1)); }
  void Skip(std::size_t count) { position_ += count; }
  std::uint32_t Take(unsigned count) {
    const std::uint32_t bits = Peek(count);
    Skip(count);
    return bits;
  }
  // Drops the rest of the current byte.
  void SkipToByteBoundary() { position_ = (position_ + 7) & ~std::size_t{7}; }

  // True once more bits were taken than the bytes hold.
  bool Overrun() const { return position_ > 8 * bytes_.size(); }

private:
  // At least 57 bits from the current position on.
  std::uint64_t Window() const {
    const std::size_t at = position_ / 8;
    std::uint64_t word = 0;
    if (at + 8 <= bytes_.size()) {
      for (std::size_t i = 0; i < 8; ++i) // one load where the machine is little-endian
        word |= std::uint64_t{bytes_[at + i]} << (8 * i);
    } else {
      for (std::size_t i = at; i < bytes_.size(); ++i)
        word |= std::uint64_t{bytes_[i]} << (8 * (i - at));
    }
    return word >> (position_ % 8);
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0; // in bits from the first byte
};
