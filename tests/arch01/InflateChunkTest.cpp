#include <gtest/gtest.h>
#include <vector>

#include "inflation/InflateChunk.h"
#include "writers/ArchWriter.h"
#include "writers/DamagedStreams.h"

namespace {

using namespace testing_support;

const std::string Repetitive = RepeatedDigits();

std::string Bytes(platform::ByteBuffer& buffer, const InflatedChunk& inflated) {
  const auto bytes = buffer.First(inflated.Produced);
  return {bytes.data(), bytes.size()};
}

TEST(InflateChunk, WellFormedChunkFitsTheDeclaredRoom) {
  const std::string content = Repetitive + NoisyBytes(70000);
  for (const int level : {0, 1, 6, 9}) {
    for (const std::string padding : {"", "pp", "ppp"}) {
      const std::string input = ZlibStream(content, level) + padding; // zlib stops at the stream's end
      platform::ByteBuffer output(content.size());
      const auto inflated = InflateChunk({input.data(), input.size()}, output, static_cast<std::uint32_t>(content.size()));
      EXPECT_TRUE(inflated.ReachedStreamEnd) << level;
      EXPECT_EQ(Bytes(output, inflated), content) << level;
      EXPECT_EQ(output.Capacity(), content.size()) << "not enlarged, level " << level;
    }
  }
}

TEST(InflateChunk, FaultsYieldWhatCameBeforeThem) {
  for (const auto& [what, input, yield] : DamagedStreams(NoisyBytes(3000), NoisyBytes(5000).substr(1000))) {
    for (const std::uint32_t declared : {0u, 8000u, 100u}) {
      platform::ByteBuffer output(16);
      const auto inflated = InflateChunk({input.data(), input.size()}, output, declared);
      EXPECT_FALSE(inflated.ReachedStreamEnd) << what << ", declared " << declared;
      EXPECT_EQ(Bytes(output, inflated), yield) << what << ", declared " << declared;
    }
  }
}

// Collects what InflateChunk hands over; each piece must lie at the start of
// the buffer.
struct Pieces {
  platform::ByteBuffer& Buffer;
  std::vector<std::string> Taken;
  platform::PieceSink Sink() {
    return [this](std::span<const char> piece) {
      EXPECT_EQ(piece.data(), Buffer.Data()) << "piece " << Taken.size();
      Taken.emplace_back(piece.data(), piece.size());
    };
  }
  std::string Joined(const InflatedChunk& inflated) {
    std::string bytes;
    for (const auto& piece : Taken)
      bytes += piece;
    return bytes + Bytes(Buffer, inflated);
  }
};

TEST(InflateChunk, TheBufferGrowsFromTheFirstRoomOneGrowthStepAtATime) {
  // Rooms offered: the first (the declared size, or the growth step for 0,
  // but no more than the 1032 bytes that each input byte can yield), then one
  // growth step (the input size rounded up to 256) at a time; the buffer ends
  // holding exactly the room offered last, whether or not pieces may be
  // handed over.
  struct Case {
    std::uint32_t Declared;
    std::size_t InputSize;
    std::size_t Capacity;
  } const cases[] = {
      {1000, 100, 1000},             // right
      {5000, 100, 5000},             // too large: only the real content is produced
      {0, 100, 1024},                // rooms 256, 512, 768, 1024
      {100, 300, 1124},              // rooms 100, 612, 1124
      {0, 512, 1024},                // rooms 512, 1024
      {999, 200, 1255},              // rooms 999, 1255
      {0x7FFFFFFF, 100, 1032 * 100}, // far beyond what the data can yield
      {0x7FFFFFFF, 301, 1032 * 301}, // the same, input not a multiple of 256
      {103201, 100, 103200},         // one byte more than the data can yield
      {103200, 100, 103200},         // exactly what it can yield
      {103199, 100, 103199},         // one byte less
  };
  for (const auto& c : cases) {
    std::string input = ZlibStream(Repetitive);
    ASSERT_LT(input.size(), c.InputSize);
    input.resize(c.InputSize, 'p'); // trailing bytes set the growth step
    for (const bool handsOver : {false, true}) {
      platform::ByteBuffer output(0);
      Pieces pieces{output};
      const auto inflated =
          InflateChunk({input.data(), input.size()}, output, c.Declared, handsOver ? pieces.Sink() : platform::PieceSink{});
      EXPECT_TRUE(inflated.ReachedStreamEnd) << c.Declared << "/" << c.InputSize;
      EXPECT_EQ(pieces.Joined(inflated), Repetitive) << c.Declared << "/" << c.InputSize;
      EXPECT_EQ(output.Capacity(), c.Capacity) << c.Declared << "/" << c.InputSize << (handsOver ? ", pieces" : "");
    }
  }
  platform::ByteBuffer output(0);
  EXPECT_EQ(InflateChunk({}, output, 0x7FFFFFFF).Produced, 0u);
  EXPECT_EQ(output.Capacity(), 0u) << "nothing to inflate: no room";
}

TEST(InflateChunk, AStreamAtDeflatesHighestRatioStillTakesOneStep) {
  // zlib's best at level 9 comes within 0.5% of the bound.
  const std::string content(20u << 20, 'z');
  const std::string input = ZlibStream(content, 9);
  ASSERT_GT(content.size(), 1025 * input.size());
  platform::ByteBuffer output(0);
  Pieces pieces{output};
  const auto inflated =
      InflateChunk({input.data(), input.size()}, output, static_cast<std::uint32_t>(content.size()), pieces.Sink());
  EXPECT_TRUE(inflated.ReachedStreamEnd);
  EXPECT_TRUE(pieces.Taken.empty());
  EXPECT_TRUE(Bytes(output, inflated) == content);
  EXPECT_EQ(output.Capacity(), content.size()) << "the declared room, not enlarged";
}

TEST(InflateChunk, AStreamFarLargerThanDeclaredIsHandedOverInPieces) {
  const std::string content = LongRuns((3u << 20) + 12345);
  ASSERT_GT(content.size(), 40 * InflatePieceCap);
  const std::string stream = ZlibStream(content, 6);
  const std::string cut = stream.substr(0, stream.size() / 2);
  struct Case {
    const char* What;
    const std::string& Input;
    bool Whole;
  } const cases[] = {{"whole", stream, true}, {"cut in the middle", cut, false}};
  for (const auto& c : cases) {
    for (const std::uint32_t declared : {10u, 0u, 1000000u}) {
      platform::ByteBuffer output(0);
      Pieces pieces{output};
      const auto inflated = InflateChunk({c.Input.data(), c.Input.size()}, output, declared, pieces.Sink());
      const std::string yield = pieces.Joined(inflated);
      EXPECT_EQ(inflated.ReachedStreamEnd, c.Whole) << c.What << ", declared " << declared;
      if (c.Whole)
        EXPECT_TRUE(yield == content) << c.What << ", declared " << declared;
      else
        EXPECT_TRUE(yield.size() > InflatePieceCap && content.starts_with(yield)) << c.What << ", declared " << declared;
      EXPECT_GE(pieces.Taken.size(), c.Whole ? 2u : 1u) << c.What << ", declared " << declared;
      for (const auto& piece : pieces.Taken)
        EXPECT_GE(piece.size(), InflateFirstRoom(c.Input.size(), declared) + InflatePieceCap) << c.What;
      EXPECT_LE(output.Capacity(), InflateCapacityBound(c.Input.size(), declared)) << c.What << ", declared " << declared;
    }
  }
}

} // namespace
