#include "inflation/SymbolTable.h"

#include "inflation/PrefixCode.h"

namespace {

constexpr std::array<std::uint8_t, 256> ReversedBytes = [] {
  std::array<std::uint8_t, 256> reversed{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit)
      reversed[byte] |= static_cast<std::uint8_t>((byte >> bit & 1) << (7 - bit));
  }
  return reversed;
}();

// A code of length bits (at most 16) in reverse order: deflate sends a code's
// first bit first, so tables are indexed by codes read backwards.
unsigned Reversed(unsigned code, unsigned length) {
  const unsigned reversed16 = static_cast<unsigned>(ReversedBytes[code & 0xFF]) << 8 | ReversedBytes[code >> 8 & 0xFF];
  return reversed16 >> (16 - length);
}

// Writes entry at index and at every further index with the same low
// `filled` bits, up to end.
void Replicate(std::span<SymbolEntry> entries, std::size_t index, unsigned filled, std::size_t end, SymbolEntry entry) {
  for (; index < end; index += std::size_t{1} << filled)
    entries[index] = entry;
}

} // namespace

bool BuildSymbolTable(std::span<SymbolEntry> entries, unsigned rootBits, std::span<const std::uint8_t> lengths,
                      std::span<const SymbolEntry> meanings) {
  if (!PrefixCode::Complete(lengths) || meanings.size() < lengths.size()) return false;
  constexpr unsigned MaxLength = PrefixCode::MaxLength;

  // The symbols sorted by code length, then by symbol: the order of their
  // canonical codes.
  std::array<unsigned, MaxLength + 2> offsets{};
  for (const std::uint8_t length : lengths)
    ++offsets[length + 1];
  std::array<int, MaxLength + 1> remaining{}; // codes of each length not yet placed
  for (unsigned length = 1; length <= MaxLength; ++length)
    remaining[length] = static_cast<int>(offsets[length + 1]);
  for (unsigned length = 1; length <= MaxLength + 1; ++length)
    offsets[length] += offsets[length - 1];
  std::array<std::uint16_t, PrefixCode::MaxSymbols> sorted{};
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
    sorted[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);

  const std::size_t rootSize = std::size_t{1} << rootBits;
  if (entries.size() < rootSize) return false;
  std::size_t tableEnd = rootSize;                 // where the next subtable goes
  std::size_t linkedRoot = rootSize, subtable = 0; // the first-level entry of the current subtable, and its start
  unsigned subtableBits = 0;
  // Canonical codes: one after the other in that order, shifted up by a bit
  // each time the length grows. The symbols of length 0 come first, uncoded.
  unsigned code = 0, previousLength = 0;
  for (std::size_t i = offsets[0]; i < lengths.size(); ++i) {
    const unsigned symbol = sorted[i], length = lengths[symbol];
    code <<= length - previousLength;
    previousLength = length;
    const unsigned reversed = Reversed(code++, length);
    const SymbolEntry entry = meanings[symbol].Coded(length);
    if (length <= rootBits) {
      Replicate(entries, reversed, length, rootSize, entry);
    } else {
      const std::size_t root = reversed & (rootSize - 1);
      if (root != linkedRoot) {
        // The first code that begins with this first-level entry, at the
        // left edge of its share of the code space: the codes that follow
        // fill that share in canonical order, and the subtable grows until
        // they do.
        subtableBits = length - rootBits;
        for (int left = 1 << subtableBits;; left <<= 1) {
          left -= remaining[rootBits + subtableBits];
          if (left <= 0 || rootBits + subtableBits == MaxLength) break;
          ++subtableBits;
        }
        if (entries.size() - tableEnd < std::size_t{1} << subtableBits) return false;
        entries[root] = SymbolEntry::LinkTo(static_cast<unsigned>(tableEnd), subtableBits);
        linkedRoot = root;
        subtable = tableEnd;
        tableEnd += std::size_t{1} << subtableBits;
      }
      Replicate(entries, subtable + (reversed >> rootBits), length - rootBits, subtable + (std::size_t{1} << subtableBits),
                entry);
    }
    --remaining[length];
  }
  return true;
}
