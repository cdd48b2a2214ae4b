#include "support/AssembledStream.h"

#include <algorithm>
#include <vector>

#include "writers/CraftedStreams.h"

namespace {

using testing_support::DeflateBitWriter;

// The recipe's bytes one after the other, zero once they run out.
class Recipe {
public:
  explicit Recipe(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool UsedUp() const { return next_ >= bytes_.size(); }
  unsigned Byte() { return next_ < bytes_.size() ? bytes_[next_++] : 0u; }
  unsigned Word() {
    const unsigned low = Byte();
    return low | Byte() << 8;
  }
  unsigned Below(unsigned bound) { return Word() % bound; }

private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// The extra bits after a literal/length symbol from 257 (none after 285 and
// the two that no stream may use) and after a distance symbol (13 after the
// two that no stream may use, as after 29).
unsigned LengthExtraBits(unsigned symbol) { return symbol < 265 || symbol >= 285 ? 0 : (symbol - 261) / 4; }
unsigned DistanceExtraBits(unsigned symbol) { return symbol < 4 ? 0 : symbol >= 30 ? 13 : symbol / 2 - 1; }

// The code lengths of a complete code of count symbols (at least 2), none
// longer than 15 bits: the leaves of a binary tree grown from its root by
// splitting the leaves the recipe picks.
std::vector<std::uint8_t> CompleteLengths(Recipe& recipe, std::size_t count) {
  std::vector<std::uint8_t> depths = {0};
  while (depths.size() < count) {
    std::size_t pick = recipe.Byte() % depths.size();
    for (std::size_t tries = 0; depths[pick] >= 15 && tries < depths.size(); ++tries)
      pick = (pick + 1) % depths.size();
    ++depths[pick];
    depths.push_back(depths[pick]);
  }
  return depths;
}

// count symbols out of size (count at most size), required among them.
std::vector<unsigned> ChosenSymbols(Recipe& recipe, unsigned size, unsigned count, unsigned required) {
  std::vector<bool> chosen(size);
  std::vector<unsigned> symbols;
  if (required < size) {
    chosen[required] = true;
    symbols.push_back(required);
  }
  while (symbols.size() < count) {
    unsigned symbol = recipe.Below(size);
    while (chosen[symbol])
      symbol = (symbol + 1) % size;
    chosen[symbol] = true;
    symbols.push_back(symbol);
  }
  return symbols;
}

// A code's lengths over size symbols: none, one of one bit, or a complete
// code of the chosen symbols.
std::vector<std::uint8_t> CodeLengths(Recipe& recipe, unsigned size, unsigned coded, unsigned required) {
  std::vector<std::uint8_t> lengths(size, 0);
  const auto symbols = ChosenSymbols(recipe, size, coded, required);
  if (coded == 1) lengths[symbols[0]] = 1;
  if (coded < 2) return lengths;
  const auto depths = CompleteLengths(recipe, coded);
  for (std::size_t i = 0; i < coded; ++i)
    lengths[symbols[i]] = depths[i];
  return lengths;
}

// One symbol of a code, picked among its coded symbols from first up to end
// (whose lengths are given), three times in four among the first four of
// them (short matches, near distances); false, writing nothing, when none is
// coded.
bool WriteCoded(DeflateBitWriter& bits, Recipe& recipe, const std::vector<std::uint8_t>& lengths,
                const std::vector<std::uint32_t>& codes, unsigned first, unsigned end, unsigned& symbol) {
  std::vector<unsigned> coded;
  for (unsigned s = first; s < end && s < lengths.size(); ++s) {
    if (lengths[s] != 0) coded.push_back(s);
  }
  if (coded.empty()) return false;
  const auto choices = static_cast<unsigned>(recipe.Byte() % 4 != 0 ? std::min<std::size_t>(coded.size(), 4) : coded.size());
  symbol = coded[recipe.Below(choices)];
  bits.Code(codes[symbol], lengths[symbol]);
  return true;
}

void StoredBlock(DeflateBitWriter& bits, Recipe& recipe, bool last, bool spoiled) {
  std::string content(recipe.Byte(), '\0');
  for (char& byte : content)
    byte = static_cast<char>(recipe.Byte());
  bits.StoredBlock(last, content, spoiled ? 1 : 0);
}

// Spoiled, its matches may use the symbols that no stream may, and it may
// lack its end.
void FixedBlock(DeflateBitWriter& bits, Recipe& recipe, bool last, bool spoiled) {
  bits.BlockHeader(last, 1);
  for (unsigned count = recipe.Byte(); count > 0; --count) {
    const unsigned kind = recipe.Byte();
    if (kind < 176) {
      bits.FixedSymbol(recipe.Byte());
      continue;
    }
    const unsigned length = 257 + recipe.Below(spoiled ? 31 : 29);
    const unsigned distance = kind % 4 != 0 ? recipe.Below(8) : recipe.Below(spoiled ? 32 : 30);
    bits.FixedSymbol(length).Bits(recipe.Byte(), LengthExtraBits(length));
    bits.Code(distance, 5).Bits(recipe.Word(), DistanceExtraBits(distance));
  }
  if (!spoiled || recipe.Byte() % 2 == 0) bits.FixedSymbol(256);
}

void DynamicBlock(DeflateBitWriter& bits, Recipe& recipe, bool last, bool spoiled) {
  const unsigned literalCount = 257 + recipe.Below(32), distanceCount = 1 + recipe.Below(32);
  auto lengths = CodeLengths(recipe, literalCount, 2 + recipe.Below(literalCount - 1), 256);
  const auto distanceLengths = CodeLengths(recipe, distanceCount, recipe.Below(distanceCount + 1), distanceCount);
  lengths.insert(lengths.end(), distanceLengths.begin(), distanceLengths.end());
  if (spoiled) lengths[recipe.Below(static_cast<unsigned>(lengths.size()))] = static_cast<std::uint8_t>(recipe.Below(16));
  bits.DynamicHeaderOfRuns(last, literalCount, distanceCount, testing_support::CodeLengthRuns(lengths));

  const std::vector<std::uint8_t> literals(lengths.begin(), lengths.begin() + literalCount),
      distances(lengths.begin() + literalCount, lengths.end());
  const auto literalCodes = testing_support::CanonicalCodes(literals), distanceCodes = testing_support::CanonicalCodes(distances);
  unsigned symbol = 0;
  for (unsigned count = recipe.Byte(); count > 0; --count) {
    if (recipe.Byte() < 160) {
      WriteCoded(bits, recipe, literals, literalCodes, 0, 256, symbol);
      continue;
    }
    if (!WriteCoded(bits, recipe, literals, literalCodes, 257, literalCount, symbol)) continue;
    bits.Bits(recipe.Byte(), LengthExtraBits(symbol));
    if (WriteCoded(bits, recipe, distances, distanceCodes, 0, distanceCount, symbol)) {
      bits.Bits(recipe.Word(), DistanceExtraBits(symbol));
    } else {
      bits.Bits(recipe.Byte(), 1); // a match in a block without distance codes
    }
  }
  WriteCoded(bits, recipe, literals, literalCodes, 256, 257, symbol);
}

} // namespace

std::string AssembledStream(std::span<const std::uint8_t> bytes) {
  Recipe recipe(bytes);
  DeflateBitWriter bits;
  bool ended = false;
  while (!ended && !recipe.UsedUp()) {
    // The type in the low three bits, the next three all set spoil it, the
    // top two both set end the stream.
    const unsigned head = recipe.Byte(), type = head & 7;
    const bool spoiled = (head & 0x38) == 0x38;
    ended = (head >> 6) == 3;
    if (type < 2) {
      StoredBlock(bits, recipe, ended, spoiled);
    } else if (type < 4) {
      FixedBlock(bits, recipe, ended, spoiled);
    } else if (type < 7) {
      DynamicBlock(bits, recipe, ended, spoiled);
    } else {
      for (unsigned count = 1 + recipe.Byte() % 8; count > 0; --count) // bits as they come, headers included
        bits.Bits(recipe.Byte(), 8);
    }
  }
  if (!ended) bits.BlockHeader(true, 1).FixedSymbol(256);
  return testing_support::ZlibWrapped(bits.Bytes(), "");
}
