#include "inflation/PrefixCode.h"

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
  std::array<unsigned, MaxLength + 1> counts{};
  for (const std::uint8_t length : lengths)
    ++counts[length];
  counts[0] = 0;
  for (unsigned length = MaxDecodedLength + 1; length <= MaxLength; ++length) {
    if (counts[length] != 0) return false;
  }

  // Canonical codes: the first code of each length right after the last of
  // the shorter lengths, shifted up by one bit; within a length, one after
  // the other in the order of the symbols.
  std::array<unsigned, MaxLength + 1> next{};
  for (unsigned length = 1, code = 0; length <= MaxDecodedLength; ++length) {
    code = (code + counts[length - 1]) << 1;
    next[length] = code;
  }
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    const unsigned length = lengths[symbol];
    if (length == 0) continue;
    const auto entry = static_cast<std::uint16_t>(symbol << SymbolShift | length);
    for (unsigned i = Reversed(next[length]++, length); i < table_.size(); i += 1u << length)
      table_[i] = entry;
  }
  return true;
}
