#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <zlib.h>

#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"

namespace {

using namespace testing_support;
using Tree = std::map<std::string, std::string>;

const std::string Started = Banner("Velkor v 0.1") + "Extracting: a.arch01\n";
const std::string Finished = Started + "Extracting finished...\n";
const std::string Failed = Started + "Extracting failed!\n";

ArchFileRecord Stored(const std::string& name, const std::string& data) { return {.Name = name, .PackMethod = 0, .Data = data}; }
ArchFileRecord Chunked(const std::string& name, const std::string& run, std::optional<std::uint32_t> runSize = {}) {
  return {.Name = name, .PackMethod = 9, .Data = run, .ChunkRunSize = runSize};
}
ArchContents OneFolder(const std::string& folder, std::vector<ArchFileRecord> files) {
  return {.Folders = {{.Name = folder, .Files = std::move(files)}}};
}

// A two-chunk run: a compressed chunk of 64 bytes, whose stream
// zlib's run-length strategy makes 11 bytes long (padded to 12), then a raw
// chunk of 7 (padded to 8): 8 + 12 + 8 + 8 = 36 bytes, the second header at 20.
const std::string Sixty4(64, 'a');
const std::string TwoChunkRun = ChunkRun({CompressedChunk(Sixty4, 1, Z_RLE), RawChunk("rawdata")});

const std::string Repetitive = [] {
  std::string text;
  for (int i = 0; i < 100; ++i)
    text += "0123456789";
  return text;
}();

// Runs "velkor a.arch01 out -d" on the archive in a fresh folder; the folder's
// whole tree afterwards: out/ and, when it was kept, a.arch01.
struct Extraction {
  ProgramResult Result;
  Tree Files;
};
Extraction Extract(const std::string& archive) {
  TempFolder folder;
  WriteFileBytes(folder / "a.arch01", archive);
  Extraction run{RunTool("velkor", {"a.arch01", "out", "-d"}, folder.Path()), {}};
  run.Files = TreeContents(folder.Path());
  return run;
}

Tree Kept(Tree files, const std::string& archive) {
  files["a.arch01"] = archive;
  return files;
}

struct Case {
  const char* What;
  std::string Archive;
  Tree Written;
};

TEST(Velkor, TheTwoChunkRunPadsEachChunkToAMultipleOfFour) {
  ASSERT_EQ(CompressedChunk(Sixty4, 1, Z_RLE).Data.size(), 11u);
  ASSERT_EQ(TwoChunkRun.size(), 36u);
  EXPECT_EQ(TwoChunkRun.substr(20, 8), std::string("\x07\0\0\0\x07\0\0\0", 8)) << "the second header";
}

TEST(Velkor, ExtractsFoldersAndEntries) {
  const std::string big = NoisyBytes(70000);
  const std::string stream = ZlibStream(Repetitive);
  const auto sized = [&](std::int32_t unpacked) { return ArchChunk{static_cast<std::int32_t>(stream.size()), unpacked, stream}; };
  const Case cases[] = {
      {"no folders: nothing, not even out", MakeArch({}), {}},
      {"a folder without files is not made; one with skipped records is",
       MakeArch({.Folders = {{.Name = "none"},
                             {.Name = "skipped",
                              .Files = {{.Name = "p1", .PackMethod = 1, .Data = "x"},
                                        {.Name = "p8", .PackMethod = 8, .Data = ChunkRun({RawChunk("x")})},
                                        {.Name = "p5", .PackMethod = 5, .DataOffset = 1 << 30}}}}}),
       {{"out/", ""}, {"out/skipped/", ""}}},
      {"folders claim 2, 0 and 1 of 5 records",
       MakeArch({.Folders = {{.Name = "a", .Files = {Stored("1", "one"), Stored("2", "two")}},
                             {.Name = "b"},
                             {.Name = "c", .Files = {Stored("3", "three")}}},
                 .Unclaimed = {{.Name = "..", .DataOffset = -1}, {.Name = "5", .PackMethod = 9, .StoredSize = -1}}}),
       {{"out/", ""}, {"out/a/", ""}, {"out/a/1", "one"}, {"out/a/2", "two"}, {"out/c/", ""}, {"out/c/3", "three"}}},
      {"a folder name of two parts, an empty one, a file name into a folder made before",
       MakeArch({.Folders = {{.Name = "p\\q", .Files = {Stored("y", "2")}},
                             {.Name = "", .Files = {Stored("x", "1"), Stored("p\\q/w", "3")}}}}),
       {{"out/", ""}, {"out/x", "1"}, {"out/p/", ""}, {"out/p/q/", ""}, {"out/p/q/y", "2"}, {"out/p/q/w", "3"}}},
      {"stored entries; the later of two records with one path wins",
       MakeArch(OneFolder("s", {Stored("empty", ""), Stored("big", big), Stored("small", "small"), Stored("twice", "first"),
                                Stored("twice", "later")})),
       {{"out/", ""},
        {"out/s/", ""},
        {"out/s/empty", ""},
        {"out/s/big", big},
        {"out/s/small", "small"},
        {"out/s/twice", "later"}}},
      {"a run stops at ChunkRunSize 0, 20, 21, 36",
       MakeArch(OneFolder("r", {Chunked("r0", TwoChunkRun, 0), Chunked("r20", TwoChunkRun, 20), Chunked("r21", TwoChunkRun, 21),
                                Chunked("r36", TwoChunkRun, 36)})),
       {{"out/", ""},
        {"out/r/", ""},
        {"out/r/r0", Sixty4},
        {"out/r/r20", Sixty4},
        {"out/r/r21", Sixty4 + "rawdata"},
        {"out/r/r36", Sixty4 + "rawdata"}}},
      {"raw and compressed chunks",
       MakeArch(OneFolder("c", {Chunked("raw", ChunkRun({RawChunk("12345"), RawChunk(""), RawChunk("678")})),
                                Chunked("equal sizes are raw", ChunkRun({{static_cast<std::int32_t>(stream.size()),
                                                                          static_cast<std::int32_t>(stream.size()), stream}})),
                                Chunked("level 0", ChunkRun({CompressedChunk(Repetitive, 0)})),
                                Chunked("level 9", ChunkRun({CompressedChunk(Repetitive, 9), CompressedChunk(big, 9)})),
                                Chunked("beyond 65536", ChunkRun({CompressedChunk(big + big)})),
                                Chunked("declared too small", ChunkRun({sized(10)})),
                                Chunked("declared too large", ChunkRun({sized(100000)})),
                                Chunked("one of two", ChunkRun({RawChunk("first"), RawChunk("second")}), 0)})),
       {{"out/", ""},
        {"out/c/", ""},
        {"out/c/raw", "12345678"},
        {"out/c/equal sizes are raw", stream},
        {"out/c/level 0", Repetitive},
        {"out/c/level 9", Repetitive + big},
        {"out/c/beyond 65536", big + big},
        {"out/c/declared too small", Repetitive},
        {"out/c/declared too large", Repetitive},
        {"out/c/one of two", "first"}}},
  };
  for (const auto& c : cases) {
    const auto run = Extract(c.Archive);
    EXPECT_EQ(run.Result.StandardOutput, Finished) << c.What;
    EXPECT_EQ(run.Result.StandardError, "") << c.What;
    EXPECT_EQ(run.Result.ExitCode, 0) << c.What;
    EXPECT_EQ(run.Files, c.Written) << c.What << " (the archive is deleted)";
  }
}

TEST(Velkor, FieldsThatAreNotExaminedChangeNothing) {
  // A pool of 5 bytes and two file records: the file table starts at 53 and
  // the folder table at 117. The stored file's name is the chunked one's tail.
  const auto archive = [](std::uint32_t filler, const std::string& gap) {
    return MakeArch({.Folders = {{.Name = "d",
                                  .Files = {{.Name = "ef", .PackMethod = 9, .Data = TwoChunkRun, .NameOffset = 2},
                                            {.Name = "f", .PackMethod = 0, .Data = "stored", .NameOffset = 3}},
                                  .NameOffset = 0}},
                     .Filler = filler,
                     .Pool = std::string("d\0ef\0", 5),
                     .Gap = gap});
  };
  ASSERT_EQ(archive(0, "").substr(53, 4), std::string("\x02\0\0\0", 4)) << "the first file record's NameOffset";
  ASSERT_EQ(archive(0, "").substr(117, 4), std::string("\0\0\0\0", 4)) << "the folder record's NameOffset";
  for (const std::uint32_t filler : {0x00000000u, 0xFFFFFFFFu, 0x80000000u, 0x12345678u}) {
    for (const std::string gap : {"", "odd"}) {
      const auto run = Extract(archive(filler, gap));
      EXPECT_EQ(run.Result.StandardOutput, Finished) << filler;
      EXPECT_EQ(run.Files, (Tree{{"out/", ""}, {"out/d/", ""}, {"out/d/ef", Sixty4 + "rawdata"}, {"out/d/f", "stored"}}))
          << filler;
    }
  }
}

TEST(Velkor, DamagedChunksAreWrittenAsFarAsTheyGoButTheExtractionFails) {
  const std::string first = NoisyBytes(3000), second = Repetitive;
  const FlushedStream flushed = ZlibStreamFlushedAfter(first, second);
  std::string damaged = flushed.Stream;
  damaged[flushed.FlushEnd] = '\xFF'; // the next block's header names the reserved block type
  std::string wrongCheck = ZlibStream(first + second);
  wrongCheck.back() = static_cast<char>(wrongCheck.back() ^ 1);
  const std::string cut = flushed.Stream.substr(0, flushed.FlushEnd);
  const std::string dictionary = ZlibStreamWithDictionary(second, first);
  const auto chunk = [](const std::string& data, std::size_t unpacked) {
    return ArchChunk{static_cast<std::int32_t>(data.size()), static_cast<std::int32_t>(unpacked), data};
  };
  const std::tuple<const char*, ArchChunk, std::string> cases[] = {
      {"damaged", chunk(damaged, 4000), first},
      {"cut short", chunk(cut, 4000), first},
      {"wrong check value", chunk(wrongCheck, 4000), first + second},
      {"not zlib", chunk("not zlib", 100), ""},
      {"preset dictionary", chunk(dictionary, second.size()), ""},
  };
  for (const auto& [what, bad, yield] : cases) {
    // The extraction goes on through the rest of the run and every entry after it.
    const std::string archive =
        MakeArch(OneFolder("d", {Stored("before", "b"), Chunked("c", ChunkRun({bad, RawChunk("+raw")})), Stored("after", "a")}));
    const auto run = Extract(archive);
    EXPECT_EQ(run.Result.StandardOutput, Failed) << what;
    EXPECT_EQ(run.Result.ExitCode, 0) << what;
    EXPECT_EQ(
        run.Files,
        Kept({{"out/", ""}, {"out/d/", ""}, {"out/d/before", "b"}, {"out/d/c", yield + "+raw"}, {"out/d/after", "a"}}, archive))
        << what << " (-d keeps the archive)";
  }
}

Tree Plus(Tree files, const Tree& more) {
  files.insert(more.begin(), more.end());
  return files;
}

TEST(Velkor, RefusedArchivesFailAndKeepWhatWasWritten) {
  const Tree ax{{"out/", ""}, {"out/a/", ""}, {"out/a/x", "1"}};
  const ArchFolderRecord a{.Name = "a", .Files = {Stored("x", "1")}};
  const auto withSecond = [&](ArchFolderRecord second) { return MakeArch({.Folders = {a, std::move(second)}}); };
  const auto withFile = [&](ArchFileRecord file) { return MakeArch(OneFolder("a", {Stored("x", "1"), std::move(file)})); };
  const Case cases[] = {
      // ".." parts
      {"a second folder with a \"..\" part", withSecond({.Name = "b\\..\\..\\c", .Files = {Stored("y", "2")}}), ax},
      {"a folder named \"..\"", MakeArch(OneFolder("..", {Stored("x", "1")})), {}},
      {"a file name with a \"..\" part", withFile(Stored("..\\y", "2")), ax},
      {"a file name ending in \"/..\"", withFile(Stored("y/..", "2")), ax},
      // names outside the pool ("a\0x\0y\0" by default)
      {"a folder name beyond the pool", withSecond({.Name = "b", .Files = {Stored("y", "2")}, .NameOffset = 1000}), ax},
      {"a file name right at the pool's end", withFile({.Name = "y", .Data = "2", .NameOffset = 6}), ax},
      {"a name without its zero in the pool",
       MakeArch({.Folders = {{.Name = "a", .Files = {Stored("x", "1"), Stored("yy", "2")}}}, .Pool = std::string("a\0x\0yy", 6)}),
       ax},
      // the folders claim more records than the file table holds
      {"file counts beyond the table", withSecond({.Name = "b", .Files = {Stored("y", "2")}, .FileCount = 3}),
       Plus(ax, {{"out/b/", ""}, {"out/b/y", "2"}})},
      // lengths that do not fit a signed 32-bit number, negative sizes
      {"a file table of 2^31 bytes", MakeArch({.Folders = {a}, .FileCount = 0x04000000}), {}},
      {"a folder table of 2^31 bytes", MakeArch({.Folders = {a}, .FolderCount = 0x08000000}), {}},
      {"a negative StringPoolSize", MakeArch({.Folders = {a}, .StringPoolSize = -1}), {}},
      {"a negative StoredSize", withFile({.Name = "y", .Data = "2", .StoredSize = -2}), ax},
      {"a negative PackedSize", withFile(Chunked("c", ChunkRun({RawChunk("ok"), {-4, 4, "abcd"}}))),
       Plus(ax, {{"out/a/c", "ok"}})},
      {"a negative UnpackedSize", withFile(Chunked("c", ChunkRun({RawChunk("ok"), {4, -4, "abcd"}}))),
       Plus(ax, {{"out/a/c", "ok"}})},
      {"negative sizes of a raw chunk", withFile(Chunked("c", ChunkRun({RawChunk("ok"), {-4, -4, "abcd"}}))),
       Plus(ax, {{"out/a/c", "ok"}})},
  };
  for (const auto& c : cases) {
    const auto run = Extract(c.Archive);
    EXPECT_EQ(run.Result.StandardOutput, Failed) << c.What;
    EXPECT_EQ(run.Result.StandardError, "") << c.What;
    EXPECT_EQ(run.Result.ExitCode, 0) << c.What;
    EXPECT_EQ(run.Files, Kept(c.Written, c.Archive)) << c.What << " (-d keeps the archive)";
  }
}

TEST(Velkor, FailuresEndWithTheReport) {
  // "d\0f\0" is the pool; the file table lies at 52..83, the folder table at 84..99.
  const std::string small = MakeArch(OneFolder("d", {Stored("f", "data")}));
  const std::string twoStored = MakeArch(OneFolder("d", {Stored("x", "xx"), Stored("y", "yyyy")}));
  const std::string twoChunks = MakeArch(OneFolder("d", {Chunked("c", TwoChunkRun)}));
  const std::string twoRaw = MakeArch(OneFolder("d", {Chunked("c", ChunkRun({RawChunk("ab"), RawChunk("cd")}))}));
  const Tree d{{"out/", ""}, {"out/d/", ""}};
  const std::string beyond = "Read beyond end of file.";
  const Case cases[] = {
      {"shorter than the header", std::string(47, 'h'), {}},
      {"ends inside the pool", small.substr(0, 50), {}},
      {"ends inside the file table", small.substr(0, 60), {}},
      {"ends inside the folder table", small.substr(0, 90), {}},
      {"a pool of 2^31 - 1 bytes", MakeArch({.Folders = {{.Name = "d"}}, .StringPoolSize = 0x7FFFFFFF}), {}},
      {"a file table of 2^31 - 32 bytes", MakeArch({.Folders = {{.Name = "d"}}, .FileCount = 0x03FFFFFF}), {}},
      {"a folder table of 2^31 - 16 bytes", MakeArch({.Folders = {{.Name = "d"}}, .FolderCount = 0x07FFFFFF}), {}},
      {"stored data past the end", twoStored.substr(0, twoStored.size() - 1), Plus(d, {{"out/d/x", "xx"}})},
      {"a StoredSize far past the end", MakeArch(OneFolder("d", {{.Name = "f", .Data = "x", .StoredSize = 0x7FFFFFFF}})), d},
      {"cut inside the second chunk", twoChunks.substr(0, twoChunks.size() - 3), Plus(d, {{"out/d/c", Sixty4}})},
      {"cut inside the second chunk header", twoRaw.substr(0, twoRaw.size() - 8), Plus(d, {{"out/d/c", "ab"}})},
      {"a PackedSize far past the end",
       MakeArch(OneFolder("d", {Chunked("c", ChunkRun({RawChunk("ab"), {0x7FFFFFF0, 4, "abcd"}}))})),
       Plus(d, {{"out/d/c", "ab"}})},
  };
  for (const auto& c : cases) {
    const auto run = Extract(c.Archive);
    EXPECT_EQ(run.Result.StandardOutput, Started) << c.What;
    EXPECT_TRUE(IsFailureReport(run.Result.StandardError, "EInOutError", "velkor", beyond))
        << c.What << ": " << run.Result.StandardError;
    EXPECT_EQ(run.Result.ExitCode, 1) << c.What;
    EXPECT_EQ(run.Files, Kept(c.Written, c.Archive)) << c.What;
  }
  const std::tuple<const char*, std::string, std::string> others[] = {
      {"a stored entry at 2^31", MakeArch(OneFolder("d", {{.Name = "f", .Data = "x", .DataOffset = INT32_MIN}})),
       "I/O error 131."},
      {"a skipped entry at 2^31", MakeArch(OneFolder("d", {{.Name = "f", .PackMethod = 5, .DataOffset = INT32_MIN}})),
       "I/O error 131."},
      {"an empty file name", MakeArch(OneFolder("d", {Stored("", "x")})), "File access denied."},
      {"a file name into a missing folder", MakeArch(OneFolder("d", {Stored("sub\\f", "x")})), "Invalid filename."},
  };
  for (const auto& [what, archive, message] : others) {
    const auto run = Extract(archive);
    EXPECT_EQ(run.Result.StandardOutput, Started) << what;
    EXPECT_TRUE(IsFailureReport(run.Result.StandardError, "EInOutError", "velkor", message))
        << what << ": " << run.Result.StandardError;
    EXPECT_EQ(run.Result.ExitCode, 1) << what;
    EXPECT_EQ(run.Files, Kept(d, archive)) << what;
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

TEST(Velkor, BatchModeExtractsATreeAndDeletesOnlySuccesses) {
  TempFolder folder;
  const std::string good = MakeArch(OneFolder("g", {Chunked("c", TwoChunkRun)}));
  const std::string upper = MakeArch(OneFolder("", {Stored("u", "upper")}));
  const std::string damaged = MakeArch(OneFolder("b", {Chunked("c", ChunkRun({{8, 100, "not zlib"}}))}));
  const std::string refused = MakeArch(OneFolder("..", {Stored("r", "r")}));
  WriteFileBytes(folder / "src/a.arch01", good);
  WriteFileBytes(folder / "src/x/y/B.ARCH01", upper);
  WriteFileBytes(folder / "src/x/bad.arch01", damaged);
  WriteFileBytes(folder / "src/refused.arch01", refused);
  WriteFileBytes(folder / "src/notes.txt", good);
  const auto result = RunTool("velkor", {"-batch", "src", "out", "-d"}, folder.Path());
  EXPECT_EQ(result.StandardError, "");
  EXPECT_EQ(result.ExitCode, 0);

  const std::string hyphens(32, '-');
  const auto lines = Lines(result.StandardOutput);
  ASSERT_EQ(lines.size(), 4u + 2 + 4 + 2);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.begin() + 6),
            (std::vector<std::string>{"Extracting arch01 files started...", hyphens}));
  EXPECT_EQ(std::set<std::string>(lines.begin() + 6, lines.begin() + 10),
            (std::set<std::string>{"Extracting successfull: src/a.arch01", "Extracting successfull: src/x/y/B.ARCH01",
                                   "Extracting failed: src/x/bad.arch01", "Extracting failed: src/refused.arch01"}));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 10, lines.end()),
            (std::vector<std::string>{hyphens, "Extracting arch01 files finished..."}));
  EXPECT_EQ(TreeContents(folder.Path()), (Tree{{"out/", ""},
                                               {"out/g/", ""},
                                               {"out/g/c", Sixty4 + "rawdata"},
                                               {"out/x/", ""},
                                               {"out/x/b/", ""},
                                               {"out/x/b/c", ""},
                                               {"out/x/y/", ""},
                                               {"out/x/y/u", "upper"},
                                               {"src/", ""},
                                               {"src/notes.txt", good},
                                               {"src/refused.arch01", refused},
                                               {"src/x/", ""},
                                               {"src/x/bad.arch01", damaged},
                                               {"src/x/y/", ""}}));
}

} // namespace
