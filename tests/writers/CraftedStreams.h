#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  // A block header: the last-block bit and the two type bits.
  DeflateBitWriter& BlockHeader(bool last, unsigned type);
  // A dynamic block's header with these code lengths (257 to 288 and 1 to 32
  // of them), written through a length code that covers lengths 0 to 14.
  DeflateBitWriter& DynamicHeader(bool last, const std::vector<std::uint8_t>& literalLengths,
                                  const std::vector<std::uint8_t>& distanceLengths);
  // A stored block of content (at most 65535 bytes).
  DeflateBitWriter& StoredBlock(bool last, const std::string& content);
  // The bits so far, the last byte filled up with zero bits.
  std::string Bytes() const;

private:
  std::string bytes_;
  std::uint32_t pending_ = 0;
  unsigned pendingCount_ = 0;
};

// The canonical codes of a list of code lengths (0: no code).
std::vector<std::uint32_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths);

// A zlib stream around deflate bytes: the two-byte header with method and
// its check bits made right, the bytes, and the Adler-32 value of content.
std::string ZlibWrapped(const std::string& deflate, const std::string& content, std::uint8_t method = 0x78);

struct CraftedStream {
  std::string What;
  std::string Stream;
  std::string Content;           // what libdeflate inflates it to
  bool CompressedBefore = false; // a fixed or dynamic block comes before the last
};

// Streams that libdeflate inflates whole, with a matching check value, while
// zlib stops at a fault partway: symbols 286 and 287 or distances 30 and 31
// in fixed blocks, dynamic blocks that declare more codes than the format
// has, a code of one symbol sent as its other bit, and a match in a block
// without distance codes. Each comes alone and after blocks of each type.
std::vector<CraftedStream> StreamsOnlyLibdeflateTakes();

// Streams of one to four blocks of each type, ending well; both inflaters
// give the same.
std::vector<CraftedStream> StreamsOfEveryBlockType();

} // namespace testing_support
