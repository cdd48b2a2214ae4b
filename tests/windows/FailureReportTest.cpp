/*
 * Runs the extractors on containers or surroundings that make them fail partway, and checks what
 * is left behind. Most cases are rows of a table passed to one helper, which builds a folder, runs
 * a typed command line in it and compares both output streams, the exit code and the resulting
 * tree. The last three tests take those steps themselves, because they need an open handle, an
 * unusable standard output or a renamed program. Each run gets its own temporary folder, so cases
 * can reuse file names without affecting one another.
 */
#include <windows.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "WindowsRuns.h"
#include "support/ConsoleText.h"
#include "support/FileTree.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"
#include "writers/BundleWriter.h"
#include "writers/ByteWriter.h"
#include "writers/SoundBankWriter.h"

// The failure report on standard error: its three lines in the console's
// code page, the system's own error codes as I/O result codes, exit code 1,
// no result line for the container in progress, and every file written
// before the failure left as written.

namespace {

using namespace testing_support;
using namespace windows_testing;

// One run that is expected to fail. Written names only additions to Files, so a case that leaves
// it out asserts that the run added nothing, not even the output folder. A path ending in "/" with
// empty contents stands for a folder.
struct ReportCase {
  const char* What;
  std::string Tool;
  std::string Typed;
  Tree Files;                      // before the run
  std::vector<std::string> Output; // the lines after the banner
  std::string Message;
  Tree Written = {}; // what the run adds
};

// Compares the whole tree, so a changed container, a leftover partial file or an unexpected folder
// fails the case as surely as a wrong message does. The checks are EXPECTs labelled with What: one
// bad case shows all its differences and the cases after it still run.
void ExpectReport(const ReportCase& c) {
  TempFolder folder;
  MakeTree(folder.Path(), c.Files);
  const auto result = RunTyped(c.Tool, c.Typed, folder.Path());
  EXPECT_EQ(result.StandardOutput, Console(c.Tool, c.Output)) << c.What;
  EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", Module(c.Tool), c.Message))
      << c.What << ": " << result.StandardError;
  EXPECT_EQ(result.ExitCode, 1) << c.What;
  EXPECT_EQ(TreeContents(folder.Path()), With(c.Files, c.Written)) << c.What;
}

TEST(WindowsFailureReport, ContainersAndOutputsThatFail) {
  // Dropping the last byte leaves "c" with two of its three bytes while "a" and "b" stay whole, so
  // exactly those two must be on disk afterwards.
  const std::string cut = MakeBundle({.Entries = {{"a", "11"}, {"b", "22"}, {"c", "333"}}});
  const std::string twoStored =
      MakeArch({.Folders = {{.Name = "d", .Files = {{.Name = "x", .Data = "xx"}, {.Name = "y", .Data = "yyyy"}}}}});
  // Each sound has its own length and letter, so WAV files written in the wrong order or under the
  // wrong name would not compare equal.
  const std::vector<SoundEntry> sounds = {{std::string(30, 'a')}, {std::string(50, 'b')}, {std::string(70, 'c')}};
  const std::string bank = MakeSoundBank({.Entries = sounds});
  const std::vector<std::string> started = {"Extracting: f.bndl"};
  // Written shows how far each run gets. A bad table or a short batch bundle fails before "out"
  // exists; a bad name fails after the folder, and after any entry ahead of it, has been written.
  // That is why the bad entry follows a good one in several cases.
  const ReportCase cases[] = {
      {"a bundle cut inside its third entry",
       "tobrel",
       "f.bndl out -d",
       {{"f.bndl", cut.substr(0, cut.size() - 1)}},
       started,
       ReadBeyondEndMessage,
       {{"out/", ""}, {"out/a", "11"}, {"out/b", "22"}}},
      {"a skipped table past 2 GiB: the system refuses the negative position",
       "tobrel",
       "f.bndl out",
       {{"f.bndl", WithU32At(OneEntryBundle("a", "1"), 16, 0x20000000)}},
       started,
       "I/O error 131."},
      {"an output folder that is a file",
       "tobrel",
       "f.bndl plain",
       {{"f.bndl", OneEntryBundle("x", "1")}, {"plain", "a file"}},
       started,
       InvalidFilenameMessage},
      {"a name with \"/\" alone: no folder is made for it",
       "tobrel",
       "f.bndl out",
       {{"f.bndl", OneEntryBundle("one/g", "1")}},
       started,
       InvalidFilenameMessage,
       {{"out/", ""}}},
      {"an empty name names the output folder",
       "tobrel",
       "f.bndl out",
       {{"f.bndl", MakeBundle({.Entries = {{"a", "1"}, {"", "2"}}})}},
       started,
       AccessDeniedMessage,
       {{"out/", ""}, {"out/a", "1"}}},
      {"a name the system does not take",
       "tobrel",
       "f.bndl out",
       {{"f.bndl", MakeBundle({.Entries = {{"a", "1"}, {"b?", "2"}}})}},
       started,
       "I/O error 123.",
       {{"out/", ""}, {"out/a", "1"}}},
      {"a batch run stops at the failing bundle",
       "tobrel",
       "-batch src out",
       {{"src/", ""}, {"src/cut.bndl", cut.substr(0, 30)}},
       {"Extracting bndl files started...", std::string(32, '-')},
       ReadBeyondEndMessage},
      {"an archive cut inside its stored data",
       "velkor",
       "f.arch01 out -d",
       {{"f.arch01", twoStored.substr(0, twoStored.size() - 1)}},
       {"Extracting: f.arch01"},
       ReadBeyondEndMessage,
       {{"out/", ""}, {"out/d/", ""}, {"out/d/x", "xx"}}},
      {"a bank cut inside its third sound",
       "miskan",
       "in\\f.dat",
       {{"in/", ""}, {"in/f.dat", bank.substr(0, bank.size() - 1)}},
       {"Extracting: in\\f.dat"},
       ReadBeyondEndMessage,
       {{"in/f.dat0.wav", WaveFile(sounds[0])}, {"in/f.dat1.wav", WaveFile(sounds[1])}}},
      {"a sound's name taken by a folder",
       "miskan",
       "f.dat",
       {{"f.dat", bank}, {"f.dat1.wav/", ""}},
       {"Extracting: f.dat"},
       AccessDeniedMessage,
       {{"f.dat0.wav", WaveFile(sounds[0])}}},
  };
  for (const auto& c : cases)
    ExpectReport(c);
}

TEST(WindowsFailureReport, SizesAndPositionsAtThe32BitBounds) {
  // The 32-bit programs judge them as the 64-bit ones do: a size far beyond
  // the container fails as a read beyond its end before any memory is set
  // aside for it, and a position at 2 GiB is refused by the system as
  // negative.
  const std::string bundleOfOne = OneEntryBundle("a", "1");
  // With no files of its own, this folder leaves the declared pool size or table count as the only
  // thing that can fail.
  const ArchFolderRecord empty{.Name = "d"};
  // What is on disk when the first file of "d" fails: its folders are made before its data is
  // read. The pool and table cases fail earlier and expect an empty tree instead.
  const Tree d{{"out/", ""}, {"out/d/", ""}};
  const std::vector<std::string> started = {"Extracting: f.arch01"};
  const auto velkorCase = [&](const char* what, const std::string& archive, const std::string& message, const Tree& written) {
    return ReportCase{what, "velkor", "f.arch01 out -d", {{"f.arch01", archive}}, started, message, written};
  };
  // The declared values sit just below or at a 32-bit limit. For example, 0x03FFFFFF file records
  // of 32 bytes make 2^31 - 32 bytes, and 0x07FFFFFF folder records of 16 bytes make 2^31 - 16.
  // INT32_MIN has the bits 0x80000000, which is 2^31 when read as unsigned.
  const ReportCase cases[] = {
      {"an entry of 2^32 - 16 bytes",
       "tobrel",
       "f.bndl out -d",
       {{"f.bndl", WithU32At(bundleOfOne, 32, 0xFFFFFFF0)}},
       {"Extracting: f.bndl"},
       ReadBeyondEndMessage},
      velkorCase("a pool of 2^31 - 1 bytes", MakeArch({.Folders = {empty}, .StringPoolSize = 0x7FFFFFFF}), ReadBeyondEndMessage,
                 {}),
      velkorCase("a file table of 2^31 - 32 bytes", MakeArch({.Folders = {empty}, .FileCount = 0x03FFFFFF}), ReadBeyondEndMessage,
                 {}),
      velkorCase("a folder table of 2^31 - 16 bytes", MakeArch({.Folders = {empty}, .FolderCount = 0x07FFFFFF}),
                 ReadBeyondEndMessage, {}),
      velkorCase("a stored file of 2^31 - 1 bytes",
                 MakeArch(OneFolder("d", {{.Name = "f", .Data = "x", .StoredSize = 0x7FFFFFFF}})), ReadBeyondEndMessage, d),
      velkorCase("a chunk of 2^31 - 16 bytes",
                 MakeArch(OneFolder("d", {ChunkedFile("c", {RawChunk("ab"), {0x7FFFFFF0, 4, "abcd"}})})), ReadBeyondEndMessage,
                 With(d, {{"out/d/c", "ab"}})),
      velkorCase("a stored file at 2^31", MakeArch(OneFolder("d", {{.Name = "f", .Data = "x", .DataOffset = INT32_MIN}})),
                 "I/O error 131.", d),
      {"a bank whose first sound lies at 2^31",
       "miskan",
       "f.dat",
       {{"f.dat", MakeSoundBank({.FirstEntryOffset = 0x80000000})}},
       {"Extracting: f.dat"},
       "I/O error 131."},
      {"a sound of 2^32 - 61 bytes, the most a wave header holds",
       "miskan",
       "f.dat",
       {{"f.dat", MakeSoundBank({.Entries = {{.Data = std::string(30, 'a'), .DataLength = 0xFFFFFFC3}}})}},
       {"Extracting: f.dat"},
       ReadBeyondEndMessage},
  };
  for (const auto& c : cases)
    ExpectReport(c);
}

TEST(WindowsFailureReport, AContainerHeldWithoutSharing) {
  TempFolder folder;
  const std::string bundle = OneEntryBundle("x", "1");
  WriteFileBytes(folder / "a.bndl", bundle);
  // A share mode of 0 makes every other open of the file fail with a sharing violation, system
  // error 32, for as long as this handle is open.
  const HANDLE held = ::CreateFileA((folder / "a.bndl").string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto result = RunTyped("tobrel", "a.bndl out -d", folder.Path());
  ::CloseHandle(held);
  EXPECT_EQ(result.StandardOutput, Console("tobrel", {"Extracting: a.bndl"}));
  EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", "tobrel.exe", "I/O error 32.")) << result.StandardError;
  EXPECT_EQ(result.ExitCode, 1);
  // Reading the tree opens a.bndl again, so the handle has to be closed by now or this would meet
  // the same sharing violation.
  EXPECT_EQ(TreeContents(folder.Path()), (Tree{{"a.bndl", bundle}}));
}

TEST(WindowsFailureReport, StandardOutputThatCannotBeWritten) {
  // Each line is written as it is complete, to a pipe as to the console, so
  // both fail at the banner's first line, before anything is extracted.
  const std::pair<OutputTo, std::string> cases[] = {
      {OutputTo::ClosedPipe, "I/O error 232."},
      {OutputTo::Closed, "I/O error 6."},
  };
  // Standard output is not compared here, since neither target can deliver it; the absent "out"
  // folder shows that the run stopped before extracting.
  for (const auto& [output, message] : cases) {
    TempFolder folder;
    WriteFileBytes(folder / "a.bndl", OneEntryBundle("x", "1"));
    const auto result = RunTyped("tobrel", "a.bndl out", folder.Path(), output);
    EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", "tobrel.exe", message))
        << message << ": " << result.StandardError;
    EXPECT_EQ(result.ExitCode, 1) << message;
    EXPECT_FALSE(std::filesystem::exists(folder / "out")) << message;
  }
}

TEST(WindowsFailureReport, IsWrittenInTheConsolesCodePage) {
  // Standard output carries the bytes as they are; the report is turned from
  // the ANSI code page into the OEM one: "é" is 0xE9 in 1252 and 0x82 in 437.
  ASSERT_EQ(::GetACP(), 1252u);
  // The byte literals below hold only for this pair of code pages, so a system set up otherwise
  // stops here rather than failing on confusing text.
  ASSERT_EQ(::GetOEMCP(), 437u);
  TempFolder folder;
  // The report names the running module, so a copy with "é" in its file name puts a character into
  // the report whose byte differs between the two code pages.
  const std::string copy = folder.Path().string() + "\\tobr\xE9l.exe";
  ASSERT_NE(::CopyFileA(ToolPath("tobrel").c_str(), copy.c_str(), TRUE), 0);
  // The wide literal keeps the file's name independent of any narrow code page. Thirty bytes end
  // before the entry's size field at byte 32, so the run fails on reading the container, after its
  // name has been printed.
  WriteFileBytes(folder.Path() / L"caf\u00E9.bndl", OneEntryBundle("x", "1").substr(0, 30));
  const auto result = RunCommandLine("\"" + copy + "\" caf\xE9.bndl", folder.Path());
  // The banner is still that of tobrel, whatever the program file is called, and the container's
  // name keeps its 0xE9.
  EXPECT_EQ(result.StandardOutput, Console("tobrel", {"Extracting: caf\xE9.bndl"}));
  EXPECT_TRUE(IsFailureReport(result.StandardError, "EInOutError", "tobr\x82l.exe", ReadBeyondEndMessage))
      << result.StandardError;
  EXPECT_EQ(result.ExitCode, 1);
}

} // namespace
