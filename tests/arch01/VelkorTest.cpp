/*
 * Builds archives in memory, runs velkor on them and compares its output, exit code and the folder
 * tree left behind with what is expected. Three endings are told apart: success prints the
 * finished line and lets -d delete the archive; a refused or damaged archive prints the failed
 * line, still exits with 0 and is kept; an I/O failure stops after the start line, reports
 * EInOutError on standard error and exits with 1. The tests of single archives run through
 * Extract, and Kept adds the surviving archive to the expected tree. The last test gives velkor a
 * whole source folder in batch mode.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <zlib.h>

#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/ThreadCounts.h"
#include "writers/ArchWriter.h"
#include "writers/DamagedStreams.h"

namespace {

using namespace testing_support;

// Objects at namespace scope are initialised from top to bottom within a file, so Started has to
// stand before the two strings built on it, as Sixty4 has to stand before TwoChunks.
const std::string Started = Console("velkor", {"Extracting: a.arch01"});
const std::string Finished = Started + "Extracting finished...\n";
const std::string Failed = Started + "Extracting failed!\n";

// A two-chunk run: a compressed chunk of 64 bytes, whose stream
// zlib's run-length strategy makes 11 bytes long (padded to 12), then a raw
// chunk of 7 (padded to 8): 8 + 12 + 8 + 8 = 36 bytes, the second header at 20.
const std::string Sixty4(64, 'a');
const std::vector<ArchChunk> TwoChunks = {CompressedChunk(Sixty4, 1, Z_RLE), RawChunk("rawdata")};

// The cases that declare 10 and 100000 bytes for this content need its real length to lie between
// the two.
const std::string Repetitive = RepeatedDigits();

// Runs "velkor a.arch01 out -d" on the archive in a fresh folder, with one
// thread and with several, which must agree in every line and byte; the
// folder's whole tree afterwards: out/ and, when it was kept, a.arch01.
FolderRun Extract(const std::string& what, const std::string& archive) {
  // Because of -d the returned tree also shows how the run ended: a.arch01 is missing from it
  // after a success and present after a failure.
  return RunWithOneThreadAndSeveral(what, "velkor", {{"a.arch01", archive}}, {"a.arch01", "out", "-d"});
}

// The files, and the archive that -d keeps.
Tree Kept(const Tree& files, const std::string& archive) { return With(files, {{"a.arch01", archive}}); }

// Written leaves the archive out: the success cases compare it as it stands, the refused ones pass
// it through Kept first. An empty Written means that not even out/ is made.
struct Case {
  const char* What;
  std::string Archive;
  Tree Written;
};

// Other tests rest on this layout: they stop runs at 20 and 21 bytes and cut archives inside the
// second chunk. The assertions end the test early if zlib makes a stream of another length, before
// substr looks for the second header. That header holds PackedSize and UnpackedSize as
// little-endian 32-bit numbers, 7 and 7: equal sizes mark a raw chunk, and the padding byte is not
// counted.
TEST(Velkor, TheTwoChunkRunPadsEachChunkToAMultipleOfFour) {
  ASSERT_EQ(CompressedChunk(Sixty4, 1, Z_RLE).Data.size(), 11u);
  const std::string run = ChunkRun(TwoChunks);
  ASSERT_EQ(run.size(), 36u);
  EXPECT_EQ(run.substr(20, 8), std::string("\x07\0\0\0\x07\0\0\0", 8)) << "the second header";
}

// Some cases depend on the order of records. The name "p\q/w" works because an earlier folder
// record has made out/p/q; a file name does not make folders itself. The two records no folder
// claims have a ".." name and negative numbers, which would fail the run if velkor looked at them.
// A skipped record may point far past the archive's end, here to 2^30, without harm, but its
// folder is still made.
TEST(Velkor, ExtractsFoldersAndEntries) {
  // More than 65536 bytes, so that even one copy in a single chunk goes beyond that size.
  const std::string big = NoisyBytes(70000);
  // Large enough to be left in the archive and written a window at a time,
  // where the system does.
  const std::string large = NoisyBytes(9000001);
  // Used with three declared sizes. Declared as its own length, it counts as raw and comes out
  // still compressed; declared as 10 or 100000 bytes, it is inflated to its real end, whatever the
  // header claims.
  const std::string stream = ZlibStream(Repetitive);
  // ChunkRunSize is compared with the bytes used only after a chunk is done, so a run has at least
  // one chunk, even at size 0. With TwoChunks the first ends at 20: a size of 20 stops there,
  // while 21 takes the second chunk whole, though only one byte of it lies within the size.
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
       MakeArch({.Folders = {{.Name = "a", .Files = {StoredFile("1", "one"), StoredFile("2", "two")}},
                             {.Name = "b"},
                             {.Name = "c", .Files = {StoredFile("3", "three")}}},
                 .Unclaimed = {{.Name = "..", .DataOffset = -1}, {.Name = "5", .PackMethod = 9, .StoredSize = -1}}}),
       {{"out/", ""}, {"out/a/", ""}, {"out/a/1", "one"}, {"out/a/2", "two"}, {"out/c/", ""}, {"out/c/3", "three"}}},
      {"a folder name of two parts, an empty one, a file name into a folder made before",
       MakeArch({.Folders = {{.Name = "p\\q", .Files = {StoredFile("y", "2")}},
                             {.Name = "", .Files = {StoredFile("x", "1"), StoredFile("p\\q/w", "3")}}}}),
       {{"out/", ""}, {"out/x", "1"}, {"out/p/", ""}, {"out/p/q/", ""}, {"out/p/q/y", "2"}, {"out/p/q/w", "3"}}},
      {"stored entries; the later of two records with one path wins",
       MakeArch(OneFolder("s", {StoredFile("empty", ""), StoredFile("big", big), StoredFile("small", "small"),
                                StoredFile("large", large), StoredFile("twice", "first"), StoredFile("twice", "later")})),
       {{"out/", ""},
        {"out/s/", ""},
        {"out/s/empty", ""},
        {"out/s/big", big},
        {"out/s/small", "small"},
        {"out/s/large", large},
        {"out/s/twice", "later"}}},
      {"a run stops at ChunkRunSize 0, 20, 21, 36",
       MakeArch(OneFolder("r", {ChunkedFile("r0", TwoChunks, 0), ChunkedFile("r20", TwoChunks, 20),
                                ChunkedFile("r21", TwoChunks, 21), ChunkedFile("r36", TwoChunks, 36)})),
       {{"out/", ""},
        {"out/r/", ""},
        {"out/r/r0", Sixty4},
        {"out/r/r20", Sixty4},
        {"out/r/r21", Sixty4 + "rawdata"},
        {"out/r/r36", Sixty4 + "rawdata"}}},
      {"raw and compressed chunks",
       MakeArch(
           OneFolder("c", {ChunkedFile("raw", {RawChunk("12345"), RawChunk(""), RawChunk("678")}),
                           ChunkedFile("equal sizes are raw", {DeclaredChunk(stream, static_cast<std::int32_t>(stream.size()))}),
                           ChunkedFile("level 0", {CompressedChunk(Repetitive, 0)}),
                           ChunkedFile("level 9", {CompressedChunk(Repetitive, 9), CompressedChunk(big, 9)}),
                           ChunkedFile("beyond 65536", {CompressedChunk(big + big)}),
                           ChunkedFile("declared too small", {DeclaredChunk(stream, 10)}),
                           ChunkedFile("declared too large", {DeclaredChunk(stream, 100000)}),
                           ChunkedFile("one of two", {RawChunk("first"), RawChunk("second")}, 0)})),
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
    const auto run = Extract(c.What, c.Archive);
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
    // The file records name offsets 2 and 3 of the pool, so "ef" and "f" share their last letter
    // and their zero. The pool is built with its length of 5, since a string made from the bare
    // literal would end at the zero after "d".
    return MakeArch({.Folders = {{.Name = "d",
                                  .Files = {{.Name = "ef", .PackMethod = 9, .Data = ChunkRun(TwoChunks), .NameOffset = 2},
                                            {.Name = "f", .PackMethod = 0, .Data = "stored", .NameOffset = 3}},
                                  .NameOffset = 0}},
                     .Filler = filler,
                     .Pool = std::string("d\0ef\0", 5),
                     .Gap = gap});
  };
  // Both assertions make sure that the tables really start at odd offsets, with no padding after
  // the pool: 48 bytes of header + 5 = 53, and two records of 32 bytes lead to 117.
  ASSERT_EQ(archive(0, "").substr(53, 4), std::string("\x02\0\0\0", 4)) << "the first file record's NameOffset";
  ASSERT_EQ(archive(0, "").substr(117, 4), std::string("\0\0\0\0", 4)) << "the folder record's NameOffset";
  // No bit set, every bit set, the sign bit alone, and a mixture, each with and without a gap of
  // three bytes.
  for (const std::uint32_t filler : {0x00000000u, 0xFFFFFFFFu, 0x80000000u, 0x12345678u}) {
    for (const std::string gap : {"", "odd"}) {
      const auto run = Extract("filler " + std::to_string(filler), archive(filler, gap));
      EXPECT_EQ(run.Result.StandardOutput, Finished) << filler;
      EXPECT_EQ(run.Files, (Tree{{"out/", ""}, {"out/d/", ""}, {"out/d/ef", Sixty4 + "rawdata"}, {"out/d/f", "stored"}}))
          << filler;
    }
  }
}

TEST(Velkor, DamagedChunksAreWrittenAsFarAsTheyGoButTheExtractionFails) {
  const std::string first = NoisyBytes(3000), second = Repetitive;
  // A stream's length must differ from the size declared for it here, or the chunk would count as
  // raw and be copied without being inflated.
  for (const auto& [what, stream, yield] : DamagedStreams(first, second)) {
    // The extraction goes on through the rest of the run and every entry after it.
    const ArchChunk damaged = DeclaredChunk(stream, static_cast<std::int32_t>(first.size() + second.size()));
    // The raw chunk shows that velkor finds the next header although the stream before it broke
    // off, and the stored file behind it shows that later records are still reached.
    const std::string archive = MakeArch(
        OneFolder("d", {StoredFile("before", "b"), ChunkedFile("c", {damaged, RawChunk("+raw")}), StoredFile("after", "a")}));
    const auto run = Extract(what, archive);
    EXPECT_EQ(run.Result.StandardOutput, Failed) << what;
    EXPECT_EQ(run.Result.ExitCode, 0) << what;
    EXPECT_EQ(
        run.Files,
        Kept({{"out/", ""}, {"out/d/", ""}, {"out/d/before", "b"}, {"out/d/c", yield + "+raw"}, {"out/d/after", "a"}}, archive))
        << what << " (-d keeps the archive)";
  }
}

TEST(Velkor, RefusedArchivesFailAndKeepWhatWasWritten) {
  // What the first folder leaves behind. Cases that expect it place the bad record after that
  // folder's file, which shows that velkor writes as it goes and does not take back earlier files.
  const Tree ax{{"out/", ""}, {"out/a/", ""}, {"out/a/x", "1"}};
  const ArchFolderRecord a{.Name = "a", .Files = {StoredFile("x", "1")}};
  // Folder a stays in front, so its file is already written when velkor comes to the second
  // folder.
  const auto withSecond = [&](ArchFolderRecord second) { return MakeArch({.Folders = {a, std::move(second)}}); };
  const auto withFile = [&](ArchFileRecord file) { return MakeArch(OneFolder("a", {StoredFile("x", "1"), std::move(file)})); };
  // A table is refused when its length reaches 2^31: 0x04000000 records of 32 bytes, or 0x08000000
  // of 16. One record fewer fits a signed number and fails as a read beyond the end instead, in
  // the next test. Sizes are checked before anything of that entry is written: a negative
  // StoredSize leaves no file, a negative chunk leaves the file with the chunks before it. The
  // pair -4 and -4 is equal, as in a raw chunk, and must be refused all the same.
  const Case cases[] = {
      // ".." parts
      {"a second folder with a \"..\" part", withSecond({.Name = "b\\..\\..\\c", .Files = {StoredFile("y", "2")}}), ax},
      {"a folder named \"..\"", MakeArch(OneFolder("..", {StoredFile("x", "1")})), {}},
      {"a file name with a \"..\" part", withFile(StoredFile("..\\y", "2")), ax},
      {"a file name ending in \"/..\"", withFile(StoredFile("y/..", "2")), ax},
      // names outside the pool ("a\0x\0y\0" by default)
      {"a folder name beyond the pool", withSecond({.Name = "b", .Files = {StoredFile("y", "2")}, .NameOffset = 1000}), ax},
      {"a file name right at the pool's end", withFile({.Name = "y", .Data = "2", .NameOffset = 6}), ax},
      {"a name without its zero in the pool",
       MakeArch({.Folders = {{.Name = "a", .Files = {StoredFile("x", "1"), StoredFile("yy", "2")}}},
                 .Pool = std::string("a\0x\0yy", 6)}),
       ax},
      // the folders claim more records than the file table holds
      {"file counts beyond the table", withSecond({.Name = "b", .Files = {StoredFile("y", "2")}, .FileCount = 3}),
       With(ax, {{"out/b/", ""}, {"out/b/y", "2"}})},
      // lengths that do not fit a signed 32-bit number, negative sizes
      {"a file table of 2^31 bytes", MakeArch({.Folders = {a}, .FileCount = 0x04000000}), {}},
      {"a folder table of 2^31 bytes", MakeArch({.Folders = {a}, .FolderCount = 0x08000000}), {}},
      {"a negative StringPoolSize", MakeArch({.Folders = {a}, .StringPoolSize = -1}), {}},
      {"a negative StoredSize", withFile({.Name = "y", .Data = "2", .StoredSize = -2}), ax},
      {"a negative PackedSize", withFile(ChunkedFile("c", {RawChunk("ok"), {-4, 4, "abcd"}})), With(ax, {{"out/a/c", "ok"}})},
      {"a negative UnpackedSize", withFile(ChunkedFile("c", {RawChunk("ok"), {4, -4, "abcd"}})), With(ax, {{"out/a/c", "ok"}})},
      {"negative sizes of a raw chunk", withFile(ChunkedFile("c", {RawChunk("ok"), {-4, -4, "abcd"}})),
       With(ax, {{"out/a/c", "ok"}})},
  };
  for (const auto& c : cases) {
    const auto run = Extract(c.What, c.Archive);
    EXPECT_EQ(run.Result.StandardOutput, Failed) << c.What;
    EXPECT_EQ(run.Result.StandardError, "") << c.What;
    EXPECT_EQ(run.Result.ExitCode, 0) << c.What;
    EXPECT_EQ(run.Files, Kept(c.Written, c.Archive)) << c.What << " (-d keeps the archive)";
  }
}

TEST(Velkor, FailuresEndWithTheReport) {
  // "d\0f\0" is the pool; the file table lies at 52..83, the folder table at 84..99.
  const std::string small = MakeArch(OneFolder("d", {StoredFile("f", "data")}));
  // Cutting one byte off leaves three of the four bytes of y. The expected tree has no y at all,
  // so the length has to be checked before the file is created.
  const std::string twoStored = MakeArch(OneFolder("d", {StoredFile("x", "xx"), StoredFile("y", "yyyy")}));
  // The same cut on a file large enough to be written in windows, which must not leave a partly
  // written y either.
  const std::string largeLast = MakeArch(OneFolder("d", {StoredFile("x", "xx"), StoredFile("y", NoisyBytes(9000001))}));
  // Three bytes less take the padding byte and two of the seven data bytes of the second chunk.
  // Cutting a single byte would remove only padding.
  const std::string twoChunks = MakeArch(OneFolder("d", {ChunkedFile("c", TwoChunks)}));
  // Each chunk takes 8 + 4 bytes, so cutting 8 leaves four bytes of the second header, too few to
  // read both sizes.
  const std::string twoRaw = MakeArch(OneFolder("d", {ChunkedFile("c", {RawChunk("ab"), RawChunk("cd")})}));
  const Tree d{{"out/", ""}, {"out/d/", ""}};
  const std::string beyond = ReadBeyondEndMessage;
  // Like Case, with the text that the failure report must carry.
  struct FailureCase {
    const char* What;
    std::string Archive;
    std::string Message;
    Tree Written;
  };
  // The cuts of the small archive at 50, 60 and 90 fall into its pool (48..51), file table and
  // folder table, and 47 bytes are one short of a header. Until the tables are read nothing is
  // made, so these trees are empty. Later failures find out/d/ in place, even where the first
  // file's name or offset is at fault, and chunks written before the failure stay in their file.
  const FailureCase cases[] = {
      {"shorter than the header", std::string(47, 'h'), beyond, {}},
      {"ends inside the pool", small.substr(0, 50), beyond, {}},
      {"ends inside the file table", small.substr(0, 60), beyond, {}},
      {"ends inside the folder table", small.substr(0, 90), beyond, {}},
      {"a pool of 2^31 - 1 bytes", MakeArch({.Folders = {{.Name = "d"}}, .StringPoolSize = 0x7FFFFFFF}), beyond, {}},
      {"a file table of 2^31 - 32 bytes", MakeArch({.Folders = {{.Name = "d"}}, .FileCount = 0x03FFFFFF}), beyond, {}},
      {"a folder table of 2^31 - 16 bytes", MakeArch({.Folders = {{.Name = "d"}}, .FolderCount = 0x07FFFFFF}), beyond, {}},
      {"stored data past the end", twoStored.substr(0, twoStored.size() - 1), beyond, With(d, {{"out/d/x", "xx"}})},
      {"large stored data past the end", largeLast.substr(0, largeLast.size() - 1), beyond, With(d, {{"out/d/x", "xx"}})},
      {"a StoredSize far past the end", MakeArch(OneFolder("d", {{.Name = "f", .Data = "x", .StoredSize = 0x7FFFFFFF}})), beyond,
       d},
      {"cut inside the second chunk", twoChunks.substr(0, twoChunks.size() - 3), beyond, With(d, {{"out/d/c", Sixty4}})},
      {"cut inside the second chunk header", twoRaw.substr(0, twoRaw.size() - 8), beyond, With(d, {{"out/d/c", "ab"}})},
      {"a PackedSize far past the end", MakeArch(OneFolder("d", {ChunkedFile("c", {RawChunk("ab"), {0x7FFFFFF0, 4, "abcd"}})})),
       beyond, With(d, {{"out/d/c", "ab"}})},
      {"a stored entry at 2^31", MakeArch(OneFolder("d", {{.Name = "f", .Data = "x", .DataOffset = INT32_MIN}})),
       "I/O error 131.", d},
      {"a skipped entry at 2^31", MakeArch(OneFolder("d", {{.Name = "f", .PackMethod = 5, .DataOffset = INT32_MIN}})),
       "I/O error 131.", d},
      {"an empty file name", MakeArch(OneFolder("d", {StoredFile("", "x")})), AccessDeniedMessage, d},
      {"a file name into a missing folder", MakeArch(OneFolder("d", {StoredFile("sub\\f", "x")})), InvalidFilenameMessage, d},
  };
  for (const auto& c : cases) {
    const auto run = Extract(c.What, c.Archive);
    EXPECT_EQ(run.Result.StandardOutput, Started) << c.What;
    // The report is matched by its parts, and the whole text is printed when it does not fit.
    EXPECT_TRUE(IsFailureReport(run.Result.StandardError, "EInOutError", "velkor", c.Message))
        << c.What << ": " << run.Result.StandardError;
    EXPECT_EQ(run.Result.ExitCode, 1) << c.What;
    EXPECT_EQ(run.Files, Kept(c.Written, c.Archive)) << c.What << " (-d keeps the archive)";
  }
}

TEST(Velkor, BatchModeExtractsATreeAndDeletesOnlySuccesses) {
  TempFolder folder;
  const std::string good = MakeArch(OneFolder("g", {ChunkedFile("c", TwoChunks)}));
  const std::string upper = MakeArch(OneFolder("", {StoredFile("u", "upper")}));
  // The eight bytes of text differ from the declared 100, so the chunk is inflated and not copied.
  // It yields nothing, which leaves out/x/b/c as an empty file.
  const std::string damaged = MakeArch(OneFolder("b", {ChunkedFile("c", {DeclaredChunk("not zlib", 100)})}));
  // Refused at its first folder name, so it adds nothing to out/.
  const std::string refused = MakeArch(OneFolder("..", {StoredFile("r", "r")}));
  WriteFileBytes(folder / "src/a.arch01", good);
  WriteFileBytes(folder / "src/x/y/B.ARCH01", upper);
  WriteFileBytes(folder / "src/x/bad.arch01", damaged);
  WriteFileBytes(folder / "src/refused.arch01", refused);
  WriteFileBytes(folder / "src/notes.txt", good);
  // The paths are relative to the temporary folder, which is why the result lines below start with
  // src/.
  const auto result = RunTool("velkor", {"-batch", "src", "out", "-d"}, folder.Path());
  EXPECT_EQ(result.StandardError, "");
  // Two of the four archives fail, yet the batch as a whole ends with 0.
  EXPECT_EQ(result.ExitCode, 0);

  // The walk's order is the folder listing's: result lines in any order.
  const BatchConsole console = ParseBatchConsole(result.StandardOutput);
  EXPECT_EQ(console.Frame, BatchFrame("velkor", "arch01")) << result.StandardOutput;
  EXPECT_EQ(console.ResultSet(),
            (std::multiset<std::string>{"Extracting successfull: src/a.arch01", "Extracting successfull: src/x/y/B.ARCH01",
                                        "Extracting failed: src/x/bad.arch01", "Extracting failed: src/refused.arch01"}));
  // Only the two extracted archives are gone from src. The folder src/x/y/ stays, though its one
  // file was deleted.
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
