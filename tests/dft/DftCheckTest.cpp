/*
 * Builds archives, bundles and sound banks in memory, intact or with one chosen fault, and checks
 * what the dft program's test command says about them. Most cases are rows of a table that one
 * helper turns into a run and compares with the expected problem lines, summary and exit code.
 * Damaged or refused entries give exit code 1, warnings alone give 0, and a container that cannot
 * be opened gives 2. Archive entries have positions of their own, so a fault in one leaves the
 * others checkable, while a bundle or bank is walked in sequence and may have to stop early.
 */
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/JsonLines.h"
#include "support/RunOnFiles.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/DamagedStreams.h"
#include "writers/SoundBankWriter.h"

// dft test: every entry read and decoded, nothing written; one line per
// problem on standard error naming container and entry, a summary line per
// container on standard output; with --json, both as JSON Lines.

namespace {

using namespace testing_support;
using nlohmann::json;

// Digits holds 1000 bytes and Noise 3000, so a stream made from both declares 4000 bytes, and 3000
// come out when only the first part survives.
const std::string Digits = RepeatedDigits();
const std::string Noise = NoisyBytes(3000);

// The checked count includes damaged and refused entries: three entries with one refused read "3
// entries checked, 0 damaged, 1 refused".
std::string Summary(const std::string& container, int checked, int damaged, int refused, int warnings) {
  return container + ": " + std::to_string(checked) + " entries checked, " + std::to_string(damaged) + " damaged, " +
         std::to_string(refused) + " refused, " + std::to_string(warnings) + " warnings";
}

// Where a chunk's header lies: right before its data, which the test knows.
std::string ChunkOffset(const std::string& container, const std::string& chunkData) {
  // A chunk header is 8 bytes long, so data found at byte 100 has its header at 92. The data must
  // occur in the container and must not be empty: an empty string is found at 0, and 0 - 8 wraps
  // around. With repeated data the first occurrence decides.
  return std::to_string(container.find(chunkData) - 8);
}

// One run of the command on a single container, with everything it is expected to print.
struct Check {
  std::string What;
  std::string Container; // its file name
  std::string Bytes;
  std::vector<std::string> Arguments; // before the container
  std::vector<std::string> Problems;  // the lines on standard error, each after "dft: CONTAINER: "
  std::string Summary;
  int ExitCode;
};

// Puts the options before the container name, runs the command on just that file and compares both
// streams in full, so an extra, missing or reordered line fails the case.
void ExpectCheck(const Check& check) {
  std::vector<std::string> arguments{"test"};
  arguments.insert(arguments.end(), check.Arguments.begin(), check.Arguments.end());
  arguments.push_back(check.Container);
  const auto result = RunOnFiles("dft", {{check.Container, check.Bytes}}, arguments);
  std::vector<std::string> problems;
  // The rows leave out the prefix that all problem lines of a container share; it is added here.
  for (const auto& problem : check.Problems)
    problems.push_back("dft: " + check.Container + ": " + problem);
  EXPECT_EQ(result.StandardError, Lines(problems)) << check.What;
  EXPECT_EQ(result.StandardOutput, Lines({check.Summary})) << check.What;
  EXPECT_EQ(result.ExitCode, check.ExitCode) << check.What;
}

TEST(DftTest, IntactContainersPass) {
  // The archive entry with packing method 5 raises no problem but is counted among the 4 checked.
  // The file in the folder with the empty name and the entries without data must pass as well.
  const Check checks[] = {
      {"an archive",
       "a.arch01",
       MakeArch({.Folders = {{.Name = "d",
                              .Files = {StoredFile("s", Noise),
                                        ChunkedFile("c", {CompressedChunk(Digits, 9), RawChunk("raw")}),
                                        {.Name = "skipped", .PackMethod = 5, .Data = "x"}}},
                             {.Name = "", .Files = {StoredFile("top", "")}}}}),
       {},
       {},
       Summary("a.arch01", 4, 0, 0, 0),
       0},
      {"an empty archive", "e.arch01", MakeArch({}), {}, {}, Summary("e.arch01", 0, 0, 0, 0), 0},
      {"a bundle", "b.bndl", MakeBundle({.Entries = {{"x\\y", Noise}, {"z", ""}}}), {}, {}, Summary("b.bndl", 2, 0, 0, 0), 0},
      {"a bank", "v.bank", MakeSoundBank({.Entries = {{Noise}, {Digits}}}), {}, {}, Summary("v.bank", 2, 0, 0, 0), 0},
  };
  for (const auto& check : checks)
    ExpectCheck(check);
}

TEST(DftTest, NamesEveryFaultOfAnArchiveAndChecksEveryEntry) {
  // Sets the faulty file between two intact ones. A summary of 3 checked with a single problem
  // then proves that the fault neither stopped the walk nor spread to its neighbours.
  const auto archive = [](ArchFileRecord file) {
    return MakeArch(OneFolder("d", {StoredFile("before", "b"), std::move(file), StoredFile("after", "a")}));
  };
  // For faults that count as damage: one damaged entry among the three that the archive helper
  // makes.
  const auto faulty = [&](const char* what, ArchFileRecord file, std::string problem) {
    return Check{what, "f.arch01", archive(std::move(file)), {}, {std::move(problem)}, Summary("f.arch01", 3, 1, 0, 0), 1};
  };
  // Takes finished bytes and a count of its own, because a fault in a folder's name needs an
  // archive built differently, with a single file.
  const auto refused = [&](const char* what, std::string bytes, std::string problem, int checked) {
    return Check{what, "f.arch01", std::move(bytes), {}, {std::move(problem)}, Summary("f.arch01", checked, 0, 1, 0), 1};
  };
  // An entry whose name cannot be read is reported by its zero-based index, "#1" for the middle
  // one. A data position of -2 is read as unsigned, 4294967294, and reported in spite of the
  // packing method. Chunks are numbered from 0 too, so a run with two real chunks breaks off in
  // chunk 2. A folder that claims 3 records while the table holds 1 gives one problem at the first
  // missing record, so 2 entries count as checked, not 3.
  std::vector<Check> checks = {
      refused("a file name with a \"..\" part", archive(StoredFile("..\\x", "1")), "d/../x: refused: the name has a \"..\" part",
              3),
      refused("a folder name with a \"..\" part", MakeArch(OneFolder("a\\..", {StoredFile("x", "1")})),
              "a/../x: refused: the folder's name has a \"..\" part", 1),
      refused("a name outside the pool", archive({.Name = "y", .Data = "2", .NameOffset = 1000}),
              "#1: refused: the name lies outside the string pool or has no terminating zero in it", 3),
      refused("a folder name without its zero in the pool",
              MakeArch({.Folders = {{.Name = "dd", .Files = {StoredFile("x", "1")}}}, .Pool = std::string("dd", 2)}),
              "#0: refused: the folder's name lies outside the string pool or has no terminating zero in it", 1),
      faulty("a data position beyond 2 GiB", {.Name = "far", .PackMethod = 7, .DataOffset = -2},
             "d/far: its data position 4294967294 is at or beyond 2 GiB"),
      faulty("a negative stored size", {.Name = "neg", .Data = "2", .StoredSize = -2}, "d/neg: negative size -2"),
      faulty("a chunk's negative size", ChunkedFile("neg", {RawChunk("ok"), {4, -4, "abcd"}}),
             "d/neg: chunk 1 has a negative size"),
      faulty("stored data past the end", {.Name = "long", .Data = "2", .DataOffset = 1 << 20},
             "d/long: cut short by the end of the file"),
      faulty("a chunk run past the end", ChunkedFile("run", {RawChunk("ok"), RawChunk("ok")}, 1000),
             "d/run: cut short by the end of the file in chunk 2"),
      {"folders that claim more records than the table holds",
       "f.arch01",
       MakeArch({.Folders = {{.Name = "d", .Files = {StoredFile("x", "1")}, .FileCount = 3}}}),
       {},
       {"#1: its folder claims more file records than the file table holds"},
       Summary("f.arch01", 2, 1, 0, 0),
       1},
  };
  for (const auto& [what, stream, yield] : DamagedStreams(Noise, Digits)) {
    // The first chunk's 2 bytes are padded to "okpp", a mark that can be found whatever stream
    // follows. The second chunk declares 3000 + 1000 = 4000 bytes, more than the damaged stream
    // gives.
    const std::string bytes = archive(
        ChunkedFile("c", {RawChunk("ok"), DeclaredChunk(stream, static_cast<std::int32_t>(Noise.size() + Digits.size()))}));
    // The stream may be empty; then the chunk header lies right behind the first chunk's padded data.
    const std::string offset = std::to_string(bytes.find("okpp") + 4);
    checks.push_back({what,
                      "f.arch01",
                      bytes,
                      {},
                      {"d/c: damaged compressed chunk 1 at offset " + offset + ": " + std::to_string(yield.size()) +
                       " bytes came out, 4000 declared"},
                      Summary("f.arch01", 3, 1, 0, 0),
                      1});
  }
  for (const auto& check : checks)
    ExpectCheck(check);
}

TEST(DftTest, AWrongDeclaredSizeIsAWarning) {
  const std::string stream = ZlibStream(Digits);
  // Both chunks hold the same 1000 bytes. Only the first declares them wrongly, so one warning is
  // expected, and the search for the stream also finds that first chunk.
  const std::string bytes =
      MakeArch(OneFolder("d", {ChunkedFile("w", {DeclaredChunk(stream, 10), DeclaredChunk(stream, 1000)})}));
  ExpectCheck({"declared 10 for 1000",
               "w.arch01",
               bytes,
               {},
               {"d/w: warning: chunk 0 at offset " + ChunkOffset(bytes, stream) + " declares 10 bytes and holds 1000"},
               Summary("w.arch01", 1, 0, 0, 1),
               0});
}

// Entries behind the stopping point are left out of the checked count and given as not reached:
// with four entries and a cut in the second, 2 are checked and 2 are not reached.
TEST(DftTest, ABundleOrBankEndsItsWalkAtAnEntryItCannotGetPast) {
  const std::string bundle = MakeBundle({.Entries = {{"a", "1"}, {"b", "cut here"}, {"c", "3"}, {"d", "4"}}});
  const std::string bank = MakeSoundBank({.Entries = {{Noise}, {Digits}, {Noise}}});
  // A ".." name is refused without ending the walk, because the position of the next entry is
  // still known; all 3 entries are checked there. Sounds have no names of their own and are
  // reported as the bank's name, the index and ".wav". The overlong sound claims 0xFFFFFFF0 =
  // 4294967280 bytes, and the reported total of 4294967304 exceeds the largest 32-bit value,
  // 4294967295.
  const Check checks[] = {
      {"a bundle cut inside its second entry",
       "c.bndl",
       bundle.substr(0, bundle.find("cut here") + 3),
       {},
       {"b: cut short by the end of the file; entries not reached after it: 2"},
       Summary("c.bndl", 2, 1, 0, 0),
       1},
      {"a bundle whose name table ends early",
       "n.bndl",
       MakeBundle({.Entries = {{"a", "1"}, {"b", "2"}, {"c", "3"}}, .NameTable = BundleNameTable({{"a", "1"}})}),
       {},
       {"#1: refused: the name table holds no whole name for it; entries not reached after it: 1"},
       Summary("n.bndl", 2, 0, 1, 0),
       1},
      {"a bundle name with a \"..\" part",
       "p.bndl",
       MakeBundle({.Entries = {{"a", "1"}, {"..\\b", "2"}, {"c", "3"}}}),
       {},
       {"../b: refused: the name has a \"..\" part"},
       Summary("p.bndl", 3, 0, 1, 0),
       1},
      {"a bank cut inside its second sound",
       "v.bank",
       bank.substr(0, bank.find(Digits) + 10),
       {"--format", "bank"},
       {"v.bank1.wav: cut short by the end of the file; entries not reached after it: 1"},
       Summary("v.bank", 2, 1, 0, 0),
       1},
      {"a sound too long for a WAV file",
       "t.bank",
       MakeSoundBank({.Entries = {{Noise}, {.Data = Digits, .DataLength = 0xFFFFFFF0u}, {Noise}}}),
       {"--format", "bank"},
       {"t.bank1.wav: too long for a WAV file: 4294967304 bytes; entries not reached after it: 1"},
       Summary("t.bank", 2, 1, 0, 0),
       1},
  };
  for (const auto& check : checks)
    ExpectCheck(check);
}

// The case a user meets: 8 bytes overwritten inside one compressed chunk of
// a large archive (200 entries of three chunks, 100 MiB of content). Exactly
// that entry and chunk are named.
TEST(DftTest, ADamagedChunkInTheMiddleOfALargeArchiveNamesThatEntry) {
  // The flush closes the part made from Noise, so those 3000 bytes can be decoded even when
  // everything behind FlushEnd is destroyed.
  const FlushedStream flushed = ZlibStreamFlushedAfter(Noise, Digits);
  std::vector<ArchFileRecord> files;
  for (int i = 0; i < 200; ++i) {
    // The leading number makes each entry's content different. Two chunks of 256 KiB in each of
    // 200 entries add up to the 100 MiB.
    const std::string content = std::to_string(i) + LongRuns(std::size_t{256} << 10);
    ArchChunk middle = i == 100 ? DeclaredChunk(flushed.Stream, 4000) : CompressedChunk(content, 1);
    files.push_back(
        ChunkedFile("e" + std::to_string(i), {CompressedChunk(content, 1), middle, RawChunk(content.substr(0, 1000))}));
  }
  std::string archive = MakeArch(OneFolder("big", files));
  // Points at the first byte behind the flush, where the next deflate block begins on a byte
  // boundary.
  const std::size_t damage = archive.find(flushed.Stream) + flushed.FlushEnd;
  // The low three bits of 0xFF set the final flag and block type 3, which deflate reserves, so
  // decoding stops right there. Eight bytes replace eight, so no position in the archive moves.
  archive.replace(damage, 8, 8, '\xFF'); // the second block becomes one of the reserved type
  // The complete stream no longer occurs in the archive after the overwriting, so its untouched
  // first 100 bytes are used to find the chunk.
  ExpectCheck({"8 bytes overwritten",
               "big.arch01",
               archive,
               {},
               {"big/e100: damaged compressed chunk 1 at offset " + ChunkOffset(archive, flushed.Stream.substr(0, 100)) +
                ": 3000 bytes came out, 4000 declared"},
               Summary("big.arch01", 200, 1, 0, 0),
               1});
}

// Each entry of an archive has its own position: a cut reports exactly the
// entries whose data lies past it, and passes the others.
TEST(DftTest, AnArchiveCutInTheMiddleReportsExactlyTheEntriesPastTheCut) {
  std::vector<ArchFileRecord> files;
  for (int i = 0; i < 10; ++i) {
    const std::string content = "entry " + std::to_string(i) + " " + NoisyBytes(1000);
    // Even entries are stored whole and odd ones split into two raw chunks, so the cut meets both
    // forms.
    files.push_back(i % 2 == 0
                        ? StoredFile(std::to_string(i), content)
                        : ChunkedFile(std::to_string(i), {RawChunk(content.substr(0, 500)), RawChunk(content.substr(500))}));
  }
  const std::string archive = MakeArch(OneFolder("d", files));
  std::vector<std::string> problems;
  // Entries 5 to 9 lie at or behind the cut. The odd ones fail in chunk 0: the cut is 100 bytes
  // into entry 5's first chunk of 500, and the later ones have lost all their data.
  for (int i = 5; i < 10; ++i)
    problems.push_back("d/" + std::to_string(i) + ": cut short by the end of the file" + (i % 2 == 0 ? "" : " in chunk 0"));
  ExpectCheck({"cut inside entry 5's first chunk",
               "cut.arch01",
               archive.substr(0, archive.find("entry 5 ") + 100),
               {},
               problems,
               Summary("cut.arch01", 10, 5, 0, 0),
               1});
}

TEST(DftTest, JsonLinesCarryProblemsSummariesAndFailures) {
  const FlushedStream flushed = ZlibStreamFlushedAfter(Noise, Digits);
  // Ending the stream at the flush leaves it valid but unfinished, which gives 3000 of the 4000
  // declared bytes.
  const std::string damaged = flushed.Stream.substr(0, flushed.FlushEnd);
  // One refused, one damaged and one wrongly declared entry, so each severity occurs once in the
  // output.
  const std::string archive = MakeArch(OneFolder("d", {StoredFile("..", "1"), ChunkedFile("c", {DeclaredChunk(damaged, 4000)}),
                                                       ChunkedFile("w", {DeclaredChunk(ZlibStream(Digits), 10)})}));
  const std::string bundle = MakeBundle({.Entries = {{"a", "1"}, {"b", "2"}, {"c", "3"}}});
  // The last 5 bytes hold the third entry's data byte and its size. Without them the layout adds
  // up the two known sizes to 2 and counts one as unknown.
  const Tree files{{"a.arch01", archive}, {"cut.bndl", bundle.substr(0, bundle.size() - 5)}};
  // The missing container stands in the middle to show that the run goes on to the next one after
  // a failure.
  const auto result = RunOnFiles("dft", files, {"test", "--json", "a.arch01", "missing.bndl", "cut.bndl"});
  // The order of the objects matters: a container's problems come first, then its container
  // object, then its summary. A container that cannot be opened gives a single failure object
  // instead.
  const std::vector<json> expected = {
      {{"type", "problem"},
       {"container", "a.arch01"},
       {"index", 0},
       {"path", "d/.."},
       {"severity", "refused"},
       {"problem", "parent-folder-part"},
       {"message", "the name has a \"..\" part"}},
      {{"type", "problem"},
       {"container", "a.arch01"},
       {"index", 1},
       {"path", "d/c"},
       {"severity", "damaged"},
       {"problem", "damaged-chunk"},
       {"message",
        "damaged compressed chunk 0 at offset " + ChunkOffset(archive, damaged) + ": 3000 bytes came out, 4000 declared"},
       {"chunk", 0},
       {"chunk_offset", std::stoi(ChunkOffset(archive, damaged))},
       {"produced", 3000},
       {"declared", 4000}},
      {{"type", "problem"},
       {"container", "a.arch01"},
       {"index", 2},
       {"path", "d/w"},
       {"severity", "warning"},
       {"problem", "declared-size"},
       {"message", "chunk 0 at offset " + ChunkOffset(archive, ZlibStream(Digits)) + " declares 10 bytes and holds 1000"},
       {"chunk", 0},
       {"chunk_offset", std::stoi(ChunkOffset(archive, ZlibStream(Digits)))},
       {"produced", 1000},
       {"declared", 10}},
      // The sizes as the layout tells them: a chunked entry's are not known
      // without a look at its chunks.
      {{"type", "container"},
       {"container", "a.arch01"},
       {"schema", 1},
       {"format", "arch01"},
       {"file_size", archive.size()},
       {"entries", 3},
       {"size", 1},
       {"packed_size", 1},
       {"unknown_sizes", 2}},
      {{"type", "summary"},
       {"container", "a.arch01"},
       {"checked", 3},
       {"damaged", 1},
       {"refused", 1},
       {"warnings", 1},
       {"not_reached", 0}},
      {{"type", "failure"},
       {"container", "missing.bndl"},
       {"schema", 1},
       {"problem", "not-a-file"},
       {"message", "not an existing file"}},
      {{"type", "problem"},
       {"container", "cut.bndl"},
       {"index", 2},
       {"path", "c"},
       {"severity", "damaged"},
       {"problem", "cut-short"},
       {"message", "cut short by the end of the file; entries not reached after it: 0"},
       {"not_reached", 0}},
      {{"type", "container"},
       {"container", "cut.bndl"},
       {"schema", 1},
       {"format", "bndl"},
       {"file_size", bundle.size() - 5},
       {"entries", 3},
       {"size", 2},
       {"packed_size", 2},
       {"unknown_sizes", 1}},
      {{"type", "summary"},
       {"container", "cut.bndl"},
       {"checked", 3},
       {"damaged", 1},
       {"refused", 0},
       {"warnings", 0},
       {"not_reached", 0}},
  };
  EXPECT_EQ(ParseJsonLines(result.StandardOutput), expected);
  // With --json the problems and failures go to standard output, so nothing may appear here.
  EXPECT_EQ(result.StandardError, "");
  // The container that could not be opened decides the exit code, although the two others with
  // damaged entries would give 1.
  EXPECT_EQ(result.ExitCode, 2);
}

} // namespace
