#include "writers/CraftedStreams.h"

#include <algorithm>
#include <array>
#include <functional>
#include <zlib.h>

namespace testing_support {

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

DeflateBitWriter& DeflateBitWriter::Code(std::uint32_t code, unsigned length) {
  for (unsigned i = length; i > 0; --i)
    Bits(code >> (i - 1), 1);
  return *this;
}

DeflateBitWriter& DeflateBitWriter::FixedSymbol(unsigned symbol) {
  if (symbol < 144) return Code(0x30 + symbol, 8);
  if (symbol < 256) return Code(0x190 + symbol - 144, 9);
  if (symbol < 280) return Code(symbol - 256, 7);
  return Code(0xC0 + symbol - 280, 8);
}

DeflateBitWriter& DeflateBitWriter::BlockHeader(bool last, unsigned type) { return Bits(last ? 1 : 0, 1).Bits(type, 2); }

DeflateBitWriter& DeflateBitWriter::DynamicHeader(bool last, const std::vector<std::uint8_t>& literalLengths,
                                                  const std::vector<std::uint8_t>& distanceLengths) {
  BlockHeader(last, 2);
  Bits(static_cast<std::uint32_t>(literalLengths.size() - 257), 5);
  Bits(static_cast<std::uint32_t>(distanceLengths.size() - 1), 5);
  Bits(19 - 4, 4);
  // Lengths 0 to 14 take 4 bits each, the two zero runs 5: a complete code.
  std::vector<std::uint8_t> lengthCodeLengths(19, 4);
  lengthCodeLengths[15] = lengthCodeLengths[16] = 0;
  lengthCodeLengths[17] = lengthCodeLengths[18] = 5;
  static constexpr std::array<unsigned, 19> Order = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  for (const unsigned symbol : Order)
    Bits(lengthCodeLengths[symbol], 3);
  const auto lengthCodes = CanonicalCodes(lengthCodeLengths);
  for (const auto* lengths : {&literalLengths, &distanceLengths}) {
    for (const std::uint8_t length : *lengths)
      Code(lengthCodes[length], lengthCodeLengths[length]);
  }
  return *this;
}

DeflateBitWriter& DeflateBitWriter::StoredBlock(bool last, const std::string& content) {
  BlockHeader(last, 0);
  if (pendingCount_ != 0) Bits(0, 8 - pendingCount_);
  const auto length = static_cast<std::uint32_t>(content.size());
  Bits(length, 16).Bits(~length & 0xFFFF, 16);
  bytes_ += content;
  return *this;
}

std::string DeflateBitWriter::Bytes() const { return pendingCount_ == 0 ? bytes_ : bytes_ + static_cast<char>(pending_); }

std::vector<std::uint32_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths) {
  std::array<std::uint32_t, 16> counts{}, next{};
  for (const std::uint8_t length : lengths)
    ++counts[length];
  counts[0] = 0;
  for (unsigned length = 1; length < 16; ++length)
    next[length] = (next[length - 1] + counts[length - 1]) << 1;
  std::vector<std::uint32_t> codes(lengths.size());
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    if (lengths[symbol] != 0) codes[symbol] = next[lengths[symbol]]++;
  }
  return codes;
}

std::string ZlibWrapped(const std::string& deflate, const std::string& content, std::uint8_t method) {
  std::uint8_t flags = 0;
  while ((method * 256u + flags) % 31 != 0)
    ++flags;
  std::string stream{static_cast<char>(method), static_cast<char>(flags)};
  stream += deflate;
  const auto check =
      static_cast<std::uint32_t>(adler32(1, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
  for (int shift = 24; shift >= 0; shift -= 8)
    stream += static_cast<char>(check >> shift);
  return stream;
}

namespace {

// A block written to bits; it appends what it yields to content.
using BlockWriter = std::function<void(DeflateBitWriter& bits, std::string& content, bool last)>;

struct NamedBlock {
  const char* What;
  BlockWriter Write;
  bool Compressed = true;
};

// Lengths with the given symbols coded, the rest left out.
std::vector<std::uint8_t> Lengths(std::size_t count, std::initializer_list<std::pair<unsigned, std::uint8_t>> coded) {
  std::vector<std::uint8_t> lengths(count, 0);
  for (const auto& [symbol, length] : coded)
    lengths[symbol] = length;
  return lengths;
}

// A dynamic block: 'a', a match of length 3 (symbol 257) at distance 1, then
// its end, in codes of the given lengths ('a', 256 and 257 must be coded);
// distanceBits is how the distance is sent. Yields "aaaa".
void DynamicMatchBlock(DeflateBitWriter& bits, std::string& content, bool last, const std::vector<std::uint8_t>& literals,
                       const std::vector<std::uint8_t>& distances, std::function<void(DeflateBitWriter&)> distanceBits) {
  bits.DynamicHeader(last, literals, distances);
  const auto codes = CanonicalCodes(literals);
  bits.Code(codes['a'], literals['a']).Code(codes[257], literals[257]);
  distanceBits(bits);
  bits.Code(codes[256], literals[256]);
  content += "aaaa";
}

// Blocks that come first and end well: one of each type.
std::vector<NamedBlock> Openers() {
  return {
      {"a fixed block",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         bits.BlockHeader(last, 1).FixedSymbol('x').FixedSymbol('y').FixedSymbol('z');
         bits.FixedSymbol(257).Code(2, 5).FixedSymbol(256); // length 3 at distance 3
         content += "xyzxyz";
       }},
      {"a dynamic block",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         const auto literals = Lengths(259, {{'x', 2}, {'y', 2}, {'z', 2}, {256, 3}, {258, 3}});
         const std::vector<std::uint8_t> distances = {1, 1};
         bits.DynamicHeader(last, literals, distances);
         const auto codes = CanonicalCodes(literals);
         for (const unsigned symbol : {unsigned{'x'}, unsigned{'y'}, unsigned{'z'}, 258u}) // 258: length 4
           bits.Code(codes[symbol], literals[symbol]);
         bits.Code(1, 1).Code(codes[256], literals[256]); // distance 2
         content += "xyzyzyz";
       }},
      {"a stored block",
       [](DeflateBitWriter& bits, std::string& content, bool last) {
         bits.StoredBlock(last, "stored!");
         content += "stored!";
       },
       false},
  };
}

// Last blocks that libdeflate takes and zlib refuses.
std::vector<NamedBlock> LaxLastBlocks() {
  const auto fixedLengthSymbol = [](unsigned symbol) {
    return [symbol](DeflateBitWriter& bits, std::string& content, bool) {
      bits.BlockHeader(true, 1).FixedSymbol('a').FixedSymbol(symbol).Code(0, 5).FixedSymbol(256);
      content += std::string(1 + 258, 'a'); // libdeflate: length 258, as symbol 285
    };
  };
  const auto fixedDistanceSymbol = [](unsigned symbol) {
    return [symbol](DeflateBitWriter& bits, std::string& content, bool) {
      bits.BlockHeader(true, 1).FixedSymbol('a');
      for (int i = 0; i < 96; ++i) // 24769 bytes, so that distance 24577 lies inside
        bits.FixedSymbol(285).Code(0, 5);
      bits.FixedSymbol(257).Code(symbol, 5).Bits(0, 13).FixedSymbol(256);
      content += std::string(1 + 96 * 258 + 3, 'a'); // libdeflate: distance 24577 + extra, as symbol 29
    };
  };
  const auto byCode = [](unsigned distanceBit) { return [distanceBit](DeflateBitWriter& bits) { bits.Bits(distanceBit, 1); }; };
  const auto match = [](std::vector<std::uint8_t> literals, std::vector<std::uint8_t> distances,
                        std::function<void(DeflateBitWriter&)> distanceBits) {
    return [=](DeflateBitWriter& bits, std::string& content, bool) {
      DynamicMatchBlock(bits, content, true, literals, distances, distanceBits);
    };
  };
  const auto matchLiterals = [](std::size_t count) { return Lengths(count, {{'a', 1}, {256, 2}, {257, 2}}); };
  return {
      {"a fixed block's symbol 286", fixedLengthSymbol(286)},
      {"a fixed block's symbol 287", fixedLengthSymbol(287)},
      {"a fixed block's distance 30", fixedDistanceSymbol(30)},
      {"a fixed block's distance 31", fixedDistanceSymbol(31)},
      {"a dynamic block of 287 literal/length codes", match(matchLiterals(287), {1, 1}, byCode(0))},
      {"a dynamic block of 288 literal/length codes", match(matchLiterals(288), {1, 1}, byCode(0))},
      {"a dynamic block's symbol 287",
       [](DeflateBitWriter& bits, std::string& content, bool) {
         const auto literals = Lengths(288, {{'a', 1}, {256, 2}, {287, 2}});
         bits.DynamicHeader(true, literals, {1, 1});
         const auto codes = CanonicalCodes(literals);
         bits.Code(codes['a'], 1).Code(codes[287], 2).Code(0, 1).Code(codes[256], 2);
         content += std::string(1 + 258, 'a');
       }},
      {"a dynamic block of 31 distance codes", match(matchLiterals(257 + 1), Lengths(31, {{0, 1}, {1, 1}}), byCode(0))},
      {"a dynamic block of 32 distance codes", match(matchLiterals(257 + 1), Lengths(32, {{0, 1}, {1, 1}}), byCode(0))},
      {"a code of one distance, sent as bit 1", match(matchLiterals(258), {1}, byCode(1))},
      {"a match in a block without distance codes, bit 0", match(matchLiterals(258), {0}, byCode(0))},
      {"a match in a block without distance codes, bit 1", match(matchLiterals(258), {0}, byCode(1))},
      {"a code of only the end of block, sent as bit 1",
       [](DeflateBitWriter& bits, std::string&, bool) {
         bits.DynamicHeader(true, Lengths(257, {{256, 1}}), {0}).Bits(1, 1);
       }},
  };
}

// Last blocks that end well.
std::vector<NamedBlock> GoodLastBlocks() {
  auto blocks = Openers();
  blocks.push_back({"a fixed block with a far match", [](DeflateBitWriter& bits, std::string& content, bool last) {
                      bits.BlockHeader(last, 1).FixedSymbol('a');
                      for (int i = 0; i < 128; ++i) // 33025 bytes
                        bits.FixedSymbol(285).Code(0, 5);
                      bits.FixedSymbol(284).Bits(30, 5).Code(29, 5).Bits(8191, 13).FixedSymbol(256); // 257 at 32768
                      content += std::string(1 + 128 * 258 + 257, 'a');
                    }});
  return blocks;
}

std::vector<CraftedStream> Combined(const std::vector<NamedBlock>& lastBlocks) {
  std::vector<CraftedStream> streams;
  std::vector<std::vector<const NamedBlock*>> openings = {{}};
  const auto openers = Openers();
  for (const auto& opener : openers)
    openings.push_back({&opener});
  openings.push_back({&openers[2], &openers[2]});
  openings.push_back({&openers[0], &openers[1], &openers[2]});
  for (const auto& opening : openings) {
    for (const auto& block : lastBlocks) {
      DeflateBitWriter bits;
      CraftedStream stream{.What = block.What};
      for (const NamedBlock* opener : opening) {
        opener->Write(bits, stream.Content, false);
        stream.What += std::string(", after ") + opener->What;
        stream.CompressedBefore = stream.CompressedBefore || opener->Compressed;
      }
      block.Write(bits, stream.Content, true);
      stream.Stream = ZlibWrapped(bits.Bytes(), stream.Content);
      streams.push_back(std::move(stream));
    }
  }
  return streams;
}

} // namespace

std::vector<CraftedStream> StreamsOnlyLibdeflateTakes() { return Combined(LaxLastBlocks()); }

std::vector<CraftedStream> StreamsOfEveryBlockType() { return Combined(GoodLastBlocks()); }

} // namespace testing_support
