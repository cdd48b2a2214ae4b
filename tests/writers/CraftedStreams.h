#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "writers/DamagedStreams.h"

namespace testing_support {

// zlib streams written bit by bit, for what no deflate implementation would
// write: symbols and headers at the edge of what inflaters take.

// Collects deflate's bits: each byte fills from its least significant bit.
class DeflateBitWriter {
public:
  // The low count bits of value, bit 0 first (header fields, extra bits).
  DeflateBitWriter& Bits(std::uint32_t value, unsigned count);
  // A prefix code of length bits, its most significant bit first.
  DeflateBitWriter& Code(std::uint32_t code, unsigned length);
  // A literal/length symbol in the fixed code (0 to 287).
  DeflateBitWriter& FixedSymbol(unsigned symbol);
  // A match in the fixed codes: the symbol and extra bits of length (3 to
  // 258), then those of distance (1 to 32768).
  DeflateBitWriter& FixedMatch(unsigned length, unsigned distance);
  // A block header: the last-block bit and the two type bits.
  DeflateBitWriter& BlockHeader(bool last, unsigned type);
  // A dynamic block's header with these code lengths (257 to 288 and 1 to 32
  // of them), written through a length code that covers lengths 0 to 14.
  DeflateBitWriter& DynamicHeader(bool last, const std::vector<std::uint8_t>& literalLengths,
                                  const std::vector<std::uint8_t>& distanceLengths);
  // A dynamic block's header that declares literalCount and distanceCount
  // codes and sends their lengths as these code length symbols (0 to 18),
  // each with the value of its extra bits, whether or not they make the
  // declared number of lengths: through a length code of all 19 symbols.
  DeflateBitWriter& DynamicHeaderOfRuns(bool last, unsigned literalCount, unsigned distanceCount,
                                        const std::vector<std::pair<unsigned, unsigned>>& runs);
  // A stored block of content (at most 65535 bytes); complementFlip flips
  // bits of the length's complement, so that the two disagree.
  DeflateBitWriter& StoredBlock(bool last, const std::string& content, std::uint16_t complementFlip = 0);
  // The bits so far, the last byte filled up with zero bits.
  std::string Bytes() const;

private:
  std::string bytes_;
  std::uint32_t pending_ = 0;
  unsigned pendingCount_ = 0;
};

// The canonical codes of a list of code lengths (0: no code).
std::vector<std::uint32_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths);

// Code length symbols (with the values of their extra bits) that send
// lengths: each as it is, runs of zeros as repeats (symbols 17 and 18).
std::vector<std::pair<unsigned, unsigned>> CodeLengthRuns(const std::vector<std::uint8_t>& lengths);

// A length (3 to 258) or a distance (1 to 32768) as deflate sends it: its
// symbol (the literal/length symbol from 257, the distance symbol from 0), the
// number of extra bits and their value.
struct CodedValue {
  unsigned Symbol;
  unsigned ExtraBits;
  unsigned Extra;
};
CodedValue CodedLength(unsigned length);
CodedValue CodedDistance(unsigned distance);

// A zlib stream around deflate bytes: the two-byte header with method and
// its check bits made right, the bytes, and the Adler-32 value of content.
std::string ZlibWrapped(const std::string& deflate, const std::string& content, std::uint8_t method = 0x78);

struct CraftedStream {
  std::string What;
  std::string Stream;
  std::string Content; // what libdeflate inflates it to
};

// Streams that libdeflate inflates whole, with a matching check value, while
// zlib stops at a fault partway: symbols 286 and 287 or distances 30 and 31
// in fixed blocks, dynamic blocks that declare more codes than the format
// has, a code of one symbol sent as its other bit, and a match in a block
// without distance codes. Each block comes alone, after blocks of each type,
// and before a last block of each type.
std::vector<CraftedStream> StreamsOnlyLibdeflateTakes();

// Streams of one to five blocks of each type, ending well, with the edges of
// what both inflaters take: matches that reach back to the stream's first
// byte, a code length repeat that crosses from one code into the other.
// Both inflaters give the same.
std::vector<CraftedStream> StreamsOfEveryBlockType();

// Streams with a fault in a block that zlib refuses (and libdeflate too, or
// not): a match that reaches back before the stream's first byte, in a fixed
// or a dynamic block, also at the 32 KiB edge; stored lengths that disagree;
// the reserved block type; an incomplete and an over-subscribed code; a code
// length repeat with nothing before it or beyond the last length; no
// end-of-block code; a block cut short. Each block comes alone, after blocks
// of each type, and, but the cut one, before a last block of each type. The
// yield is what zlib gives before the fault.
std::vector<DamagedStream> StreamsWithAFaultyBlock();

} // namespace testing_support
