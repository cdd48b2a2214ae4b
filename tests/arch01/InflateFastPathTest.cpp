// InflateChunk against InflateChunkWithZlib: the same bytes, pieces, end and
// buffer growth for every stream and declared size, whichever path serves.
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

#include "inflation/BlockByBlockInflate.h"
#include "inflation/InflateChunk.h"
#include "inflation/InflaterAgreement.h"
#include "inflation/LibdeflateInflate.h"
#include "writers/ArchWriter.h"
#include "writers/CraftedStreams.h"
#include "writers/DamagedStreams.h"

namespace {

using namespace testing_support;

// All that one path gives for a chunk.
struct Yield {
  std::vector<std::string> Pieces;
  std::string Rest; // the bytes left in the buffer
  bool StreamEnd = false;
  std::size_t Capacity = 0;
  bool operator==(const Yield&) const = default;
};

using Inflater = InflatedChunk (*)(std::span<const char>, platform::ByteBuffer&, std::uint32_t, const platform::PieceSink&);

Yield Inflate(Inflater inflate, const std::string& input, std::uint32_t declared) {
  platform::ByteBuffer output(0);
  Yield yield;
  const auto inflated = inflate({input.data(), input.size()}, output, declared,
                                [&yield](std::span<const char> piece) { yield.Pieces.emplace_back(piece.data(), piece.size()); });
  yield.Rest.assign(output.Data(), inflated.Produced);
  yield.StreamEnd = inflated.ReachedStreamEnd;
  yield.Capacity = output.Capacity();
  return yield;
}

// The declared sizes worth trying for content of this size: right, one byte
// short, one over, none (the growth step), half, and far beyond.
std::vector<std::uint32_t> DeclaredSizes(std::size_t contentSize) {
  const auto size = static_cast<std::uint32_t>(contentSize);
  return {size, size > 0 ? size - 1 : 1, size + 1, 0, size / 2, 0x7FFFFFFF};
}

// Both paths give the same for every declared size; returns the zlib path's
// yield for the right size.
Yield ExpectSameYield(const std::string& what, const std::string& input, std::size_t contentSize) {
  for (const std::uint32_t declared : DeclaredSizes(contentSize)) {
    const Yield zlib = Inflate(&InflateChunkWithZlib, input, declared), dispatched = Inflate(&InflateChunk, input, declared);
    EXPECT_TRUE(dispatched == zlib) << what << ", declared " << declared << ": " << dispatched.Rest.size() << " bytes against "
                                    << zlib.Rest.size() << ", end " << dispatched.StreamEnd << " against " << zlib.StreamEnd;
  }
  return Inflate(&InflateChunkWithZlib, input, static_cast<std::uint32_t>(contentSize));
}

std::string Joined(const Yield& yield) {
  std::string bytes;
  for (const auto& piece : yield.Pieces)
    bytes += piece;
  return bytes + yield.Rest;
}

const std::string Digits = RepeatedDigits();

// A stream that both inflaters take whole: it takes the fast path, libdeflate
// alone inflates it to content, and both paths give content.
void ExpectFastPathTakes(const std::string& what, const std::string& input, const std::string& content) {
  EXPECT_TRUE(InflatersAgreeOn({input.data(), input.size()})) << what;
  std::string room(content.size(), '\0');
  EXPECT_EQ(InflateWithLibdeflate({input.data(), input.size()}, room), content.size()) << what;
  const Yield yield = ExpectSameYield(what, input, content.size());
  EXPECT_TRUE(yield.StreamEnd && Joined(yield) == content) << what;
}

TEST(InflateFastPath, StreamsThatZlibWritesTakeTheFastPath) {
  const std::string small = Digits + NoisyBytes(3000) + Digits;   // one block at every level but 0
  const std::string large = Digits + NoisyBytes(150000) + Digits; // several blocks at every level
  struct Case {
    std::string What;
    std::string Content;
    std::string Input;
  };
  std::vector<Case> cases;
  for (const int level : {0, 1, 6, 9}) {
    cases.push_back({"level " + std::to_string(level), small, ZlibStream(small, level)});
    cases.push_back({"several blocks at level " + std::to_string(level), large, ZlibStream(large, level)});
  }
  for (const int strategy : {Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
    cases.push_back({"strategy " + std::to_string(strategy), small, ZlibStream(small, 6, strategy)});
    cases.push_back({"several blocks, strategy " + std::to_string(strategy), large, ZlibStream(large, 6, strategy)});
  }
  const FlushedStream flushed = ZlibStreamFlushedAfter(Digits, NoisyBytes(3000));
  cases.push_back({"a full flush between two parts", Digits + NoisyBytes(3000), flushed.Stream});
  cases.push_back({"empty content", "", ZlibStream("")});
  for (const std::string padding : {"p", "pp", "ppp"})
    cases.push_back({"padding " + padding, Digits, ZlibStream(Digits) + padding});
  for (const auto& c : cases)
    ExpectFastPathTakes(c.What, c.Input, c.Content);
}

TEST(InflateFastPath, StreamsOfBlocksOfEveryTypeThatZlibWritesTakeTheFastPath) {
  const std::string noise = NoisyBytes(5000), runs = LongRuns(200000), text = Digits + NoisyBytes(100) + Digits;
  // Flushes end blocks where zlib would not: stored blocks of no bytes
  // (sync and full), empty fixed blocks (partial), or nothing (block).
  std::vector<std::pair<std::string, std::vector<DeflatedPart>>> cases;
  for (const auto& [name, flush] :
       {std::pair{"full", Z_FULL_FLUSH}, {"sync", Z_SYNC_FLUSH}, {"partial", Z_PARTIAL_FLUSH}, {"block", Z_BLOCK}}) {
    cases.push_back({std::string(name) + " flushes", {{text, 6, 0, flush}, {noise, 6, 0, flush}, {text, 6, 0, flush}, {noise}}});
    cases.push_back(
        {std::string(name) + " flushes of nothing", {{"", 6, 0, flush}, {text, 6, 0, flush}, {"", 6, 0, flush}, {""}}});
  }
  // Each level and strategy makes blocks of its own type: level 0 stored
  // ones, Z_FIXED fixed ones, the others dynamic ones as a rule.
  cases.push_back({"levels and strategies in turn",
                   {{text, 0},
                    {noise, 6},
                    {text, 6, Z_FIXED},
                    {runs, 9},
                    {noise, 0},
                    {text, 1, Z_HUFFMAN_ONLY},
                    {noise, 6, Z_RLE},
                    {text, 6, Z_FIXED},
                    {runs, 1, Z_FILTERED}}});
  cases.push_back({"stored and fixed blocks only", {{noise, 0}, {text, 6, Z_FIXED}, {noise, 0}, {runs, 6, Z_FIXED}}});
  cases.push_back({"runs far longer than the window", {{runs, 9}, {NoisyBytes(70000), 6}, {runs, 1}}});
  for (const auto& [what, parts] : cases) {
    std::string content;
    for (const auto& part : parts)
      content += part.Content;
    ExpectFastPathTakes(what, ZlibStreamOfParts(parts), content);
  }
}

TEST(InflateFastPath, EdgeCasesYieldAsZlibDoes) {
  const std::string good = ZlibStream(Digits + NoisyBytes(2000));
  const std::size_t contentSize = Digits.size() + 2000;
  const auto withHeader = [&good](std::uint8_t method, std::uint8_t flags) {
    return std::string{static_cast<char>(method), static_cast<char>(flags)} + good.substr(2);
  };
  const auto withRightCheckBits = [&withHeader](std::uint8_t method, std::uint8_t flags) {
    while ((method * 256u + flags) % 31 != 0)
      ++flags;
    return withHeader(method, flags);
  };
  // A last dynamic block is judged by its header alone: cut anywhere in its
  // body, the stream is refused by libdeflate's call, not by the walk.
  const std::string longLastBlock = ZlibStream(std::string(40000, 'l') + NoisyBytes(3000));
  // Matches 1000 bytes back under a header that asks for a window of 256
  // bytes: zlib takes them within one call, and refuses them across calls,
  // where libdeflate has no room.
  const std::string farBehindWindow = [] {
    const std::string noise = NoisyBytes(1000), stream = ZlibStream(noise + noise + noise);
    std::uint8_t flags = 0;
    while ((0x08 * 256u + flags) % 31 != 0)
      ++flags;
    return std::string{'\x08', static_cast<char>(flags)} + stream.substr(2);
  }();
  std::string wrongCheck = good;
  wrongCheck.back() = static_cast<char>(wrongCheck.back() ^ 1);
  std::string badStoredLengths = ZlibStream(Digits, 0);
  badStoredLengths[5] = static_cast<char>(badStoredLengths[5] ^ 1); // the complement of the stored block's length
  struct Case {
    const char* What;
    std::string Input;
    bool Agree; // what InflatersAgreeOn answers
  } const cases[] = {
      {"a wrong check value", wrongCheck, true},
      {"cut inside the check value", good.substr(0, good.size() - 2), true},
      {"cut before the check value", good.substr(0, good.size() - 4), true},
      {"cut in the middle", good.substr(0, good.size() / 2), true},
      {"cut in a last block", longLastBlock.substr(0, longLastBlock.size() - 1000), true},
      {"matches beyond the header's window", farBehindWindow, true},
      {"cut inside the first block's header", good.substr(0, 6), false},
      {"a preset dictionary", ZlibStreamWithDictionary(Digits, NoisyBytes(100)), false},
      {"the dictionary flag on a stream without one", withRightCheckBits(0x78, 0x20), false},
      {"a 64 KiB window", withRightCheckBits(0x88, 0), false},
      {"a 4 GiB window", withRightCheckBits(0xF8, 0), false},
      {"a 256-byte window", withRightCheckBits(0x08, 0), true},
      {"wrong header check bits", withHeader(0x78, 0x9D), false},
      {"a method other than deflate", withRightCheckBits(0x77, 0), false},
      {"a stored block whose lengths disagree", badStoredLengths, false},
      {"a block of the reserved type", ZlibWrapped(DeflateBitWriter().BlockHeader(true, 3).Bytes() + "xxxx", ""), false},
      {"not zlib", "this is not a zlib stream", false},
      {"empty", "", false},
      {"one byte", "x", false},
      {"the header alone", good.substr(0, 2), false},
      {"the header and three bytes", good.substr(0, 5), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InflatersAgreeOn({c.Input.data(), c.Input.size()}), c.Agree) << c.What;
    ExpectSameYield(c.What, c.Input, c.Input == farBehindWindow ? 3000 : contentSize);
  }
}

TEST(InflateFastPath, StreamsOnlyLibdeflateTakesYieldAsZlibDoes) {
  const auto streams = StreamsOnlyLibdeflateTakes();
  ASSERT_GE(streams.size(), 40u);
  for (const auto& s : streams) {
    const std::span<const char> input(s.Stream.data(), s.Stream.size());
    std::string room(s.Content.size() + 100, '\0');
    const auto produced = InflateWithLibdeflate(input, room);
    ASSERT_TRUE(produced.has_value()) << s.What << ": libdeflate alone takes it";
    EXPECT_EQ(room.substr(0, *produced), s.Content) << s.What;
    EXPECT_FALSE(InflatersAgreeOn(input)) << s.What;
    const Yield zlib = ExpectSameYield(s.What, s.Stream, s.Content.size());
    EXPECT_FALSE(zlib.StreamEnd) << s.What << ": zlib stops at a fault";
    EXPECT_TRUE(s.Content.starts_with(Joined(zlib))) << s.What << ": zlib yields what came before the fault";
  }
}

TEST(InflateFastPath, StreamsOfEveryBlockTypeTakeTheFastPath) {
  const auto streams = StreamsOfEveryBlockType();
  ASSERT_GE(streams.size(), 100u);
  for (const auto& s : streams)
    ExpectFastPathTakes(s.What, s.Stream, s.Content);
}

// Refused by the walk, or, for a match that reaches back before the stream's
// start (the walk counts no bytes), by libdeflate's call.
TEST(InflateFastPath, FaultyBlocksAreRefusedAndYieldAsZlibDoes) {
  const auto streams = StreamsWithAFaultyBlock();
  ASSERT_GE(streams.size(), 200u);
  for (const auto& s : streams) {
    const std::span<const char> input(s.Stream.data(), s.Stream.size());
    std::string room(s.Yield.size() + 100000, '\0');
    EXPECT_FALSE(InflateInOneCall(input, room).has_value()) << s.What;
    const Yield zlib = ExpectSameYield(s.What, s.Stream, s.Yield.size());
    EXPECT_FALSE(zlib.StreamEnd) << s.What;
    EXPECT_EQ(Joined(zlib), s.Yield) << s.What;
  }
}

TEST(InflateFastPath, DamagedStreamsOfSeveralBlocksYieldAsZlibDoes) {
  // The first part makes several blocks, the faults follow them.
  const std::string content = NoisyBytes(70000) + Digits;
  for (const auto& [what, input, yield] : DamagedStreams(content, NoisyBytes(4000).substr(1000))) {
    const Yield zlib = ExpectSameYield(what, input, content.size() + 3000);
    EXPECT_FALSE(zlib.StreamEnd) << what;
    EXPECT_EQ(Joined(zlib), yield) << what;
  }
}

// The block-by-block inflation on its own, also for the streams of one
// dynamic block that the one-call path leaves to libdeflate: libdeflate's
// bytes in a room that holds them, nothing in one a byte too small, and
// never a byte written beyond the room (its buffer goes on with guard bytes).
void ExpectInflatedBlockByBlock(const std::string& what, const std::string& input, const std::string& content) {
  const std::span<const char> stream(input.data(), input.size());
  const std::string guard(32, '\x5A');
  const auto inflateInto = [&](std::size_t roomSize) {
    std::string buffer = std::string(roomSize, '\0') + guard;
    const auto produced = InflateBlockByBlock(stream, std::span(buffer.data(), roomSize));
    EXPECT_EQ(buffer.substr(roomSize), guard) << what << ": written beyond a room of " << roomSize;
    return std::pair{produced, buffer.substr(0, produced.value_or(0))};
  };
  for (const std::size_t slack : {0u, 1u, 4u, 7u, 8u, 12u, 15u, 16u, 100u}) {
    const auto [produced, bytes] = inflateInto(content.size() + slack);
    ASSERT_TRUE(produced.has_value()) << what << ", room " << content.size() + slack;
    EXPECT_TRUE(*produced == content.size() && bytes == content) << what << ", room " << content.size() + slack;
  }
  if (content.empty()) return;
  EXPECT_FALSE(inflateInto(content.size() - 1).first.has_value()) << what << ": a room a byte too small";
}

TEST(InflateFastPath, BlockByBlockGivesLibdeflatesBytesWhereBothTakeTheStream) {
  for (const auto& s : StreamsOfEveryBlockType())
    ExpectInflatedBlockByBlock(s.What, s.Stream, s.Content);
  // Matches of every short distance, overlapping their own bytes, up to the
  // stream's last byte, in one dynamic block and in fixed blocks.
  for (std::size_t period = 1; period <= 20; ++period) {
    const std::string unit = NoisyBytes(period);
    for (const std::size_t size : {period * 3 + 5, std::size_t{300}, std::size_t{1031}}) {
      std::string content;
      while (content.size() < size)
        content += unit;
      content.resize(size);
      for (const int strategy : {0, Z_FIXED}) {
        const std::string what =
            "period " + std::to_string(period) + ", " + std::to_string(size) + " bytes, strategy " + std::to_string(strategy);
        ExpectInflatedBlockByBlock(what, ZlibStream(content, 9, strategy), content);
      }
    }
  }
  // A match that reaches back to the first byte exactly, the stream's own
  // bytes before it; fixed blocks are inflated block by block in any case.
  for (const unsigned distance : {1u, 2u, 8u, 9u, 40u}) {
    DeflateBitWriter bits;
    bits.BlockHeader(true, 1);
    std::string content = NoisyBytes(distance);
    for (const char byte : content)
      bits.FixedSymbol(static_cast<std::uint8_t>(byte));
    bits.FixedMatch(20, distance).FixedSymbol(256);
    for (int i = 0; i < 20; ++i)
      content += content[content.size() - distance];
    ExpectInflatedBlockByBlock("a match back to the first byte, distance " + std::to_string(distance),
                               ZlibWrapped(bits.Bytes(), content), content);
  }
  const std::string large = Digits + NoisyBytes(150000) + LongRuns(100000) + Digits;
  for (const int level : {1, 6, 9})
    ExpectInflatedBlockByBlock("several blocks at level " + std::to_string(level), ZlibStream(large, level), large);
  ExpectInflatedBlockByBlock("stored blocks", ZlibStream(large, 0), large);
  ExpectInflatedBlockByBlock("padding after the stream", ZlibStream(Digits) + "ppp", Digits);
}

TEST(InflateFastPath, BlockByBlockRefusesWhatZlibMightJudgeOtherwise) {
  std::vector<std::pair<std::string, std::string>> refused;
  for (const auto& s : StreamsOnlyLibdeflateTakes())
    refused.emplace_back(s.What, s.Stream);
  for (const auto& s : StreamsWithAFaultyBlock())
    refused.emplace_back(s.What, s.Stream);
  const std::string good = ZlibStream(NoisyBytes(70000) + Digits, 6);
  std::string wrongCheck = good;
  wrongCheck.back() = static_cast<char>(wrongCheck.back() ^ 1);
  refused.emplace_back("a wrong check value", wrongCheck);
  refused.emplace_back("cut inside the check value", good.substr(0, good.size() - 1));
  refused.emplace_back("cut in the last block", good.substr(0, good.size() - 100));
  refused.emplace_back("a preset dictionary", ZlibStreamWithDictionary(Digits, NoisyBytes(100)));
  // The room follows a byte of its buffer: a match one byte further back
  // than the first byte, after bytes of the stream's own, would copy it, and
  // the check value is that of the bytes such a copy makes.
  const char beforeRoom = 'Z';
  for (const unsigned produced : {1u, 2u, 8u, 9u, 40u}) {
    DeflateBitWriter bits;
    bits.BlockHeader(true, 1);
    std::string copied = beforeRoom + NoisyBytes(produced);
    for (const char byte : copied.substr(1))
      bits.FixedSymbol(static_cast<std::uint8_t>(byte));
    bits.FixedMatch(20, produced + 1).FixedSymbol(256);
    for (int i = 0; i < 20; ++i)
      copied += copied[copied.size() - produced - 1];
    refused.emplace_back("a match one byte before the first, after " + std::to_string(produced),
                         ZlibWrapped(bits.Bytes(), copied.substr(1)));
  }
  for (const auto& [what, input] : refused) {
    std::string buffer = beforeRoom + std::string(input.size() * 8 + 200000, '\0');
    const std::span<char> room(buffer.data() + 1, buffer.size() - 1);
    EXPECT_FALSE(InflateBlockByBlock({input.data(), input.size()}, room).has_value()) << what;
  }
}

TEST(InflateFastPath, AStreamFarLargerThanDeclaredIsHandedOverAsZlibDoes) {
  const std::string content = LongRuns((2u << 20) + 777);
  const std::string stream = ZlibStream(content, 9);
  EXPECT_TRUE(InflatersAgreeOn({stream.data(), stream.size()})) << "the fast path takes it";
  for (const std::uint32_t declared : {10u, 0u, 100000u, static_cast<std::uint32_t>(content.size())}) {
    const Yield zlib = Inflate(&InflateChunkWithZlib, stream, declared), dispatched = Inflate(&InflateChunk, stream, declared);
    EXPECT_TRUE(dispatched == zlib) << "declared " << declared;
    EXPECT_TRUE(Joined(dispatched) == content) << "declared " << declared;
  }
}

} // namespace
