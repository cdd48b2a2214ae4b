#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "failures/Failures.h"
#include "formats/arch01/ExtractArchFile.h"
#include "support/Sanitizers.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"

namespace {

using namespace testing_support;

// The exit code of ExtractWithLittleMemory when ExtractArchFile returned false.
constexpr int AnsweredFalse = 200;

// Runs ExtractArchFile with the address space limited to limitMiB (256 MiB
// unless given) and ends the process with the I/O result code of the failure
// it raised; 1 for EOutOfMemory, 0 when it returned true, AnsweredFalse when
// it returned false.
[[noreturn]] void ExtractWithLittleMemory(const std::string& archivePath, const std::string& outputDir, rlim_t limitMiB = 256) {
  const rlimit limit{limitMiB << 20, limitMiB << 20};
  ::setrlimit(RLIMIT_AS, &limit);
  try {
    std::_Exit(ExtractArchFile(archivePath, outputDir) ? 0 : AnsweredFalse);
  } catch (const EInOutError& failure) {
    std::_Exit(failure.Code());
  } catch (const EOutOfMemory&) {
    std::_Exit(1);
  }
}

TEST(ExtractArchFile, SizesBeyondTheArchiveFailBeforeMemoryIsSetAside) {
  if (UnderSanitizers) GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
  const ArchFolderRecord d{.Name = "d"};
  const std::pair<const char*, std::string> cases[] = {
      {"pool", MakeArch({.Folders = {d}, .StringPoolSize = 0x7FFFFFFF})},
      {"file table", MakeArch({.Folders = {d}, .FileCount = 0x03FFFFFF})},
      {"folder table", MakeArch({.Folders = {d}, .FolderCount = 0x07FFFFFF})},
      {"stored entry", MakeArch(OneFolder("d", {{.Name = "f", .StoredSize = 0x7FFFFFFF}}))},
      {"raw chunk", MakeArch(OneFolder("d", {ChunkedFile("f", {{0x7FFFFFF0, 0x7FFFFFF0, ""}})}))},
      {"compressed chunk", MakeArch(OneFolder("d", {ChunkedFile("f", {{0x7FFFFFF0, 10, ""}})}))},
  };
  for (const auto& [what, archive] : cases) {
    TempFolder folder;
    WriteFileBytes(folder / "a.arch01", archive);
    EXPECT_EXIT(ExtractWithLittleMemory((folder / "a.arch01").string(), (folder / "out/").string()),
                ::testing::ExitedWithCode(100), "")
        << what << ": Read beyond end of file, not Out of memory";
  }
}

TEST(ExtractArchFile, ChunksSetAsideNoMoreMemoryThanTheirDataCanYield) {
  if (UnderSanitizers) GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
  // Every yield but the first is larger than the address space allowed: a
  // stream that yields far more than its chunk declared is written in pieces
  // as it inflates, byte for byte, and a damaged one as far as it goes. The
  // yields are made again afterwards, so that the test holds no more than the
  // archives while the extraction runs.
  const std::size_t small = 1000, large = 48u << 20;
  const auto archive = [](const std::string& data, std::int32_t unpacked) {
    return MakeArch(OneFolder("d", {ChunkedFile("f", {DeclaredChunk(data, unpacked), RawChunk("+raw")})}));
  };
  const std::string cut = [&] {
    const FlushedStream flushed = ZlibStreamFlushedAfter(LongRuns(large), LongRuns(small));
    return flushed.Stream.substr(0, flushed.FlushEnd);
  }();
  struct Case {
    const char* What;
    std::string Archive;
    int ExitCode;
    std::size_t YieldSize;
  } const cases[] = {
      {"UnpackedSize far beyond what the data can yield", archive(ZlibStream(LongRuns(small)), 0x7FFFFFF0), 0, small},
      {"a stream far larger than declared", archive(ZlibStream(LongRuns(large)), 10), 0, large},
      {"cut short after its larger part", archive(cut, 10), AnsweredFalse, large},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    WriteFileBytes(folder / "a.arch01", c.Archive);
    EXPECT_EXIT(ExtractWithLittleMemory((folder / "a.arch01").string(), (folder / "out/").string(), 32),
                ::testing::ExitedWithCode(c.ExitCode), "")
        << c.What;
    EXPECT_TRUE(ReadFileBytes(folder / "out/d/f") == LongRuns(c.YieldSize) + "+raw") << c.What;
  }
}

} // namespace
