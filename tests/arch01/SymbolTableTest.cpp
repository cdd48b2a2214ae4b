#include <gtest/gtest.h>
#include <vector>

#include "inflation/BlockBodyWalk.h"
#include "inflation/DeflateSymbols.h"
#include "inflation/SymbolTable.h"
#include "writers/CraftedStreams.h"

namespace {

using testing_support::CanonicalCodes;
using testing_support::DeflateBitWriter;

std::vector<std::uint8_t> Repeated(std::size_t count, std::uint8_t length) { return std::vector<std::uint8_t>(count, length); }

std::vector<std::uint8_t> Joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> lengths;
  for (const auto& part : parts)
    lengths.insert(lengths.end(), part.begin(), part.end());
  return lengths;
}

// One code of each length from 1 to 14 and two of 15: the longest codes there
// are, in subtables five bits deep behind a first level of 10 bits.
std::vector<std::uint8_t> Staircase() {
  std::vector<std::uint8_t> lengths;
  for (std::uint8_t length = 1; length <= 15; ++length)
    lengths.push_back(length);
  lengths.push_back(15);
  return lengths;
}

// Each coded symbol's code, followed by other bits, decodes to its meaning,
// taking its code's and its extra bits.
template <class Table>
void ExpectEverySymbolDecodes(const char* what, const std::vector<std::uint8_t>& lengths, std::span<const SymbolEntry> meanings) {
  Table table;
  ASSERT_TRUE(table.Build(lengths, meanings)) << what;
  const auto codes = CanonicalCodes(lengths);
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    if (lengths[symbol] == 0) continue;
    for (const std::uint32_t after : {0u, 0xFFFFFFFFu, 0x5A5A5A5Au}) {
      DeflateBitWriter bits;
      bits.Code(codes[symbol], lengths[symbol]).Bits(after, 32);
      const std::string bytes = bits.Bytes();
      std::uint64_t window = 0;
      for (std::size_t i = 0; i < bytes.size() && i < 8; ++i)
        window |= std::uint64_t{static_cast<std::uint8_t>(bytes[i])} << (8 * i);
      const SymbolEntry entry = table.Lookup(window);
      EXPECT_EQ(entry, meanings[symbol].Coded(lengths[symbol])) << what << ": symbol " << symbol << ", bits after " << after;
      EXPECT_EQ(entry.CodeBits(), lengths[symbol]) << what << ": symbol " << symbol;
    }
  }
}

TEST(SymbolTable, DecodesEverySymbolOfCompleteCodes) {
  ExpectEverySymbolDecodes<LiteralLengthTable>("the fixed literal/length code",
                                               Joined({Repeated(144, 8), Repeated(112, 9), Repeated(24, 7), Repeated(8, 8)}),
                                               LiteralLengthMeanings);
  ExpectEverySymbolDecodes<DistanceTable>("the fixed distance code", Repeated(32, 5), DistanceMeanings);
  ExpectEverySymbolDecodes<LiteralLengthTable>("a staircase up to 15 bits", Staircase(), LiteralLengthMeanings);
  ExpectEverySymbolDecodes<DistanceTable>("a staircase of distances", Staircase(), DistanceMeanings);
  // Lengths 7 and 8 fill all but 1/256 of the code space, 12 bits the rest:
  // four subtables of two bits behind a first level of 10.
  ExpectEverySymbolDecodes<LiteralLengthTable>("codes of 12 bits behind shorter ones",
                                               Joined({Repeated(96, 7), Repeated(63, 8), Repeated(16, 12)}),
                                               LiteralLengthMeanings);
  ExpectEverySymbolDecodes<LiteralLengthTable>(
      "286 symbols, the longest 13 bits",
      Joined({Repeated(233, 8), Repeated(42, 9), Repeated(7, 10), Repeated(1, 11), Repeated(1, 12), Repeated(2, 13)}),
      LiteralLengthMeanings);
  ExpectEverySymbolDecodes<DistanceTable>("two of one bit", {1, 1}, DistanceMeanings);
}

TEST(SymbolTable, RefusesCodesThatAreNotCompleteOrDoNotFit) {
  struct Case {
    const char* What;
    std::vector<std::uint8_t> Lengths;
  } const cases[] = {
      {"one of one bit", {0, 1}},        {"none", {0, 0, 0}},    {"nothing at all", {}},
      {"over-subscribed", {1, 1, 1}},    {"incomplete", {1, 2}}, {"a length of 16", {1, 16}},
      {"289 symbols", Repeated(289, 9)},
  };
  for (const auto& c : cases) {
    LiteralLengthTable table;
    EXPECT_FALSE(table.Build(c.Lengths, LiteralLengthMeanings)) << c.What;
  }
  // A staircase needs a subtable of 32 entries behind 1024: one entry fewer
  // does not hold it.
  std::vector<SymbolEntry> entries(1024 + 32);
  EXPECT_TRUE(BuildSymbolTable(entries, 10, Staircase(), LiteralLengthMeanings));
  EXPECT_FALSE(BuildSymbolTable(entries, 10, Repeated(2, 1), std::span(LiteralLengthMeanings).first(1)))
      << "fewer meanings than symbols";
  entries.pop_back();
  EXPECT_FALSE(BuildSymbolTable(entries, 10, Staircase(), LiteralLengthMeanings));
  entries.resize(512);
  EXPECT_FALSE(BuildSymbolTable(entries, 10, Repeated(2, 1), LiteralLengthMeanings)) << "no room for the first level";
}

// The values of the matches from symbol first up to end, one run after the
// other from start; gives the value after the last.
unsigned ExpectRunsFrom(std::span<const SymbolEntry> meanings, unsigned first, unsigned end, unsigned start) {
  for (unsigned symbol = first; symbol < end; ++symbol) {
    EXPECT_EQ(meanings[symbol].Kind(), SymbolKind::Match) << symbol;
    EXPECT_EQ(meanings[symbol].Base(), start) << symbol;
    start += 1u << meanings[symbol].ExtraBits();
  }
  return start;
}

TEST(DeflateSymbols, MeaningsCoverEveryLengthAndDistanceOnce) {
  for (unsigned symbol = 0; symbol < 256; ++symbol)
    EXPECT_EQ(LiteralLengthMeanings[symbol].Kind(), SymbolKind::Literal) << symbol;
  EXPECT_EQ(LiteralLengthMeanings[256].Kind(), SymbolKind::EndOfBlock);
  // Lengths 3 to 258 follow each other from symbol 257 to 284; 285 is 258
  // alone, which 284 reaches with all its extra bits set.
  EXPECT_EQ(ExpectRunsFrom(LiteralLengthMeanings, 257, 285, 3), 259u);
  EXPECT_EQ(LiteralLengthMeanings[285], SymbolEntry::Meaning(SymbolKind::Match, 258));
  EXPECT_EQ(ExpectRunsFrom(DistanceMeanings, 0, 30, 1), 32769u);
  for (const SymbolEntry refused :
       {LiteralLengthMeanings[286], LiteralLengthMeanings[287], DistanceMeanings[30], DistanceMeanings[31]})
    EXPECT_EQ(refused.Kind(), SymbolKind::Refused);
}

TEST(DeflateSymbols, AMatchValueIsItsBasePlusTheExtraBitsAfterItsCode) {
  // Length symbol 284 (base 227, five extra bits) in a code of 3 bits, then
  // extra bits 10110: length 227 + 22.
  const SymbolEntry length = LiteralLengthMeanings[284].Coded(3);
  EXPECT_EQ(length.Bits(), 3u + 5u);
  EXPECT_EQ(length.ValueIn(0b10110'101), 249u);
  // Distance symbol 29 (base 24577, 13 extra bits) in a code of 5 bits, all
  // extra bits set: 32768.
  const SymbolEntry distance = DistanceMeanings[29].Coded(5);
  EXPECT_EQ(distance.ValueIn(std::uint64_t{0x1FFF} << 5 | 0b10101), 32768u);
}

} // namespace
