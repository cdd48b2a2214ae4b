#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "arch01/ExtractArchFile.h"
#include "failures/Failures.h"
#include "support/TempFolder.h"
#include "writers/ArchWriter.h"

namespace {

using namespace testing_support;

// Runs ExtractArchFile with the address space limited to 256 MiB and ends
// the process with the I/O result code of the failure it raised; 1 for
// EOutOfMemory, 0 when it returned.
[[noreturn]] void ExtractWithLittleMemory(const std::string& archivePath, const std::string& outputDir) {
  const rlimit limit{256u << 20, 256u << 20};
  ::setrlimit(RLIMIT_AS, &limit);
  try {
    ExtractArchFile(archivePath, outputDir);
  } catch (const EInOutError& failure) {
    std::_Exit(failure.Code());
  } catch (const EOutOfMemory&) {
    std::_Exit(1);
  }
  std::_Exit(0);
}

TEST(ExtractArchFile, SizesBeyondTheArchiveFailBeforeMemoryIsSetAside) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  const ArchFolderRecord d{.Name = "d"};
  const auto inFolder = [](ArchFileRecord file) { return ArchSpec{.Folders = {{.Name = "d", .Files = {std::move(file)}}}}; };
  const std::pair<const char*, std::string> cases[] = {
      {"pool", MakeArch({.Folders = {d}, .StringPoolSize = 0x7FFFFFFF})},
      {"file table", MakeArch({.Folders = {d}, .FileCount = 0x03FFFFFF})},
      {"folder table", MakeArch({.Folders = {d}, .FolderCount = 0x07FFFFFF})},
      {"stored entry", MakeArch(inFolder({.Name = "f", .StoredSize = 0x7FFFFFFF}))},
      {"raw chunk", MakeArch(inFolder({.Name = "f", .PackMethod = 9, .Data = ChunkRun({{0x7FFFFFF0, 0x7FFFFFF0, ""}})}))},
      {"compressed chunk", MakeArch(inFolder({.Name = "f", .PackMethod = 9, .Data = ChunkRun({{0x7FFFFFF0, 10, ""}})}))},
  };
  for (const auto& [what, archive] : cases) {
    TempFolder folder;
    WriteFileBytes(folder / "a.arch01", archive);
    EXPECT_EXIT(ExtractWithLittleMemory((folder / "a.arch01").string(), (folder / "out/").string()),
                ::testing::ExitedWithCode(100), "")
        << what << ": Read beyond end of file, not Out of memory";
  }
}

} // namespace
