/*
 * Checks PrefixCode from two sides: which lists of code lengths it takes, and whether a code it
 * has built reads back what DeflateBitWriter wrote. A list passes Complete when its codes fill the
 * code space exactly, and Build takes fewer lists than Complete does. Decoding draws symbols from
 * a DeflateBits reader, which notes when it has gone past its bytes.
 */
#include <gtest/gtest.h>
#include <vector>

#include "inflation/PrefixCode.h"
#include "writers/CraftedStreams.h"

namespace {

std::vector<std::uint8_t> Repeated(std::size_t count, std::uint8_t length) { return std::vector<std::uint8_t>(count, length); }

// The lengths run in symbol order, 288 in all, and fill the code space exactly: 144/256 + 112/512
// + 24/128 + 8/256 = 1.
std::vector<std::uint8_t> FixedLiteralLengths() {
  std::vector<std::uint8_t> lengths = Repeated(144, 8);
  for (const auto& [count, length] : {std::pair{112, 9}, {24, 7}, {8, 8}})
    lengths.insert(lengths.end(), static_cast<std::size_t>(count), static_cast<std::uint8_t>(length));
  return lengths;
}

TEST(PrefixCode, OnlyCompleteCodesAreTaken) {
  struct Case {
    const char* What;
    std::vector<std::uint8_t> Lengths;
    bool Complete;
    bool Built; // for decoding: no code longer than 9 bits
  } const cases[] = {
      {"two of one bit", {1, 1}, true, true},
      {"one of one bit", {1}, false, false},
      {"one of one bit among unused", {0, 1, 0}, false, false},
      {"none", {0, 0, 0}, false, false},
      {"nothing at all", {}, false, false},
      {"over-subscribed", {1, 1, 1}, false, false},
      {"incomplete", {1, 2}, false, false},
      {"four of two bits", {2, 2, 2, 2}, true, true},
      {"the fixed literal/length code", FixedLiteralLengths(), true, true},
      {"30 of five bits", Repeated(30, 5), false, false},
      {"32 of five bits", Repeated(32, 5), true, true},
      {"two codes of 15 bits",
       [] {
         // Lengths 1 to 15 leave 1/32768 of the code space free, and the second 15 fills it.
         std::vector<std::uint8_t> lengths;
         for (std::uint8_t length = 1; length <= 15; ++length)
           lengths.push_back(length);
         lengths.push_back(15);
         return lengths;
       }(),
       true, false},
      {"a length of 16", {1, 16}, false, false},
      {"289 symbols", Repeated(289, 9), false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrefixCode::Complete(c.Lengths), c.Complete) << c.What;
    PrefixCode code;
    EXPECT_EQ(code.Build(c.Lengths), c.Built) << c.What;
  }
}

TEST(PrefixCode, DecodesTheFixedCodeAndNotesTheEnd) {
  PrefixCode code;
  ASSERT_TRUE(code.Build(FixedLiteralLengths()));
  // The first and last symbol of each run of equal lengths, then a letter: 72 bits in total.
  const std::vector<unsigned> symbols = {0, 143, 144, 255, 256, 279, 280, 287, 'a'};
  testing_support::DeflateBitWriter writer;
  for (const unsigned symbol : symbols)
    writer.FixedSymbol(symbol);
  const std::string bytes = writer.Bytes();
  DeflateBits bits({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  for (const unsigned symbol : symbols) {
    EXPECT_EQ(code.Decode(bits), symbol);
    EXPECT_FALSE(bits.Overrun()) << symbol;
  }
  bits.Skip(8); // beyond the padding of the last byte
  EXPECT_TRUE(bits.Overrun());
}

} // namespace
