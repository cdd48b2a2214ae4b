#include <climits>
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/Sanitizers.h"
#include "support/TempFolder.h"
#include "support/ThreadCounts.h"
#include "support/posix/OneProcessor.h"
#include "support/posix/SystemCallTrace.h"
#include "writers/ArchWriter.h"
#include "writers/DamagedStreams.h"

// velkor inflating on several threads, on archives that keep many chunks in
// flight ahead of the one being written: every run prints, writes and ends
// exactly as the run with one thread, to the byte, whatever the archive
// holds and wherever it fails; a whole archive gives the files the writers
// made.

namespace {

using namespace testing_support;

constexpr std::size_t ChunkSize = 64 * 1024;

// Bytes of their own for each number: noisy ones for odd numbers, which
// deflate hardly shrinks, repetitive ones for even numbers, which it shrinks
// well, so that chunks of every ratio and every block kind come along.
std::string Content(std::size_t number, std::size_t size) {
  const std::string prefix = std::to_string(number) + ":";
  std::string bytes = prefix;
  if (number % 2 == 1) {
    bytes += NoisyBytes(size + number).substr(number);
  } else {
    while (bytes.size() < size)
      bytes += RepeatedDigits();
  }
  bytes.resize(size);
  return bytes;
}

// count chunks of ChunkSize, each compressed on its own; their content is
// added to content.
std::vector<ArchChunk> LargeChunks(std::size_t first, std::size_t count, std::string& content) {
  std::vector<ArchChunk> chunks;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string bytes = Content(first + i, ChunkSize);
    content += bytes;
    chunks.push_back(CompressedChunk(bytes));
  }
  return chunks;
}

struct Archive {
  std::string Bytes;
  Tree Written; // below out/, when the archive is whole
};

// Files as real archives hold most of theirs: small, in one compressed chunk
// each, spread over many folders; among them raw chunks, stored files, runs of
// two chunks, and skipped records.
Archive ManySmallFiles() {
  ArchContents contents;
  Tree written{{"out/", ""}};
  for (std::size_t f = 0; f < 12; ++f) {
    ArchFolderRecord folder{.Name = "f" + std::to_string(f)};
    written["out/" + folder.Name + "/"] = "";
    for (std::size_t n = 0; n < 25; ++n) {
      const std::size_t number = f * 25 + n;
      const std::string name = "n" + std::to_string(n);
      const std::string content = Content(number, number * 37 % 5000);
      if (number % 13 == 0) {
        folder.Files.push_back({.Name = name, .PackMethod = 5, .Data = content});
        continue;
      }
      const std::size_t half = content.size() / 2;
      switch (number % 4) {
      case 0: folder.Files.push_back(StoredFile(name, content)); break;
      case 1: folder.Files.push_back(ChunkedFile(name, {RawChunk(content)})); break;
      case 2:
        folder.Files.push_back(
            ChunkedFile(name, {CompressedChunk(content.substr(0, half)), CompressedChunk(content.substr(half))}));
        break;
      default: folder.Files.push_back(ChunkedFile(name, {CompressedChunk(content)})); break;
      }
      written["out/" + folder.Name + "/" + name] = content;
    }
    contents.Folders.push_back(std::move(folder));
  }
  return {MakeArch(contents), written};
}

// Three large files in chunks of 64 KiB, then the files given, in one folder.
Archive LargeFilesThen(std::vector<ArchFileRecord> after, Tree writtenAfter = {}) {
  std::vector<ArchFileRecord> files;
  Tree written{{"out/", ""}, {"out/d/", ""}};
  for (std::size_t i = 0; i < 3; ++i) {
    std::string content;
    const std::string name = "large" + std::to_string(i);
    files.push_back(ChunkedFile(name, LargeChunks(i * 100, 16, content)));
    written["out/d/" + name] = content;
  }
  files.insert(files.end(), after.begin(), after.end());
  return {MakeArch(OneFolder("d", std::move(files))), With(written, writtenAfter)};
}

TEST(ParallelInflation, WholeArchivesGiveTheWritersFiles) {
  std::string bombContent;
  const std::string flood(3 << 20, 'z');
  std::string tail;
  std::vector<ArchChunk> withBomb = LargeChunks(500, 2, bombContent);
  // A chunk that declares 10 bytes and yields 3 MiB, handed over in pieces.
  withBomb.push_back(DeclaredChunk(ZlibStream(flood), 10));
  const auto after = LargeChunks(600, 3, tail);
  withBomb.insert(withBomb.end(), after.begin(), after.end());
  // A small chunk, which the writer inflates itself, a large one, which a
  // worker takes, and the flood: the writer, waiting for the large one,
  // takes the flood ahead of its turn, finds that it must be handed over in
  // pieces, and leaves it to its turn.
  const std::string large = Content(7, 3 << 19);
  const std::vector<ArchChunk> floodBehindLarge = {CompressedChunk("small"), CompressedChunk(large),
                                                   DeclaredChunk(ZlibStream(flood), 10), CompressedChunk("end")};
  const struct {
    const char* What;
    Archive Whole;
  } cases[] = {
      {"many small files", ManySmallFiles()},
      {"large files in chunks of 64 KiB", LargeFilesThen({})},
      {"a chunk that yields far more than it declares, among others",
       LargeFilesThen({ChunkedFile("bomb", withBomb), StoredFile("after", "stored")},
                      {{"out/d/bomb", bombContent + flood + tail}, {"out/d/after", "stored"}})},
      {"a chunk that yields far more than it declares, right after a large one",
       Archive{MakeArch(OneFolder("d", {ChunkedFile("flood", floodBehindLarge)})),
               {{"out/", ""}, {"out/d/", ""}, {"out/d/flood", "small" + large + flood + "end"}}}},
  };
  for (const auto& c : cases) {
    const auto run = RunWithOneThreadAndSeveral(c.What, "velkor", {{"a.arch01", c.Whole.Bytes}}, {"a.arch01", "out"});
    EXPECT_EQ(run.Result.StandardOutput, Console("velkor", {"Extracting: a.arch01", "Extracting finished..."})) << c.What;
    EXPECT_EQ(run.Result.ExitCode, 0) << c.What;
    EXPECT_TRUE(run.Files == With(c.Whole.Written, {{"a.arch01", c.Whole.Bytes}})) << c.What;
  }
}

TEST(ParallelInflation, FailuresAheadComeInTheirTurn) {
  std::string content;
  const auto chunks = LargeChunks(800, 8, content);
  const std::string cutArchive = LargeFilesThen({ChunkedFile("cut", chunks)}).Bytes;
  const DamagedStream damaged = DamagedStreams(Content(1, 3000), Content(2, 3000)).front();
  std::vector<ArchChunk> withDamage(chunks.begin(), chunks.begin() + 2);
  withDamage.push_back(DeclaredChunk(damaged.Stream, 6000));
  withDamage.insert(withDamage.end(), chunks.begin() + 2, chunks.end());
  const std::string started = Console("velkor", {"Extracting: a.arch01"});
  const struct {
    const char* What;
    std::string Archive;
    std::string Console;
    std::string Message; // of the failure report; none for a run that ends in its result line
  } cases[] = {
      {"cut inside a chunk's data", cutArchive.substr(0, cutArchive.size() - 1000), started, ReadBeyondEndMessage},
      {"a chunk header past the archive's end",
       LargeFilesThen({ChunkedFile("long", chunks, static_cast<std::uint32_t>(ChunkRun(chunks).size() + 8))}).Bytes, started,
       ReadBeyondEndMessage},
      {"a damaged stream, then more chunks and files",
       LargeFilesThen({ChunkedFile("damaged", withDamage), ChunkedFile("after", chunks)}).Bytes, started + "Extracting failed!\n",
       ""},
      {"a later file's data at 2^31",
       LargeFilesThen({{.Name = "far", .PackMethod = 9, .Data = ChunkRun(chunks), .DataOffset = INT32_MIN}}).Bytes, started,
       "I/O error 131."},
      {"a later chunk of negative size", LargeFilesThen({ChunkedFile("negative", {chunks[0], {4, -4, "abcd"}, chunks[1]})}).Bytes,
       started + "Extracting failed!\n", ""},
      {"a later name with a \"..\" part", LargeFilesThen({ChunkedFile("..\\up", chunks)}).Bytes, started + "Extracting failed!\n",
       ""},
      {"a later file name that is empty", LargeFilesThen({ChunkedFile("", chunks)}).Bytes, started, AccessDeniedMessage},
      {"a later stored file past the end",
       LargeFilesThen({{.Name = "s", .Data = "x", .StoredSize = 0x7FFFFFFF}, ChunkedFile("after", chunks)}).Bytes, started,
       ReadBeyondEndMessage},
  };
  for (const auto& c : cases) {
    const auto run = RunWithOneThreadAndSeveral(c.What, "velkor", {{"a.arch01", c.Archive}}, {"a.arch01", "out"});
    EXPECT_EQ(run.Result.StandardOutput, c.Console) << c.What;
    if (c.Message.empty()) {
      EXPECT_EQ(run.Result.StandardError, "") << c.What;
    } else {
      EXPECT_TRUE(IsFailureReport(run.Result.StandardError, "EInOutError", "velkor", c.Message))
          << c.What << ": " << run.Result.StandardError;
    }
    EXPECT_EQ(run.Result.ExitCode, c.Message.empty() ? 0 : 1) << c.What;
  }
}

TEST(ParallelInflation, ThreadsStartOnlyWhereMoreThanOneMayRun) {
  TempFolder folder;
  if (const auto why = WhyTracingIsUnavailable(folder.Path())) GTEST_SKIP() << *why;
  WriteFileBytes(folder / "work/a.arch01", LargeFilesThen({}).Bytes);
  // The threads velkor starts, the variable unset for 0.
  const auto threadsStarted = [&](unsigned setting, bool oneProcessor) {
    const EnvironmentSetting threads(ThreadsVariable, setting == 0 ? std::nullopt : std::optional(std::to_string(setting)));
    const auto onOne = oneProcessor ? std::make_unique<OnOneProcessor>() : nullptr;
    const auto result = RunToolTraced("velkor", {"a.arch01", "out"}, folder / "work", "clone,clone3", folder / "trace");
    EXPECT_EQ(result.ExitCode, 0) << result.StandardError;
    std::filesystem::remove_all(folder / "work/out");
    std::size_t started = 0;
    for (const auto& call : ReadTrace(folder / "trace"))
      started += call.Result > 0 ? 1 : 0;
    return started;
  };
  // The thread that writes is one of those set. A sanitizer may start a
  // thread of its own along with the first one.
  const std::size_t sanitizers = threadsStarted(2, false) - 1;
  EXPECT_TRUE(sanitizers == 0 || UnderSanitizers) << sanitizers;
  EXPECT_EQ(threadsStarted(1, false), 0u) << "one thread set";
  EXPECT_EQ(threadsStarted(0, true), 0u) << "one processor allowed";
  EXPECT_EQ(threadsStarted(3, true), 2 + sanitizers) << "three threads set, on one processor";
  EXPECT_EQ(threadsStarted(5, false), 4 + sanitizers) << "five threads set";
}

} // namespace
