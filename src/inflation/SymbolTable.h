#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

// What a symbol of a compressed block's body is to a walk over the body.
enum class SymbolKind : std::uint32_t {
  Literal,    // one byte
  Match,      // a length (in the literal/length code) or a distance, a base plus extra bits
  EndOfBlock, // the block's end
  Refused,    // a symbol that no stream may use: literal/length 286 and 287, distance 30 and 31
  Link,       // not a symbol: the code goes on in a subtable
};

// An entry of a SymbolTable, packed into 32 bits so that a lookup is one load:
// the bits the symbol takes, its extra bits, its kind and its base.
class SymbolEntry {
public:
  constexpr SymbolEntry() = default;
  // What a symbol means, before it is given a code: its kind, and for a match
  // the base and the number of extra bits that follow its code.
  static constexpr SymbolEntry Meaning(SymbolKind kind, unsigned base = 0, unsigned extraBits = 0) {
    return SymbolEntry(1u << (KindShift + static_cast<unsigned>(kind)) | base << BaseShift | extraBits << ExtraShift);
  }
  // The meaning of a symbol whose code takes codeLength bits.
  constexpr SymbolEntry Coded(unsigned codeLength) const { return SymbolEntry(value_ | (codeLength + ExtraBits())); }
  // An entry that leads to the subtable at start, indexed by the subtableBits
  // bits that follow the first level's.
  static constexpr SymbolEntry LinkTo(unsigned start, unsigned subtableBits) {
    return Meaning(SymbolKind::Link, start, subtableBits);
  }

  constexpr SymbolKind Kind() const { return static_cast<SymbolKind>(std::countr_zero(value_ >> KindShift)); }
  // The same as Kind() == kind, in one test: each kind has a bit of its own.
  constexpr bool Is(SymbolKind kind) const { return (value_ >> (KindShift + static_cast<unsigned>(kind)) & 1) != 0; }
  // The bits that the symbol takes, its code and extra bits together.
  constexpr unsigned Bits() const { return value_ & BitsMask; }
  constexpr unsigned ExtraBits() const { return value_ >> ExtraShift & ExtraMask; }
  constexpr unsigned CodeBits() const { return Bits() - ExtraBits(); }
  constexpr unsigned Base() const { return value_ >> BaseShift; }
  // A match's value: the base plus the extra bits that follow the code in
  // window (the next bits of the stream, the first in bit 0).
  constexpr unsigned ValueIn(std::uint64_t window) const {
    return Base() + static_cast<unsigned>(window >> CodeBits() & ((1u << ExtraBits()) - 1));
  }

  constexpr bool operator==(const SymbolEntry&) const = default;

private:
  explicit constexpr SymbolEntry(std::uint32_t value) : value_(value) {}
  // The bits taken come lowest, in six bits, so that a shift by them needs
  // no further mask on the usual processors; then the extra bits, a bit for
  // each kind, and the base.
  static constexpr unsigned BitsMask = 0x3F, ExtraShift = 6, ExtraMask = 0xF, KindShift = 10, BaseShift = 16;
  std::uint32_t value_ = 0;
};

// Fills entries with the decoding table of the canonical code of lengths (one
// code length for each symbol, 0 for a symbol left out), each symbol's entry
// its meaning from meanings: the first 2^rootBits entries are indexed by the
// next rootBits bits; a code longer than that goes on in a subtable behind
// them, indexed by the bits that follow. False, with entries left in any
// state, unless the code is complete (see PrefixCode::Complete) and its table
// fits entries.
bool BuildSymbolTable(std::span<SymbolEntry> entries, unsigned rootBits, std::span<const std::uint8_t> lengths,
                      std::span<const SymbolEntry> meanings);

// The decoding table of one prefix code of a compressed block's body: a first
// level of RootBits bits and subtables for longer codes, in Capacity entries.
template <unsigned RootBits, std::size_t Capacity> class SymbolTable {
public:
  static_assert(Capacity >= std::size_t{1} << RootBits && Capacity <= 0x10000); // a link's base holds 16 bits

  bool Build(std::span<const std::uint8_t> lengths, std::span<const SymbolEntry> meanings) {
    return BuildSymbolTable(entries_, RootBits, lengths, meanings);
  }

  // The entry of the symbol whose code begins window (the next bits of the
  // stream, the first in bit 0, at least the code's length of them).
  SymbolEntry Lookup(std::uint64_t window) const {
    const SymbolEntry entry = entries_[window & RootMask];
    if (!entry.Is(SymbolKind::Link)) return entry;
    // The subtable's index in the width of an index: 32 bits on 32-bit systems.
    return entries_[entry.Base() + (static_cast<std::size_t>(window >> RootBits) & ((1u << entry.ExtraBits()) - 1))];
  }

private:
  static constexpr std::uint64_t RootMask = (std::uint64_t{1} << RootBits) - 1;
  std::array<SymbolEntry, Capacity> entries_{};
};
