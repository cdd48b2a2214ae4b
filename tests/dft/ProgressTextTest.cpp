#include <gtest/gtest.h>

#include "commands/ProgressText.h"

// The words of dft extract's progress line: figures for people, and a line
// that always fits its terminal.

namespace {

using namespace dft;

TEST(ProgressText, ByteCountsAndDurationsForPeople) {
  const std::pair<std::uint64_t, std::string> counts[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KiB"},
      {1536, "1.5 KiB"},
      {1048524, "1023.9 KiB"},
      {1048575, "1.0 MiB"},
      {std::uint64_t{412} << 20, "412.0 MiB"},
      {std::uint64_t{3} << 30, "3.0 GiB"},
      {std::uint64_t{5} << 40, "5.0 TiB"},
      {std::uint64_t{5000} << 40, "5000.0 TiB"},
  };
  for (const auto& [bytes, text] : counts)
    EXPECT_EQ(ByteCount(bytes), text) << bytes;
  const std::pair<double, std::string> durations[] = {
      {0, "0:00"},    {0.2, "0:01"},     {59, "0:59"}, {60, "1:00"},
      {760, "12:40"}, {3723, "1:02:03"}, {-1, "0:00"}, {1e300, "99:59:59"},
  };
  for (const auto& [seconds, text] : durations)
    EXPECT_EQ(Duration(seconds), text) << seconds;
}

TEST(ProgressText, TellsDoneTotalRateAndTimeLeftWithinTheWidth) {
  const std::string longName = "a/rather/long/folder/name/and/then/some/more/game.arch01";
  std::string E10; // ten e acutes, 25 bytes in all
  for (int i = 0; i < 10; ++i)
    E10 += "\xC3\xA9";
  E10 += ".bndl";
  const struct {
    ProgressFacts Facts;
    std::size_t Width;
    std::string Text;
  } cases[] = {
      {{"game.arch01", 0, 2048, 0}, 80, "game.arch01  0 B of 2.0 KiB  0%"},
      {{"game.arch01", 0, 0, 0}, 80, "game.arch01  0 B of 0 B  100%"},
      {{"b.bndl", std::uint64_t{256} << 20, std::uint64_t{1} << 30, 2},
       80,
       "b.bndl  256.0 MiB of 1.0 GiB  25%  128.0 MiB/s  0:06 left"},
      {{"b.bndl", std::uint64_t{256} << 20, std::uint64_t{1} << 30, 2},
       0,
       "b.bndl  256.0 MiB of 1.0 GiB  25%  128.0 MiB/s  0:06 left"},
      // Done past the total (a position beyond the end) counts as all done.
      {{"b.bndl", 5000, 4096, 1}, 80, "b.bndl  4.0 KiB of 4.0 KiB  100%  4.0 KiB/s  0:00 left"},
      // A long name is shortened in the middle, never dropped: the figures
      // give way first below MinimalName bytes of it.
      {{longName, 1024, 4096, 0}, 50, "a/rather/l...game.arch01  1.0 KiB of 4.0 KiB  25%"},
      {{longName, 1024, 4096, 0}, 30, "a/rath....arch01  1.0 KiB of "},
      {{"game.arch01", 1024, 4096, 0}, 20, "game.arch01  1.0 Ki"},
      {{"game.arch01", 1024, 4096, 0}, 1, ""},
      // A name is not cut inside a character.
      {{E10, 0, 1, 0}, 42, E10 + "  0 B of 1 B  0%"},
      {{E10, 0, 1, 0}, 40, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...\xC3\xA9\xC3\xA9.bndl  0 B of 1 B  0%"},
      // The container's place in a run of several, and the entry under way,
      // shortened in the middle where the line has room for part of it.
      {{.Container = "b.bndl", .Done = 0, .Total = 1, .Position = 3, .Count = 40, .Entry = "text/story.txt"},
       80,
       "3/40 b.bndl  0 B of 1 B  0%  text/story.txt"},
      {{.Container = "b.bndl", .Done = 0, .Total = 1, .Position = 1, .Count = 1, .Entry = "text/story.txt"},
       80,
       "b.bndl  0 B of 1 B  0%  text/story.txt"},
      {{.Container = "b.bndl", .Done = 0, .Total = 1, .Position = 3, .Count = 40, .Entry = "a/long/folder/and/story.txt"},
       46,
       "3/40 b.bndl  0 B of 1 B  0%  a/long...ory.txt"},
      {{.Container = "b.bndl", .Done = 0, .Total = 1, .Position = 3, .Count = 40, .Entry = "a/long/folder/and/story.txt"},
       40,
       "3/40 b.bndl  0 B of 1 B  0%"},
  };
  for (const auto& [facts, width, text] : cases) {
    EXPECT_EQ(ProgressText(facts, width), text) << facts.Container << " in " << width;
    EXPECT_LT(ProgressText(facts, width).size(), width == 0 ? 80 : width);
  }
}

} // namespace
