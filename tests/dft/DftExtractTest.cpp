/*
 * Runs the dft program's extract command over small containers built in memory and compares what
 * it leaves behind with what is expected. Most cases are ExtractRun values: the files to start
 * with, the arguments, and the tree, messages and exit code to find afterwards. ExpectExtractRun
 * carries one through, from a tree laid out on disk to the tree read back. Out and With build the
 * expected trees, so a case states only what extraction adds to or changes in its input. Two tests
 * go their own way: one compares with the tools' own output, the other needs a link and a full
 * device.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "support/ConsoleText.h"
#include "support/ContainersOfEveryKind.h"
#include "support/FileTree.h"
#include "support/RunOnFiles.h"
#include "support/RunProgram.h"
#include "support/SameTreeAsTheTool.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/DamagedStreams.h"
#include "writers/SoundBankWriter.h"

// dft extract writes what the tools write, where they write it, for the
// entries chosen; it keeps or replaces files as asked, refuses an entry
// alone, and goes on past a damaged or unreadable container. Each case checks
// standard output, standard error, the exit code and the whole tree after
// the run.

namespace {

using namespace testing_support;

// Both strings feed DamagedStreams in the test of entries that cannot be written.
const std::string Digits = RepeatedDigits();
const std::string Noise = NoisyBytes(3000);

// The files below out/.
Tree Out(const Tree& files) {
  // {"a", "1"} becomes {"out/a", "1"}. Folders are not added here; ExpectExtractRun does that for
  // the whole expected tree.
  Tree below;
  for (const auto& [path, bytes] : files)
    below["out/" + path] = bytes;
  return below;
}

// The cases fill this by position, so the order of the fields is part of its use. Files and After
// have the same type: swapping them would still compile and turn the case round.
struct ExtractRun {
  std::string What;
  Tree Files;
  std::vector<std::string> Arguments; // after "extract"
  Tree After;                         // the files afterwards, the files given included; folders go without saying
  // Whole lines of standard error in the order they are printed, including the summaries that -v
  // asks for.
  std::vector<std::string> Errors;
  // In these cases 0 means nothing went wrong, 1 that single entries were refused, damaged or not
  // created or that a pattern matched nothing, and 2 that a container was not extracted or was
  // given up. Where both kinds occur in a run, 2 wins.
  int ExitCode;
};

void ExpectExtractRun(const ExtractRun& run) {
  std::vector<std::string> arguments{"extract"};
  arguments.insert(arguments.end(), run.Arguments.begin(), run.Arguments.end());
  const auto [result, after] = RunInTree("dft", run.Files, arguments);
  // Extraction prints nothing here even with -v, whose summaries go to standard error.
  EXPECT_EQ(result.StandardOutput, "") << run.What;
  EXPECT_EQ(result.StandardError, Lines(run.Errors)) << run.What;
  EXPECT_EQ(result.ExitCode, run.ExitCode) << run.What;
  // The trees are compared whole, so a stray file, a leftover empty folder or a changed container
  // fails the case just as a missing entry does.
  EXPECT_EQ(after, WithFoldersOf(run.After)) << run.What;
}

TEST(DftExtract, WritesTheSameTreeAsEachTool) {
  for (const auto& run : ContainersOfEveryKind())
    ExpectDftExtractGivesTheToolsTree(run);
}

// The bundle lies in in/ while the entries are expected at the top, which tells the current folder
// from the container's own. The stored name a\b also has to become a folder and a file.
TEST(DftExtract, WritesBelowTheCurrentFolderByDefault) {
  const std::string bundle = MakeBundle({.Entries = {{"a\\b", "1"}, {"c", "2"}}});
  ExpectExtractRun({"no -o", {{"in/b.bndl", bundle}}, {"in/b.bndl"}, {{"in/b.bndl", bundle}, {"a/b", "1"}, {"c", "2"}}, {}, 0});
}

TEST(DftExtract, IncludesAndExcludesChooseEntriesByTheirPath) {
  const Tree entries{{"readme.txt", "r"},      {"docs/a.txt", "a"},    {"docs/b.md", "b"},
                     {"docs/deep/c.txt", "c"}, {"img/x1.png", "1"},    {"img/x2.png", "2"},
                     {"img/x10.png", "10"},    {"img/[odd].png", "o"}, {"Docs/Upper.TXT", "u"}};
  std::vector<BundleEntry> bundled;
  for (const auto& [path, bytes] : entries) {
    std::string name = path;
    // Bundles store backslashes, while patterns and expected paths use "/". The names are turned
    // round here so that the cases also cover the way back.
    std::replace(name.begin(), name.end(), '/', '\\');
    bundled.push_back({name, bytes});
  }
  const Tree files{{"b.bndl", MakeBundle({.Entries = bundled})}};
  // Looking the bytes up with at() makes a misspelt path in the table throw instead of quietly
  // expecting an empty file.
  const auto taking = [&](const std::vector<std::string>& paths) {
    Tree taken;
    for (const auto& path : paths)
      taken[path] = entries.at(path);
    return With(files, Out(taken));
  };
  const struct {
    // Several includes add up, and an exclude wins over an include. With excludes alone, whatever
    // they do not match is taken.
    std::vector<std::string> Patterns;
    // May be empty: in the last case the exclude removes what the include chose. That run still
    // ends with 0 and no message, since the include did match an entry.
    std::vector<std::string> Taken;
  } cases[] = {
      {{"--include", "*.txt"}, {"readme.txt"}},
      {{"--include", "**/*.txt"}, {"readme.txt", "docs/a.txt", "docs/deep/c.txt"}},
      {{"--include", "**.txt"}, {"readme.txt", "docs/a.txt", "docs/deep/c.txt"}},
      {{"--include", "docs/**"}, {"docs/a.txt", "docs/b.md", "docs/deep/c.txt"}},
      {{"--include", "docs/**/c.txt"}, {"docs/deep/c.txt"}},
      {{"--include", "*/*"},
       {"docs/a.txt", "docs/b.md", "docs/deep/c.txt", "img/x1.png", "img/x2.png", "img/x10.png", "img/[odd].png",
        "Docs/Upper.TXT"}},
      {{"--include", "docs"}, {"docs/a.txt", "docs/b.md", "docs/deep/c.txt"}},
      {{"--include", "docs/"}, {"docs/a.txt", "docs/b.md", "docs/deep/c.txt"}},
      {{"--include", "docs/*"}, {"docs/a.txt", "docs/b.md", "docs/deep/c.txt"}},
      {{"--include", "docs/deep/"}, {"docs/deep/c.txt"}},
      {{"--include", "docs", "--exclude", "docs/deep"}, {"docs/a.txt", "docs/b.md"}},
      {{"--include", "*.txt", "--ignore-case"}, {"readme.txt"}},
      {{"--include", "docs/*.txt", "--ignore-case"}, {"docs/a.txt", "Docs/Upper.TXT"}},
      {{"--exclude", "DOCS", "--exclude", "img", "--ignore-case"}, {"readme.txt"}},
      {{"--include", "img/x?.png"}, {"img/x1.png", "img/x2.png"}},
      {{"--include", "img/x[0-9]*"}, {"img/x1.png", "img/x2.png", "img/x10.png"}},
      {{"--include", "img/x[!1].png"}, {"img/x2.png"}},
      {{"--include", "img/x[^2]*"}, {"img/x1.png", "img/x10.png"}},
      {{"--include", "img/\\[odd].png"}, {"img/[odd].png"}},
      {{"--include", "[Dd]ocs/[a-c].*"}, {"docs/a.txt", "docs/b.md"}},
      {{"--include", "*.txt", "--include", "img/*1*"}, {"readme.txt", "img/x1.png", "img/x10.png"}},
      {{"--exclude", "img/**", "--exclude", "docs/**"}, {"readme.txt", "Docs/Upper.TXT"}},
      {{"--include", "docs/**", "--exclude", "**/*.md"}, {"docs/a.txt", "docs/deep/c.txt"}},
      {{"--include", "readme.txt", "--exclude", "*"}, {}},
  };
  for (const auto& [patterns, taken] : cases) {
    std::vector<std::string> arguments = patterns;
    arguments.insert(arguments.end(), {"-o", "out", "b.bndl"});
    // The pattern words joined together name the case when it fails.
    std::string what;
    for (const auto& word : patterns)
      what += word + " ";
    ExpectExtractRun({what, files, arguments, taking(taken), {}, 0});
  }
  // A pattern that matches no entry is named, after every container; the
  // others still take theirs.
  ExpectExtractRun({"an include that matches nothing",
                    files,
                    {"--include", "*.TXT", "--include", "readme.txt", "--include", "im", "-o", "out", "b.bndl"},
                    taking({"readme.txt"}),
                    {"dft: --include *.TXT: matched no entry", "dft: --include im: matched no entry"},
                    1});
}

// Patterns see the path an entry is written to, whatever the format. The folder d\e and the file c
// make d/e/c, a folder with an empty name adds no leading "/", and a sound is called after its
// bank and index, so *1.wav finds the second one.
TEST(DftExtract, PatternsMatchEachFormatsPaths) {
  const Tree files{
      {"a.arch01", MakeArch({.Folders = {{.Name = "d\\e", .Files = {StoredFile("s", "1"), ChunkedFile("c", {RawChunk("2")})}},
                                         {.Name = "", .Files = {StoredFile("top", "3")}}}})},
      {"voices.dat", MakeSoundBank({.Entries = {{std::string(30, 'a')}, {std::string(30, 'b')}}})},
  };
  ExpectExtractRun({"an archive's folders and a bank's sounds",
                    files,
                    {"--include", "d/*/c", "--include", "top", "--include", "*1.wav", "-o", "out", "a.arch01", "voices.dat"},
                    With(files, Out({{"d/e/c", "2"}, {"top", "3"}, {"voices.dat1.wav", WaveFile({std::string(30, 'b')})}})),
                    {},
                    0});
}

TEST(DftExtract, SkipExistingKeepsTheFilesThereAndOverwriteReplacesThem) {
  // The name c occurs twice, so the second c meets a file that the same run has just written.
  const Tree files{{"b.bndl", MakeBundle({.Entries = {{"a", "new a"}, {"docs\\b", "new b"}, {"c", "new c"}, {"c", "later c"}}})},
                   {"out/a", "old a"},
                   {"out/docs/b", "old b"}};
  // One extracted, three skipped: a and docs\b were there before, and the later c finds the first
  // one in place.
  ExpectExtractRun({"--skip-existing",
                    files,
                    {"--skip-existing", "-v", "-o", "out", "b.bndl"},
                    With(files, {{"out/c", "new c"}}),
                    {ExtractSummary("b.bndl", 1, 3, 0, 0, 0)},
                    0});
  // When files are replaced, the last entry of a name stays, hence "later c".
  const Tree replaced = With(files, {{"out/a", "new a"}, {"out/docs/b", "new b"}, {"out/c", "later c"}});
  // Both entries named c count as extracted, which makes four although only three files result.
  // --overwrite, below, gives the same tree.
  ExpectExtractRun({"the default", files, {"-v", "-o", "out", "b.bndl"}, replaced, {ExtractSummary("b.bndl", 4, 0, 0, 0, 0)}, 0});
  ExpectExtractRun({"--overwrite", files, {"--overwrite", "-o", "out", "b.bndl"}, replaced, {}, 0});
}

TEST(DftExtract, AnEntryThatCannotBeWrittenIsReportedAloneAndTheOthersLand) {
  const DamagedStream damaged = DamagedStreams(Noise, Digits).front();
  // Puts the entry under test between two sound ones in the same folder; d/after landing shows
  // that extraction went on past it.
  const auto archive = [](ArchFileRecord file) {
    return MakeArch(OneFolder("d", {StoredFile("before", "b"), std::move(file), StoredFile("after", "a")}));
  };
  // Builds a case where both neighbours land, the one message comes before the summary, and the
  // exit code is 1. What the bad entry itself leaves behind goes in alsoWritten; empty means that
  // no file of it may remain.
  const auto run = [&](const char* what, std::string bytes, const Tree& alsoWritten, std::string error, std::string summary) {
    const Tree files{{"f.arch01", std::move(bytes)}};
    return ExtractRun{what,
                      files,
                      {"-o", "out", "-v", "f.arch01"},
                      With(files, Out(With({{"d/before", "b"}, {"d/after", "a"}}, alsoWritten))),
                      {std::move(error), "f.arch01: " + std::move(summary)},
                      1};
  };
  // The damaged chunk is number 1, counted from 0, between two raw ones. "ok" is padded with "pp"
  // to four bytes, so the offset expected in the message is where "okpp" starts plus 4. The file
  // keeps "ok", the bytes that came out of the damaged chunk, and "+raw".
  const std::string damagedArchive =
      archive(ChunkedFile("c", {RawChunk("ok"), DeclaredChunk(damaged.Stream, 4000), RawChunk("+raw")}));
  // The summaries tell the outcomes apart: a name that is not accepted is refused, bad or missing
  // data is damaged, and a file that cannot be created is failed. An entry whose name cannot be
  // read is called by its index, #1, as "before" is #0. The damaged entry leaves a file but is not
  // counted as extracted.
  const ExtractRun runs[] = {
      run("a name with a \"..\" part", archive(StoredFile("..\\x", "1")), {},
          "dft: f.arch01: d/../x: refused: the name has a \"..\" part", "2 extracted, 0 skipped, 1 refused, 0 damaged, 0 failed"),
      run("a folder name with a \"..\" part",
          MakeArch({.Folders = {{.Name = "d", .Files = {StoredFile("before", "b")}},
                                {.Name = "e\\..", .Files = {StoredFile("x", "1")}},
                                {.Name = "d", .Files = {StoredFile("after", "a")}}}}),
          {}, "dft: f.arch01: e/../x: refused: the folder's name has a \"..\" part",
          "2 extracted, 0 skipped, 1 refused, 0 damaged, 0 failed"),
      run("a name outside the pool", archive({.Name = "y", .Data = "2", .NameOffset = 1000}), {},
          "dft: f.arch01: #1: refused: the name lies outside the string pool or has no terminating zero in it",
          "2 extracted, 0 skipped, 1 refused, 0 damaged, 0 failed"),
      run("a stored entry cut short", archive({.Name = "long", .Data = "2", .StoredSize = 1 << 20}), {},
          "dft: f.arch01: d/long: cut short by the end of the file", "2 extracted, 0 skipped, 0 refused, 1 damaged, 0 failed"),
      run("a damaged chunk", damagedArchive, {{"d/c", "ok" + damaged.Yield + "+raw"}},
          "dft: f.arch01: d/c: damaged compressed chunk 1 at offset " + std::to_string(damagedArchive.find("okpp") + 4) + ": " +
              std::to_string(damaged.Yield.size()) + " bytes came out, 4000 declared",
          "2 extracted, 0 skipped, 0 refused, 1 damaged, 0 failed"),
      run("a file name whose folder is not there", archive(StoredFile("y\\z", "1")), {},
          "dft: f.arch01: d/y/z: cannot create out/d/y/z: Invalid filename.",
          "2 extracted, 0 skipped, 0 refused, 0 damaged, 1 failed"),
  };
  for (const auto& each : runs)
    ExpectExtractRun(each);
  // A chunked entry cut short keeps the chunks read, and the stored entry
  // behind it is cut off too; a bundle's ".." entries are refused while the
  // entries around them land.
  const std::string chunks = archive(ChunkedFile("cut", {RawChunk("written"), RawChunk("cut here")}));
  // Three bytes of chunk 1 remain, but they are not written: d/cut holds "written" alone, without
  // a trailing "cut".
  const Tree cut{{"f.arch01", chunks.substr(0, chunks.find("cut here") + 3)}};
  // The second name hides its ".." parts behind a leading folder, so looking at the start of a
  // name would not be enough.
  const Tree bundle{{"b.bndl", MakeBundle({.Entries = {{"a", "1"}, {"..\\up", "2"}, {"sub\\..\\..\\up", "3"}, {"b\\c", "4"}}})}};
  // Written out in full because the neighbours do not both land here; without -v there are no
  // summaries to expect.
  const ExtractRun more[] = {
      {"a chunked entry cut short",
       cut,
       {"-o", "out", "f.arch01"},
       With(cut, Out({{"d/before", "b"}, {"d/cut", "written"}})),
       {"dft: f.arch01: d/cut: cut short by the end of the file in chunk 1",
        "dft: f.arch01: d/after: cut short by the end of the file"},
       1},
      {"a bundle's \"..\" entries",
       bundle,
       {"-o", "out", "b.bndl"},
       With(bundle, Out({{"a", "1"}, {"b/c", "4"}})),
       {"dft: b.bndl: ../up: refused: the name has a \"..\" part",
        "dft: b.bndl: sub/../../up: refused: the name has a \"..\" part"},
       1},
  };
  for (const auto& each : more)
    ExpectExtractRun(each);
}

TEST(DftExtract, AFileThatCannotBeCreatedIsReportedAndAFailedWriteEndsItsContainer) {
  // The tree is laid out by hand because this case needs a symbolic link in the output folder.
  const TempFolder folder;
  WriteFileBytes(folder / "b.bndl", MakeBundle({.Entries = {{"folder", "1"}, {"full", "2"}, {"after", "3"}}}));
  WriteFileBytes(folder / "c.bndl", OneEntryBundle("c", "4"));
  // A folder already stands where the entry named folder should become a file, so creating that
  // file fails.
  std::filesystem::create_directories(folder / "out/folder");
  // A device is written into, where the link to it is followed.
  std::filesystem::create_symlink("/dev/full", folder / "out/full");
  // Linux lets /dev/full be opened but fails each write to it for lack of space, so the error
  // comes after the file was opened.
  const auto result = RunTool("dft", {"extract", "-v", "--follow-links", "-o", "out", "b.bndl", "c.bndl"}, folder.Path());
  EXPECT_EQ(result.StandardOutput, "");
  // The failed creation costs one entry and the next is still tried. The failed write stops
  // b.bndl, so "after" is neither written nor counted, which leaves two failures and nothing
  // extracted. c.bndl still gets its turn.
  EXPECT_EQ(result.StandardError, Lines({"dft: b.bndl: folder: cannot create out/folder: File access denied.",
                                         "dft: b.bndl: full: cannot write out/full: Disk full.",
                                         ExtractSummary("b.bndl", 0, 0, 0, 0, 2), ExtractSummary("c.bndl", 1, 0, 0, 0, 0)}));
  EXPECT_EQ(result.ExitCode, 2);
  EXPECT_EQ(TreeContents(folder / "out"), (Tree{{"folder/", ""}, {"c", "4"}}));
}

TEST(DftExtract, ABatchGoesOnPastAContainerCutShortOrUnreadable) {
  // The cut leaves "B3" of the third entry's data, so b3 is damaged and b4 lies wholly beyond the
  // end.
  const std::string cut = MakeBundle({.Entries = {{"b1", "B1"}, {"b2", "B2"}, {"b3", "B3 cut here"}, {"b4", "B4"}}});
  const Tree files{{"a.bndl", MakeBundle({.Entries = {{"a1", "A1"}, {"a2", "A2"}}})},
                   {"b.bndl", cut.substr(0, cut.find("B3 cut here") + 2)},
                   {"c.bndl", OneEntryBundle("c1", "C1")}};
  // Nothing of b3 is kept, not even the two bytes that are there.
  const Tree written = Out({{"a1", "A1"}, {"a2", "A2"}, {"b1", "B1"}, {"b2", "B2"}, {"c1", "C1"}});
  // b4 appears in the message as the one entry not reached; the summary of b.bndl counts only b3
  // as damaged.
  ExpectExtractRun({"the middle one cut short",
                    files,
                    {"-v", "-o", "out", "a.bndl", "b.bndl", "c.bndl"},
                    With(files, written),
                    {ExtractSummary("a.bndl", 2, 0, 0, 0, 0),
                     "dft: b.bndl: b3: cut short by the end of the file; entries not reached after it: 1",
                     ExtractSummary("b.bndl", 2, 0, 0, 1, 0), ExtractSummary("c.bndl", 1, 0, 0, 0, 0)},
                    1});
  // Whatever the patterns say, a cut that hides entries is reported.
  ExpectExtractRun({"the cut entry not chosen",
                    files,
                    {"--include", "?1", "-o", "out", "a.bndl", "b.bndl", "c.bndl"},
                    With(files, Out({{"a1", "A1"}, {"b1", "B1"}, {"c1", "C1"}})),
                    {"dft: b.bndl: b3: cut short by the end of the file; entries not reached after it: 1"},
                    1});
  // Replaces b.bndl with four bytes, fewer than its header takes, and adds an archive cut after 30
  // bytes. missing.bndl is given on the command line but never created.
  const Tree unreadable =
      With(files, {{"b.bndl", "BNDx"}, {"d.arch01", MakeArch(OneFolder("d", {StoredFile("x", "1")})).substr(0, 30)}});
  // The messages follow the order of the arguments, and the good containers before, between and
  // after the bad ones are extracted in full.
  ExpectExtractRun({"unreadable containers",
                    unreadable,
                    {"-o", "out", "a.bndl", "b.bndl", "missing.bndl", "d.arch01", "c.bndl"},
                    With(unreadable, Out({{"a1", "A1"}, {"a2", "A2"}, {"c1", "C1"}})),
                    {"dft: b.bndl: Read beyond end of file.", "dft: missing.bndl: not an existing file",
                     "dft: d.arch01: Read beyond end of file."},
                    2});
}

// The folder is the container's file name without its own folder and extension: in/two.BNDL goes
// to out/two/. The upper-case extension is accepted as well.
TEST(DftExtract, AFolderPerContainerKeepsEntriesOfTheSameNameApart) {
  const Tree files{{"one.bndl", MakeBundle({.Entries = {{"same", "1"}, {"sub\\same", "1s"}}})},
                   {"in/two.BNDL", OneEntryBundle("same", "2")},
                   {"voices.dat", MakeSoundBank({.Entries = {{std::string(30, 'a')}}})}};
  const std::string wave = WaveFile({std::string(30, 'a')});
  ExpectExtractRun(
      {"--into-folder-per-container",
       files,
       {"--into-folder-per-container", "-o", "out", "one.bndl", "in/two.BNDL", "voices.dat"},
       With(files, Out({{"one/same", "1"}, {"one/sub/same", "1s"}, {"two/same", "2"}, {"voices/voices.dat0.wav", wave}})),
       {},
       0});
  // Without the option the containers share out/, so the later "same" replaces the first while
  // sub/same, which has no rival, stays.
  ExpectExtractRun({"one folder for all",
                    files,
                    {"-o", "out", "one.bndl", "in/two.BNDL", "voices.dat"},
                    With(files, Out({{"same", "2"}, {"sub/same", "1s"}, {"voices.dat0.wav", wave}})),
                    {},
                    0});
}

TEST(DftExtract, AFolderPerContainerIsOneContainersAlone) {
  // Containers whose names differ only in the extension, or in the folder,
  // would share a folder: the first one extracted keeps it.
  const Tree files{{"game.arch01", MakeArch(OneFolder("", {StoredFile("a", "from the archive")}))},
                   {"game.bndl", OneEntryBundle("a", "from the bundle")},
                   {"in/game.bndl", OneEntryBundle("b", "from the other bundle")},
                   {"other.bndl", OneEntryBundle("o", "o")}};
  // The later containers are turned away whole, not merged: in/game.bndl holds only b, which would
  // clash with no file, and still nothing of it is written. They get a message in place of a
  // summary, and the exit code is 2.
  ExpectExtractRun({"containers of one name",
                    files,
                    {"--into-folder-per-container", "-v", "-o", "out", "game.arch01", "game.bndl", "in/game.bndl", "other.bndl"},
                    With(files, Out({{"game/a", "from the archive"}, {"other/o", "o"}})),
                    {ExtractSummary("game.arch01", 1, 0, 0, 0, 0),
                     "dft: game.bndl: not extracted: its folder out/game/ is taken by game.arch01",
                     "dft: in/game.bndl: not extracted: its folder out/game/ is taken by game.arch01",
                     ExtractSummary("other.bndl", 1, 0, 0, 0, 0)},
                    2});
  // A container that cannot be read takes no folder.
  ExpectExtractRun({"an unreadable container first",
                    files,
                    {"--into-folder-per-container", "-o", "out", "missing/game.arch01", "game.bndl"},
                    With(files, Out({{"game/a", "from the bundle"}})),
                    {"dft: missing/game.arch01: not an existing file"},
                    2});
}

} // namespace
