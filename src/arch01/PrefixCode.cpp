#include "arch01/PrefixCode.h"

namespace {

// The low length bits of code in reverse order: deflate sends a code's first
// bit first, so the table is indexed by codes read backwards.
unsigned Reversed(unsigned code, unsigned length) {
  unsigned reversed = 0;
  for (unsigned i = 0; i < length; ++i, code >>= 1)
    reversed = (reversed << 1) | (code & 1);
  return reversed;
}

} // namespace

bool PrefixCode::Complete(std::span<const std::uint8_t> lengths) {
  if (lengths.size() > MaxSymbols) return false;
  std::array<std::int32_t, MaxLength + 1> counts{};
  for (const std::uint8_t length : lengths) {
    if (length > MaxLength) return false;
    ++counts[length];
  }
  // The codes of each length fill exactly the code space that the shorter
  // ones leave, and nothing is left at the end.
  std::int32_t left = 1;
  for (unsigned length = 1; length <= MaxLength; ++length) {
    left = 2 * left - counts[length];
    if (left < 0) return false; // over-subscribed
  }
  return left == 0; // else incomplete, a single code or none
}

bool PrefixCode::Build(std::span<const std::uint8_t> lengths) {
  if (!Complete(lengths)) return false;
  counts_.fill(0);
  for (const std::uint8_t length : lengths)
    ++counts_[length];
  counts_[0] = 0;

  std::array<std::uint16_t, MaxLength + 1> next{}; // where each length's symbols go in symbolsInOrder_
  for (unsigned length = 1; length < MaxLength; ++length)
    next[length + 1] = static_cast<std::uint16_t>(next[length] + counts_[length]);
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    if (lengths[symbol] != 0) symbolsInOrder_[next[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
  }

  // Canonical codes: consecutive within a length, the first of each length
  // right after the last of the shorter length, shifted up by one bit.
  table_.fill(0);
  unsigned code = 0, index = 0;
  for (unsigned length = 1; length <= TableBits; ++length, code <<= 1) {
    for (unsigned n = 0; n < counts_[length]; ++n, ++code, ++index) {
      const auto entry = static_cast<std::uint16_t>(unsigned{symbolsInOrder_[index]} << SymbolShift | length);
      for (unsigned i = Reversed(code, length); i < table_.size(); i += 1u << length)
        table_[i] = entry;
    }
  }
  return true;
}

unsigned PrefixCode::DecodeLong(DeflateBits& bits) const {
  // first: the first code of the current length; index: where its symbols
  // begin in symbolsInOrder_.
  unsigned code = 0, first = 0, index = 0;
  for (unsigned length = 1; length <= MaxLength; ++length) {
    code |= bits.Take(1);
    const unsigned count = counts_[length];
    if (code - first < count) return symbolsInOrder_[index + code - first];
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  return MaxSymbols; // never reached: the code is complete
}
