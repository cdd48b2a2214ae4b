#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

// Reads the bits of a deflate stream in the stream's order: each byte from
// its least significant bit up. Reading past the end yields zero bits and
// marks the reader as overrun, so that a caller can test once per step
// instead of before every read.
class DeflateBits {
public:
  explicit DeflateBits(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // The next count bits (at most 56) without taking them, the first in bit 0.
  std::uint32_t Peek(unsigned count) {
    if (held_ < count) Refill();
    return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << count) - 1));
  }
  // Drops the next count bits (at most 56).
  void Skip(unsigned count) {
    if (held_ < count) Refill();
    buffer_ >>= count;
    held_ -= count;
  }
  std::uint32_t Take(unsigned count) {
    const std::uint32_t bits = Peek(count);
    Skip(count);
    return bits;
  }
  // For a run of steps that need no more than 56 bits between them: Fill
  // makes at least 56 bits held, Window gives them (the next in bit 0, zero
  // bits past the end), Held says how many there are, and Drop takes count
  // of them (at most those held) without a further test. While WordAhead,
  // FillFromWord does what Fill does, without its test, and the bits cannot
  // be overrun.
  void Fill() { Refill(); }
  bool WordAhead() const { return next_ + 8 <= bytes_.size(); }
  void FillFromWord() {
    std::uint64_t word;
    std::memcpy(&word, bytes_.data() + next_, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    buffer_ |= word << held_;
    next_ += (63 - held_) / 8;
    held_ |= 56;
  }
  std::uint64_t Window() const { return buffer_; }
  unsigned Held() const { return held_; }
  void Drop(unsigned count) {
    buffer_ >>= count;
    held_ -= count;
  }
  // Drops the rest of the current byte.
  void SkipToByteBoundary() {
    buffer_ >>= held_ % 8;
    held_ -= held_ % 8;
  }
  // Drops count whole bytes; at a byte boundary only.
  void SkipBytes(std::size_t count) {
    next_ -= held_ / 8; // give back the bytes held
    buffer_ = 0;
    held_ = 0;
    next_ += count;
  }

  // Where the next byte lies in the bytes, at a byte boundary only.
  std::size_t ByteOffset() const { return next_ - held_ / 8; }

  // True once more bits were taken than the bytes hold.
  bool Overrun() const { return 8 * next_ - held_ > 8 * bytes_.size(); }

private:
  // Holds at least 56 bits: whole bytes, as many as fit.
  void Refill() {
    if (WordAhead()) {
      FillFromWord();
      return;
    }
    for (; held_ <= 56; held_ += 8, ++next_) // past the end: zero bytes, counted in next_
      buffer_ |= std::uint64_t{next_ < bytes_.size() ? bytes_[next_] : std::uint8_t{0}} << held_;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;     // the next byte to load
  std::uint64_t buffer_ = 0; // loaded bits not yet taken, the next in bit 0
  unsigned held_ = 0;        // how many
};
