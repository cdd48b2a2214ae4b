#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "failures/Failures.h"
#include "formats/arch01/ArchReadAhead.h"
#include "formats/arch01/ArchReader.h"
#include "formats/arch01/ChunkedContent.h"
#include "formats/arch01/readahead/WorkerPool.h"
#include "support/TempFolder.h"
#include "support/WrittenBytes.h"
#include "writers/ArchWriter.h"
#include "writers/DamagedStreams.h"

// The walk read ahead on workers hands over, call by call, what the reader
// gives reading each chunk in turn: the same steps, the same pieces of
// content, the same chunks, ends and failures, in the same order.

namespace {

using namespace testing_support;

// What a walk handed over, one line per step, piece, chunk, end or failure.
using Transcript = std::vector<std::string>;

std::string Line(const std::string& what, std::uint64_t a, std::uint64_t b = 0) {
  return what + " " + std::to_string(a) + " " + std::to_string(b);
}

// Walks the archive as the tools and dft do: every file without a problem is
// moved to, a stored one read, a chunked one's content taken; the walk goes on
// past problems, and a failure ends it.
template <typename Walk>
Transcript WalkThrough(Walk& walk, const std::function<ChunkRunEnd(const ArchEntry&, platform::ByteBuffer&, platform::ByteBuffer&,
                                                                   const platform::PieceSink&, const ChunkNote&)>& readChunks) {
  Transcript lines;
  platform::ByteBuffer input(0), output(0);
  TempFolder folder; // where stored entries are written
  try {
    for (ArchStep step = walk.Next(); step.What != ArchStep::Kind::End; step = walk.Next()) {
      if (step.What == ArchStep::Kind::Folder) {
        lines.push_back("folder " + std::string(step.Folder.Name));
        continue;
      }
      const ArchEntry& file = step.File;
      lines.push_back(Line("file " + std::string(file.Name), static_cast<std::uint64_t>(file.Problem)));
      if (file.Problem != ArchProblem::None || file.Folder.Problem != ArchProblem::None) continue;
      walk.GoToData(file);
      if (file.Record.PackMethod == ArchFileEntry::Stored) {
        const auto stored = walk.ReadStored(file, input);
        if (!stored.Bytes) {
          lines.push_back("stored none");
          continue;
        }
        const std::string bytes = WrittenBytes(*stored.Bytes, folder / ("stored" + std::to_string(file.Index)));
        lines.push_back(Line("stored", bytes.size(), std::hash<std::string>()(bytes)));
      } else if (file.Record.PackMethod == ArchFileEntry::Chunked) {
        const auto end = readChunks(
            file, input, output,
            [&](std::span<const char> piece) {
              lines.push_back(Line("piece", piece.size(), std::hash<std::string_view>()({piece.data(), piece.size()})));
            },
            [&](const ChunkYield& chunk) {
              lines.push_back(Line("chunk", chunk.Index, static_cast<std::uint64_t>(chunk.Offset)));
              lines.push_back(Line("yield", chunk.Produced, chunk.Damaged ? 1 : 0));
            });
        lines.push_back(Line("run end", static_cast<std::uint64_t>(end)));
      }
    }
    lines.push_back("walk end");
  } catch (const Exception& failure) {
    lines.push_back("raised " + std::string(failure.ClassName()) + ": " + failure.Message());
  }
  return lines;
}

Transcript InTurn(ArchReader& reader) {
  return WalkThrough(reader, [&](const ArchEntry& file, auto& input, auto& output, const auto& take, const auto& note) {
    return ReadChunkedContentInTurn(reader, file, input, output, take, note);
  });
}

Transcript ReadAhead(ArchReader& reader, WorkerPool& workers) {
  ArchReadAhead ahead(reader, workers);
  return WalkThrough(ahead, [&](const ArchEntry& file, auto& input, auto& output, const auto& take, const auto& note) {
    return ahead.ReadChunkedContent(file, input, output, take, note);
  });
}

// count chunks of 100,000 bytes of their own: raw for odd numbers, so that
// reads of them go past any read-ahead window; compressed for even ones.
std::vector<ArchChunk> Chunks(std::size_t first, std::size_t count) {
  std::vector<ArchChunk> chunks;
  for (std::size_t i = first; i < first + count; ++i) {
    const std::string content = std::to_string(i) + NoisyBytes(100000 + i).substr(i);
    chunks.push_back(i % 2 == 1 ? RawChunk(content) : CompressedChunk(content));
  }
  return chunks;
}

// Chunks of content whose sizes follow sizes, compressed each, so that the
// jobs' buffers serve chunks larger and smaller than those before: a chunk
// under 32 KiB is inflated in its turn, a larger one by a worker.
std::vector<ArchChunk> ChunksOfSizes(std::size_t first, const std::vector<std::size_t>& sizes) {
  std::vector<ArchChunk> chunks;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // Half noise, half runs of one byte: a chunk packs to about half.
    std::string bytes = std::to_string(first + i) + NoisyBytes(sizes[i] / 2);
    bytes.resize(sizes[i], 'r');
    chunks.push_back(CompressedChunk(bytes));
  }
  return chunks;
}

struct Case {
  const char* What;
  std::string Archive;
  // Where the file is cut after the reader opened it, so that reads the size
  // known at the open promised fail.
  std::optional<std::size_t> CutAfterOpen;
  std::string Shows; // a line that reading in turn hands over
};

std::vector<Case> Cases() {
  const DamagedStream damaged = DamagedStreams(NoisyBytes(3000), RepeatedDigits()).front();
  std::vector<ArchChunk> withDamage = Chunks(0, 3);
  withDamage.insert(withDamage.begin() + 1, DeclaredChunk(damaged.Stream, 4000));
  std::vector<ArchChunk> withFlood = Chunks(10, 2);
  withFlood.insert(withFlood.begin() + 1, DeclaredChunk(ZlibStream(std::string(3 << 20, 'f')), 10));
  const std::string many = MakeArch(
      {.Folders = {{.Name = "a",
                    .Files = {ChunkedFile("c1", Chunks(20, 6)),
                              StoredFile("s", "stored"),
                              ChunkedFile("c2", withDamage),
                              {.Name = "skipped", .PackMethod = 5, .Data = "x"},
                              ChunkedFile("c3", withFlood)}},
                   {.Name = "b\\..\\..", .Files = {ChunkedFile("under a refused folder", Chunks(30, 2))}},
                   {.Name = "c",
                    .Files = {ChunkedFile("..\\refused", Chunks(40, 2)),
                              ChunkedFile("negative", {RawChunk("ok"), {4, -4, "abcd"}}), ChunkedFile("c4", Chunks(50, 3))}}}});
  // A stored file large enough to be left in the archive and written a
  // window at a time, where the system does.
  const std::string largeStored = NoisyBytes(9000001);
  const std::string cutLater =
      MakeArch(OneFolder("d", {ChunkedFile("c1", Chunks(60, 4)), StoredFile("s", "stored"), StoredFile("large", largeStored),
                               ChunkedFile("c2", Chunks(70, 5)), ChunkedFile("c3", Chunks(80, 2))}));
  const std::string far =
      MakeArch(OneFolder("d", {ChunkedFile("c1", Chunks(90, 3)),
                               {.Name = "far", .PackMethod = 9, .Data = ChunkRun(Chunks(0, 1)), .DataOffset = -8},
                               ChunkedFile("c2", Chunks(95, 2))}));
  const std::vector<std::size_t> growing = {1000, 20000, 70000, 140000, 300000, 900000, 1500000};
  std::vector<std::size_t> growingThenShrinking = growing;
  growingThenShrinking.insert(growingThenShrinking.end(), growing.rbegin(), growing.rend());
  std::vector<std::size_t> alternating;
  for (std::size_t i = 0; i < 12; ++i)
    alternating.push_back(i % 2 == 0 ? 500 + i : 200000 + i);
  const std::string sized = MakeArch(OneFolder(
      "d", {ChunkedFile("growing then shrinking", ChunksOfSizes(0, growingThenShrinking)),
            ChunkedFile("small and large alternating", ChunksOfSizes(100, alternating)),
            ChunkedFile("small", ChunksOfSizes(200, {300})), ChunkedFile("growing again", ChunksOfSizes(300, growing))}));
  const std::string beyond = "raised EInOutError: " + IoResultMessage(IoResult::ReadBeyondEnd);
  const auto runEnd = [](ChunkRunEnd end) { return Line("run end", static_cast<std::uint64_t>(end)); };
  // Linux reads the archive ahead within the size it had at the open, so a
  // read past a later cut fails; Windows asks for the size at every read and
  // finds the file cut short.
#ifdef _WIN32
  const std::string cutAfterOpen = runEnd(ChunkRunEnd::CutShort);
  const std::string cutInsideStored = "stored none";
#else
  const std::string cutAfterOpen = beyond;
  const std::string cutInsideStored = beyond;
#endif
  return {
      {"files of every kind, problems among them", many, std::nullopt, runEnd(ChunkRunEnd::NegativeSize)},
      {"cut short inside the last file", many.substr(0, many.size() - 150000), std::nullopt, runEnd(ChunkRunEnd::CutShort)},
      {"cut after the open, inside a later file's chunk", cutLater, cutLater.size() - 250000, cutAfterOpen},
      {"cut after the open, inside the first file's chunk", cutLater, 300000, cutAfterOpen},
      {"cut after the open, inside a large stored file", cutLater, cutLater.find(largeStored) + 5000000, cutInsideStored},
      {"a later file's data at 2^31", far, std::nullopt, "raised EInOutError: " + IoResultMessage(131)},
      {"chunks growing and shrinking, small and large alternating", sized, std::nullopt, runEnd(ChunkRunEnd::Complete)},
  };
}

// Opens the archive, cuts it where the case says, and walks it.
Transcript Walk(const Case& c, const std::function<Transcript(ArchReader&)>& walk) {
  TempFolder folder;
  const auto path = folder / "a.arch01";
  WriteFileBytes(path, c.Archive);
  ArchReader reader(path.string());
  if (c.CutAfterOpen) std::filesystem::resize_file(path, *c.CutAfterOpen);
  return walk(reader);
}

TEST(ArchReadAhead, HandsOverWhatReadingInTurnGives) {
  for (const auto& c : Cases()) {
    const Transcript inTurn = Walk(c, InTurn);
    for (const unsigned threads : {0u, 1u, 2u, 4u}) {
      WorkerPool workers(threads);
      EXPECT_EQ(Walk(c, [&](ArchReader& reader) { return ReadAhead(reader, workers); }), inTurn) << c.What << ", " << threads;
    }
  }
}

TEST(ArchReadAhead, TheCasesShowWhatTheyAreFor) {
  for (const auto& c : Cases()) {
    const Transcript inTurn = Walk(c, InTurn);
    EXPECT_NE(std::find(inTurn.begin(), inTurn.end(), c.Shows), inTurn.end()) << c.What;
  }
}

TEST(ArchReadAhead, AWalkLeftEarlyLeavesTheWorkersFree) {
  // Chunks in flight when the walk is left are stopped and waited for; the
  // pool serves the next walk.
  WorkerPool workers(2);
  const Case c = Cases().front();
  for (int round = 0; round < 3; ++round) {
    Walk(c, [&](ArchReader& reader) {
      ArchReadAhead ahead(reader, workers);
      for (int step = 0; step < 3; ++step)
        ahead.Next();
      return Transcript{};
    });
    EXPECT_EQ(Walk(c, [&](ArchReader& reader) { return ReadAhead(reader, workers); }), Walk(c, InTurn)) << round;
  }
}

} // namespace
