/*
 * Builds zlib streams whose deflate bits are chosen symbol by symbol: valid, faulty, or taken by
 * only one inflater. DeflateBitWriter gathers the bits, while CanonicalCodes, CodedLength and
 * CodedDistance turn lengths and distances into codes. Lists of NamedBlock pair a block's writer
 * with its name; ForEachStream runs them between openers and followers over one shared bit writer
 * and content string, and ZlibWrapped adds the header and check value. A writer must append to
 * content just what its bits yield up to any fault, since later blocks compute distances from its
 * size and the check value covers it.
 */
#include "writers/CraftedStreams.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <zlib.h>

namespace testing_support {

// Between calls pending_ holds fewer than 8 bits, and pendingCount_ says where the next one goes.
// A block can therefore start in the middle of a byte, straight after the one before it.
DeflateBitWriter& DeflateBitWriter::Bits(std::uint32_t value, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    pending_ |= ((value >> i) & 1u) << pendingCount_;
    if (++pendingCount_ == 8) {
      bytes_ += static_cast<char>(pending_);
      pending_ = 0;
      pendingCount_ = 0;
    }
  }
  return *this;
}

// Deflate packs prefix codes in the opposite bit order to its other fields, so the bits go out one
// at a time from the top. A length of 0 writes nothing.
DeflateBitWriter& DeflateBitWriter::Code(std::uint32_t code, unsigned length) {
  for (unsigned i = length; i > 0; --i)
    Bits(code >> (i - 1), 1);
  return *this;
}

DeflateBitWriter& DeflateBitWriter::FixedSymbol(unsigned symbol) {
  // The four ranges are the format's fixed code: 'a' (97) becomes 0x91 in 8 bits, 256 becomes 0 in
  // 7 and 285 becomes 0xC5 in 8.
  if (symbol < 144) return Code(0x30 + symbol, 8);
  if (symbol < 256) return Code(0x190 + symbol - 144, 9);
  if (symbol < 280) return Code(symbol - 256, 7);
  return Code(0xC0 + symbol - 280, 8);
}

DeflateBitWriter& DeflateBitWriter::FixedMatch(unsigned length, unsigned distance) {
  const CodedValue coded = CodedLength(length), distanceCode = CodedDistance(distance);
  FixedSymbol(coded.Symbol).Bits(coded.Extra, coded.ExtraBits);
  // A fixed distance code is the plain symbol number in 5 bits. FixedMatch(3, 3) sends 257 and
  // then distance symbol 2, both without extra bits.
  return Code(distanceCode.Symbol, 5).Bits(distanceCode.Extra, distanceCode.ExtraBits);
}

DeflateBitWriter& DeflateBitWriter::BlockHeader(bool last, unsigned type) { return Bits(last ? 1 : 0, 1).Bits(type, 2); }

DeflateBitWriter& DeflateBitWriter::DynamicHeader(bool last, const std::vector<std::uint8_t>& literalLengths,
                                                  const std::vector<std::uint8_t>& distanceLengths) {
  BlockHeader(last, 2);
  // The count fields hold the count less its minimum: 257 lengths are sent as 0 and 288 as 31, the
  // most that 5 bits hold. Fewer than 257 would wrap around.
  Bits(static_cast<std::uint32_t>(literalLengths.size() - 257), 5);
  Bits(static_cast<std::uint32_t>(distanceLengths.size() - 1), 5);
  Bits(19 - 4, 4);
  // Lengths 0 to 14 take 4 bits each, the two zero runs 5: a complete code.
  std::vector<std::uint8_t> lengthCodeLengths(19, 4);
  // Fifteen codes of 4 bits and two of 5 fill the code space: 15/16 + 2/32 = 1. A length of 15 has
  // no code here, so it must not be passed in.
  lengthCodeLengths[15] = lengthCodeLengths[16] = 0;
  lengthCodeLengths[17] = lengthCodeLengths[18] = 5;
  // The format sends the 19 lengths in this order, so they are looked up by symbol, not sent as
  // they lie in the vector.
  static constexpr std::array<unsigned, 19> Order = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  for (const unsigned symbol : Order)
    Bits(lengthCodeLengths[symbol], 3);
  const auto lengthCodes = CanonicalCodes(lengthCodeLengths);
  // The two lists run on as one sequence, as the format has it, with each length sent singly and
  // no repeat symbols.
  for (const auto* lengths : {&literalLengths, &distanceLengths}) {
    for (const std::uint8_t length : *lengths)
      Code(lengthCodes[length], lengthCodeLengths[length]);
  }
  return *this;
}

DeflateBitWriter& DeflateBitWriter::DynamicHeaderOfRuns(bool last, unsigned literalCount, unsigned distanceCount,
                                                        const std::vector<std::pair<unsigned, unsigned>>& runs) {
  // The counts are written as given and not compared with runs, which lets a caller send more
  // lengths than it declares.
  BlockHeader(last, 2).Bits(literalCount - 257, 5).Bits(distanceCount - 1, 5).Bits(19 - 4, 4);
  // Thirteen codes of 4 bits and six of 5: a complete code of all 19.
  std::vector<std::uint8_t> lengthCodeLengths(19, 4);
  for (unsigned symbol = 13; symbol < 19; ++symbol)
    lengthCodeLengths[symbol] = 5;
  static constexpr std::array<unsigned, 19> Order = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  for (const unsigned symbol : Order)
    Bits(lengthCodeLengths[symbol], 3);
  const auto lengthCodes = CanonicalCodes(lengthCodeLengths);
  for (const auto& [symbol, extra] : runs) {
    Code(lengthCodes[symbol], lengthCodeLengths[symbol]);
    // Repeat symbols carry extra bits: 2 for 16, 3 for 17 and 7 for 18. Symbols below 16 have
    // none, and their second value is ignored.
    if (symbol >= 16) Bits(extra, symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
  }
  return *this;
}

DeflateBitWriter& DeflateBitWriter::StoredBlock(bool last, const std::string& content, std::uint16_t complementFlip) {
  BlockHeader(last, 0);
  // Stored lengths start on a byte boundary, so the rest of the current byte is zeroed. This and
  // the 32 bits below leave nothing pending, which is what lets content go straight into bytes_.
  if (pendingCount_ != 0) Bits(0, 8 - pendingCount_);
  const auto length = static_cast<std::uint32_t>(content.size());
  // For "stored!" the two fields are 0x0007 and 0xFFF8; a flip of 1 makes the second 0xFFF9.
  Bits(length, 16).Bits((~length ^ complementFlip) & 0xFFFF, 16);
  bytes_ += content;
  return *this;
}

// The padding goes into a copy, so more bits can still be added afterwards.
std::string DeflateBitWriter::Bytes() const { return pendingCount_ == 0 ? bytes_ : bytes_ + static_cast<char>(pending_); }

// Codes of one length are consecutive in symbol order, and each length starts where the shorter
// one ended, doubled. With 'a' of 1 bit and 256 and 257 of 2, next[2] = (0 + 1) << 1 = 2, so the
// codes are 0, 2 and 3. Lengths must be below 16. Whether they make a complete code is not
// checked, as some faulty blocks pass sets that do not.
std::vector<std::uint32_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths) {
  std::array<std::uint32_t, 16> counts{}, next{};
  for (const std::uint8_t length : lengths)
    ++counts[length];
  // Symbols without a code must not push up the first code of each length.
  counts[0] = 0;
  for (unsigned length = 1; length < 16; ++length)
    next[length] = (next[length - 1] + counts[length - 1]) << 1;
  std::vector<std::uint32_t> codes(lengths.size());
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    if (lengths[symbol] != 0) codes[symbol] = next[lengths[symbol]]++;
  }
  return codes;
}

std::vector<std::pair<unsigned, unsigned>> CodeLengthRuns(const std::vector<std::uint8_t>& lengths) {
  std::vector<std::pair<unsigned, unsigned>> runs;
  for (std::size_t i = 0; i < lengths.size();) {
    std::size_t zeros = 0;
    // Symbol 18 reaches 138 zeros at most, so a longer run is split: 140 zeros give {18, 127} and
    // then two single zeros.
    while (i + zeros < lengths.size() && lengths[i + zeros] == 0 && zeros < 138)
      ++zeros;
    if (zeros >= 11) {
      runs.emplace_back(18, static_cast<unsigned>(zeros - 11));
    } else if (zeros >= 3) {
      runs.emplace_back(17, static_cast<unsigned>(zeros - 3));
    } else {
      // A nonzero length arrives here with zeros at 0. One or two zeros, too few for a repeat,
      // also go singly, so i moves on by 1.
      runs.emplace_back(lengths[i], 0);
      zeros = 1;
    }
    i += zeros;
  }
  return runs;
}

CodedValue CodedLength(unsigned length) {
  if (length == 258) return {285, 0, 0}; // 284 with all extra bits set says 258 too; deflate writes 285
  // Eight symbols without extra bits, then four to each number from 1 to 5.
  for (unsigned symbol = 257, base = 3; symbol < 285; ++symbol) {
    // Symbol 265 is the first with an extra bit, (265 - 261) / 4 = 1, and covers 11 and 12. Length
    // 13 thus falls to symbol 266 with extra value 0.
    const unsigned extraBits = symbol < 265 ? 0 : (symbol - 261) / 4;
    if (length < base + (1u << extraBits)) return {symbol, extraBits, length - base};
    base += 1u << extraBits;
  }
  // Reached for lengths above 258.
  throw std::out_of_range("length");
}

CodedValue CodedDistance(unsigned distance) {
  // Four symbols without extra bits, then two to each number from 1 to 13.
  for (unsigned symbol = 0, base = 1; symbol < 30; ++symbol) {
    // Symbols 0 to 3 stand for distances 1 to 4, and symbol 4 has one extra bit for 5 and 6. The
    // last, 29, has 13 bits from 24577 on, so 32768 is its extra value 8191.
    const unsigned extraBits = symbol < 4 ? 0 : symbol / 2 - 1;
    if (distance < base + (1u << extraBits)) return {symbol, extraBits, distance - base};
    base += 1u << extraBits;
  }
  throw std::out_of_range("distance");
}

std::string ZlibWrapped(const std::string& deflate, const std::string& content, std::uint8_t method) {
  std::uint8_t flags = 0;
  // The two header bytes, read as a big-endian number, must divide by 31. For 0x78 that is 30720 +
  // 1, so flags is 1. It stays below 31 and so never sets the preset dictionary bit, 0x20.
  while ((method * 256u + flags) % 31 != 0)
    ++flags;
  std::string stream{static_cast<char>(method), static_cast<char>(flags)};
  stream += deflate;
  const auto check =
      static_cast<std::uint32_t>(adler32(1, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
  // The check value goes out with its highest byte first, unlike deflate's own fields.
  for (int shift = 24; shift >= 0; shift -= 8)
    stream += static_cast<char>(check >> shift);
  return stream;
}

namespace {

// A block written to bits; it appends what it yields to content (a faulty
// block, what zlib yields before the fault), and is the last block if last.
using BlockWriter = std::function<void(DeflateBitWriter& bits, std::string& content, bool last)>;

// Write runs once for each stream the block appears in, and gets content with the bytes of the
// earlier blocks already in it.
struct NamedBlock {
  const char* What;
  BlockWriter Write;
  // The stream ends inside the block, after dropping this many bytes of its
  // bits: no block follows it, and no check value.
  bool CutShort = false;
  std::size_t DroppedBytes = 0;
};

// Lengths with the given symbols coded, the rest left out.
std::vector<std::uint8_t> Lengths(std::size_t count, std::initializer_list<std::pair<unsigned, std::uint8_t>> coded) {
  std::vector<std::uint8_t> lengths(count, 0);
  for (const auto& [symbol, length] : coded)
    lengths[symbol] = length;
  return lengths;
}

// A literal/length code of 'a', the end of the block and length 3 (symbol 257).
std::vector<std::uint8_t> MatchLiterals(std::size_t count) { return Lengths(count, {{'a', 1}, {256, 2}, {257, 2}}); }

// The bytes of a match: length bytes copied from distance back, one by one.
void AppendCopy(std::string& content, unsigned length, std::size_t distance) {
  // Reading one byte at a time lets the copy overlap itself: a match longer than its distance
  // repeats bytes it has just added.
  for (unsigned i = 0; i < length; ++i)
    content += content[content.size() - distance];
}

// A dynamic block: 'a', a match of length 3 (symbol 257) at distance 1, then
// its end, in codes of the given lengths ('a', 256 and 257 must be coded);
// distanceBits is how the distance is sent. Yields "aaaa".
void DynamicMatchBlock(DeflateBitWriter& bits, std::string& content, bool last, const std::vector<std::uint8_t>& literals,
                       const std::vector<std::uint8_t>& distances, std::function<void(DeflateBitWriter&)> distanceBits) {
  bits.DynamicHeader(last, literals, distances);
  const auto codes = CanonicalCodes(literals);
  bits.Code(codes['a'], literals['a']).Code(codes[257], literals[257]);
  // The distance is left to the caller, so that it can send a bit that the declared distance code
  // does not assign.
  distanceBits(bits);
  bits.Code(codes[256], literals[256]);
  content += "aaaa";
}

// Fixed-code symbols that bring content up to total bytes ('f', then runs of
// it); content must hold fewer.
void FixedFill(DeflateBitWriter& bits, std::string& content, std::size_t total) {
  bits.FixedSymbol('f');
  content += 'f';
  while (content.size() < total) {
    const std::size_t left = total - content.size();
    // A match is at least 3 long, so one or two remaining bytes go as literals. From empty
    // content, 32768 is reached by 1 + 127 * 258 = 32767 bytes and one more 'f'.
    if (left < 3) {
      bits.FixedSymbol('f');
      content += 'f';
      continue;
    }
    const auto length = static_cast<unsigned>(std::min<std::size_t>(left, 258));
    bits.FixedMatch(length, 1);
    AppendCopy(content, length, 1);
  }
}

// Blocks that end well: one of each type, which also open and close the
// streams of the other blocks.
std::vector<NamedBlock> Openers() {
  return {
      {"a fixed block",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         bits.BlockHeader(last, 1).FixedSymbol('x').FixedSymbol('y').FixedSymbol('z').FixedMatch(3, 3).FixedSymbol(256);
         content += "xyzxyz";
       }},
      {"a dynamic block",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         // Three codes of 2 bits and two of 3 make a complete code: 3/4 + 2/8 = 1.
         const auto literals = Lengths(259, {{'x', 2}, {'y', 2}, {'z', 2}, {256, 3}, {258, 3}});
         const std::vector<std::uint8_t> distances = {1, 1};
         bits.DynamicHeader(last, literals, distances);
         const auto codes = CanonicalCodes(literals);
         for (const unsigned symbol : {unsigned{'x'}, unsigned{'y'}, unsigned{'z'}, 258u}) // 258: length 4
           bits.Code(codes[symbol], literals[symbol]);
         // Copying four bytes from 2 back after "xyz" adds "yzyz".
         bits.Code(1, 1).Code(codes[256], literals[256]); // distance 2
         content += "xyzyzyz";
       }},
      {"a stored block",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         bits.StoredBlock(last, "stored!");
         content += "stored!";
       }},
  };
}

// Blocks that libdeflate takes and zlib refuses.
std::vector<NamedBlock> LaxBlocks() {
  const auto fixedLengthSymbol = [](unsigned symbol) {
    return [symbol](DeflateBitWriter& bits, std::string& content, bool last) {
      // Code(0, 5) is distance 1. The length symbol is sent without extra bits, as 285 would be.
      bits.BlockHeader(last, 1).FixedSymbol('a').FixedSymbol(symbol).Code(0, 5).FixedSymbol(256);
      content += std::string(1 + 258, 'a'); // libdeflate: length 258, as symbol 285
    };
  };
  const auto fixedDistanceSymbol = [](unsigned symbol) {
    return [symbol](DeflateBitWriter& bits, std::string& content, bool last) {
      bits.BlockHeader(last, 1).FixedSymbol('a');
      for (int i = 0; i < 96; ++i) // 24769 bytes, so that distance 24577 lies inside
        bits.FixedSymbol(285).Code(0, 5);
      // Symbol 257 is length 3, and 13 zero bits leave the distance at 24577. The source lies
      // within this block's own 'a's, so the yield is the same whatever blocks came before.
      bits.FixedSymbol(257).Code(symbol, 5).Bits(0, 13).FixedSymbol(256);
      content += std::string(1 + 96 * 258 + 3, 'a'); // libdeflate: distance 24577 + extra, as symbol 29
    };
  };
  // Sends a bare bit, not one looked up in the distance code, because some of these blocks assign
  // no code to it.
  const auto byCode = [](unsigned distanceBit) { return [distanceBit](DeflateBitWriter& bits) { bits.Bits(distanceBit, 1); }; };
  const auto match = [](std::vector<std::uint8_t> literals, std::vector<std::uint8_t> distances,
                        std::function<void(DeflateBitWriter&)> distanceBits) {
    // The lists are captured by value, since the block is written after this call has returned.
    return [=](DeflateBitWriter& bits, std::string& content, bool last) {
      DynamicMatchBlock(bits, content, last, literals, distances, distanceBits);
    };
  };
  return {
      {"a fixed block's symbol 286", fixedLengthSymbol(286)},
      {"a fixed block's symbol 287", fixedLengthSymbol(287)},
      {"a fixed block's distance 30", fixedDistanceSymbol(30)},
      {"a fixed block's distance 31", fixedDistanceSymbol(31)},
      {"a dynamic block of 287 literal/length codes", match(MatchLiterals(287), {1, 1}, byCode(0))},
      {"a dynamic block of 288 literal/length codes", match(MatchLiterals(288), {1, 1}, byCode(0))},
      {"a dynamic block's symbol 287",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         // 288 lengths are declared because the list must reach symbol 287. The codes come out as
         // 0 for 'a', 2 for 256 and 3 for 287.
         const auto literals = Lengths(288, {{'a', 1}, {256, 2}, {287, 2}});
         bits.DynamicHeader(last, literals, {1, 1});
         const auto codes = CanonicalCodes(literals);
         bits.Code(codes['a'], 1).Code(codes[287], 2).Code(0, 1).Code(codes[256], 2);
         content += std::string(1 + 258, 'a');
       }},
      {"a dynamic block of 31 distance codes", match(MatchLiterals(257 + 1), Lengths(31, {{0, 1}, {1, 1}}), byCode(0))},
      {"a dynamic block of 32 distance codes", match(MatchLiterals(257 + 1), Lengths(32, {{0, 1}, {1, 1}}), byCode(0))},
      {"a code of one distance, sent as bit 1", match(MatchLiterals(258), {1}, byCode(1))},
      {"a match in a block without distance codes, bit 0", match(MatchLiterals(258), {0}, byCode(0))},
      {"a match in a block without distance codes, bit 1", match(MatchLiterals(258), {0}, byCode(1))},
      {"a code of only the end of block, sent as bit 1",
       [](DeflateBitWriter& bits, std::string&, bool last) {
         // The one code assigned is the bit 0, so the bit 1 stands for no declared symbol. The
         // block yields nothing.
         bits.DynamicHeader(last, Lengths(257, {{256, 1}}), {0}).Bits(1, 1);
       }},
  };
}

// Blocks that end well, at the edges of what zlib takes.
std::vector<NamedBlock> GoodBlocks() {
  auto blocks = Openers();
  blocks.push_back({"a fixed block with a far match", [](DeflateBitWriter& bits, std::string& content, bool last) {
                      bits.BlockHeader(last, 1).FixedSymbol('a');
                      // With this many bytes a distance of 32768 still lands inside this block, so
                      // only 'a' is copied.
                      for (int i = 0; i < 128; ++i) // 33025 bytes
                        bits.FixedSymbol(285).Code(0, 5);
                      // Extra value 30 on symbol 284 is length 227 + 30 = 257, and 8191 on
                      // distance symbol 29 is 24577 + 8191 = 32768.
                      bits.FixedSymbol(284).Bits(30, 5).Code(29, 5).Bits(8191, 13).FixedSymbol(256); // 257 at 32768
                      content += std::string(1 + 128 * 258 + 257, 'a');
                    }});
  blocks.push_back({"a match back to the stream's first byte", [](DeflateBitWriter& bits, std::string& content, bool last) {
                      bits.BlockHeader(last, 1).FixedSymbol('a');
                      content += 'a';
                      // Taken after 'a' is added and counting the blocks before, so it reaches the
                      // very first byte. When the block is alone the distance is 1.
                      const std::size_t distance = content.size();
                      bits.FixedMatch(3, static_cast<unsigned>(distance)).FixedSymbol(256);
                      AppendCopy(content, 3, distance);
                    }});
  blocks.push_back({"a match 32768 back after 32768 bytes", [](DeflateBitWriter& bits, std::string& content, bool last) {
                      bits.BlockHeader(last, 1);
                      // Bytes of earlier blocks count towards the total, so the match below starts
                      // at the stream's first byte, at the largest distance there is.
                      FixedFill(bits, content, 32768);
                      bits.FixedMatch(258, 32768).FixedSymbol(256);
                      AppendCopy(content, 258, 32768);
                    }});
  blocks.push_back({"a code length repeat from the literal/length into the distance code",
                    [](DeflateBitWriter& bits, std::string& content, bool last) {
                      // 'a' 1 bit, 255 and 256 2 bits; four distances of 2 bits,
                      // the first three repeating 256's length.
                      bits.DynamicHeaderOfRuns(
                          last, 257, 4,
                          {{18, 97 - 11}, {1, 0}, {18, 127}, {18, 157 - 138 - 11}, {2, 0}, {2, 0}, {16, 0}, {2, 0}});
                      // The runs above give 97 zeros, 'a', 138 + 19 zeros, then 255 and 256: 257
                      // lengths in all. The repeat then fills distances 0 to 2, and the last
                      // length is distance 3.
                      bits.Code(0, 1).Code(0, 1).Code(2, 2).Code(3, 2); // 'a', 'a', 255, the end
                      content += "aa\xFF";
                    }});
  return blocks;
}

// Blocks with a fault that zlib refuses; each yields what zlib gives before it.
std::vector<NamedBlock> FaultyBlocks() {
  return {
      {"a fixed block's match one byte before the stream's start",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         bits.BlockHeader(last, 1).FixedSymbol('a');
         content += 'a';
         // content already holds this block's 'a', so the distance is one more than all the bytes
         // so far: 2 when the block is alone.
         bits.FixedMatch(3, static_cast<unsigned>(content.size() + 1)).FixedSymbol(256);
       }},
      {"a dynamic block's match one byte before the stream's start",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         content += 'a';
         const CodedValue distance = CodedDistance(static_cast<unsigned>(content.size() + 1));
         std::vector<std::uint8_t> distances(std::max(distance.Symbol, 1u) + 1, 0);
         // A second symbol of 1 bit completes the distance code. After two stored blocks content
         // is 15 bytes, so distance 16 is symbol 7 with extra value 3, and distances has 8 entries
         // with symbols 0 and 7 coded.
         distances[distance.Symbol] = distances[distance.Symbol == 0 ? 1 : 0] = 1;
         const auto literals = MatchLiterals(258);
         const auto codes = CanonicalCodes(literals), distanceCodes = CanonicalCodes(distances);
         bits.DynamicHeader(last, literals, distances).Code(codes['a'], 1).Code(codes[257], 2);
         bits.Code(distanceCodes[distance.Symbol], 1).Bits(distance.Extra, distance.ExtraBits).Code(codes[256], 2);
       }},
      {"a match 32768 back after 32767 bytes",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         bits.BlockHeader(last, 1);
         FixedFill(bits, content, 32767);
         // The distance itself is within the format's limit; only the bytes so far are one too
         // few.
         bits.FixedMatch(3, 32768).FixedSymbol(256);
       }},
      {"stored lengths that disagree",
       [](DeflateBitWriter& bits, std::string&, bool last) { bits.StoredBlock(last, "stored?", 1); }},
      {"a block of the reserved type",
       [](DeflateBitWriter& bits, std::string&, bool last) { bits.BlockHeader(last, 3).Bits(0x5A5A, 16); }},
      {"an incomplete literal/length code",
       [](DeflateBitWriter& bits, std::string&, bool last) {
         // 1/2 + 1/4 leaves a quarter of the code space unassigned.
         bits.DynamicHeader(last, Lengths(257, {{'a', 1}, {256, 2}}), {1, 1}).Code(0, 1).Code(2, 2);
       }},
      {"an over-subscribed distance code",
       [](DeflateBitWriter& bits, std::string&, bool last) {
         // Three codes of 1 bit claim 3/2 of the code space.
         bits.DynamicHeader(last, MatchLiterals(258), {1, 1, 1}).Code(0, 1).Code(3, 2).Code(0, 1).Code(2, 2);
       }},
      {"a code length repeat with nothing before it",
       [](DeflateBitWriter& bits, std::string&, bool last) {
         // The first three lengths as a repeat, the rest as they are.
         const auto literals = MatchLiterals(258);
         auto runs = CodeLengthRuns({literals.begin() + 3, literals.end()});
         // Symbol 16 repeats the length before it, and here it comes first. It stands for three
         // lengths, so 3 + 255 and the two distances still make the declared 260.
         runs.insert(runs.begin(), {16, 0});
         runs.emplace_back(1, 0);
         runs.emplace_back(1, 0);
         bits.DynamicHeaderOfRuns(last, 258, 2, runs).Code(0, 1).Code(2, 2);
       }},
      {"a code length repeat beyond the last length",
       [](DeflateBitWriter& bits, std::string&, bool last) {
         // 'a' and 256 of 1 bit, then three zeros where two distances are left.
         bits.DynamicHeaderOfRuns(last, 257, 2, {{18, 97 - 11}, {1, 0}, {18, 127}, {18, 158 - 138 - 11}, {1, 0}, {17, 0}});
         // The runs above give 97 + 1 + 138 + 20 + 1 = 257 lengths before the three zeros, so the
         // fault lies in the repeat alone.
         bits.Code(0, 1).Code(1, 1);
       }},
      {"no end-of-block code",
       [](DeflateBitWriter& bits, std::string&, bool last) {
         // 'a' and 257 complete the code between them, so the missing code for 256 is the fault
         // and not an incomplete code.
         bits.DynamicHeader(last, Lengths(258, {{'a', 1}, {257, 1}}), {1, 1}).Code(0, 1).Code(0, 1).Code(0, 1);
       }},
      {"a fixed block cut short",
       [](DeflateBitWriter& bits, std::string& content, bool) {
         // Not the last: zero bits after the end may read as its end.
         bits.BlockHeader(false, 1).FixedSymbol('c').FixedSymbol('u').FixedSymbol('t');
         // Seven zero bits are symbol 256 in the fixed code, and the padding of the last byte can
         // be that long.
         content += "cut";
       },
       true},
      {"a stored block cut short",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         // The length field says 7 bytes; dropping 4 takes away "-off" and leaves "cut".
         bits.StoredBlock(last, "cut-off");
         content += "cut";
       },
       true, 4},
  };
}

// Each block alone, after blocks of each type, and with followers before a
// last block of each type (but a block cut short): make takes the stream's
// name, its bits, its content and what the block's writer left in it.
void ForEachStream(const std::vector<NamedBlock>& blocks,
                   const std::function<void(std::string what, const std::string& deflate, const std::string& content,
                                            const std::string& atBlockEnd)>& make) {
  const auto openers = Openers();
  // The pointers refer to openers, which must stay unchanged while the loops run. There are six
  // openings: none, each opener alone, two stored blocks, and all three types in turn.
  std::vector<std::vector<const NamedBlock*>> openings = {{}};
  for (const auto& opener : openers)
    openings.push_back({&opener});
  openings.push_back({&openers[2], &openers[2]});
  openings.push_back({&openers[0], &openers[1], &openers[2]});
  std::vector<const NamedBlock*> followers = {nullptr};
  for (const auto& opener : openers)
    followers.push_back(&opener);
  for (const auto& opening : openings) {
    for (const auto& block : blocks) {
      for (const NamedBlock* follower : followers) {
        // Nothing can follow a block whose end is missing, so a cut block gives 6 streams and any
        // other block 6 * 4 = 24.
        if (follower && block.CutShort) continue;
        DeflateBitWriter bits;
        std::string what = block.What, content;
        for (const NamedBlock* opener : opening) {
          opener->Write(bits, content, false);
          what += std::string(", after ") + opener->What;
        }
        block.Write(bits, content, follower == nullptr);
        // Copied before the follower adds its bytes: for a faulty block, this is all that comes
        // out.
        const std::string atBlockEnd = content;
        if (follower) {
          follower->Write(bits, content, true);
          what += std::string(", before ") + follower->What;
        }
        std::string deflate = bits.Bytes();
        // A cut block is last in its stream, so the bytes dropped here are its own.
        deflate.resize(deflate.size() - block.DroppedBytes);
        make(std::move(what), deflate, content, atBlockEnd);
      }
    }
  }
}

std::vector<CraftedStream> Crafted(const std::vector<NamedBlock>& blocks) {
  std::vector<CraftedStream> streams;
  // The content at the block's end is ignored, as these streams are meant to inflate whole.
  ForEachStream(blocks, [&streams](std::string what, const std::string& deflate, const std::string& content, const std::string&) {
    streams.push_back({std::move(what), ZlibWrapped(deflate, content), content});
  });
  return streams;
}

} // namespace

std::vector<CraftedStream> StreamsOnlyLibdeflateTakes() { return Crafted(LaxBlocks()); }

std::vector<CraftedStream> StreamsOfEveryBlockType() { return Crafted(GoodBlocks()); }

std::vector<DamagedStream> StreamsWithAFaultyBlock() {
  std::vector<DamagedStream> streams;
  const auto blocks = FaultyBlocks();
  for (const auto& block : blocks) {
    // One block is passed at a time, so that the lambda can read CutShort of the block it is
    // called for.
    ForEachStream({block}, [&streams, &block](std::string what, const std::string& deflate, const std::string& content,
                                              const std::string& atBlockEnd) {
      std::string stream = ZlibWrapped(deflate, content);
      // Keeps the two header bytes and the deflate bytes, and drops the four bytes of the Adler-32
      // value.
      if (block.CutShort) stream.resize(2 + deflate.size()); // no check value
      streams.push_back({std::move(what), std::move(stream), atBlockEnd});
    });
  }
  return streams;
}

} // namespace testing_support
