#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "failures/Failures.h"
#include "platform/Files.h"
#include "support/FileTree.h"
#include "support/TempFolder.h"
#include "support/WrittenBytes.h"

// A file open for reading reads ahead and keeps its position and size itself;
// every call must still give what the same call to the system would.

namespace {

using namespace testing_support;

// Bytes that differ at every offset modulo 251, so a read from the wrong
// place shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

std::string Read(platform::BinaryFile& file, std::size_t count) {
  std::string bytes(count, '\0');
  file.Read(bytes);
  return bytes;
}

std::int32_t CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EInOutError& failure) {
    return failure.Code();
  }
  return 0;
}

TEST(BinaryFile, ReadsPositionsAndSizesAsTheFileHoldsThem) {
  constexpr std::size_t Size = 300000;
  const std::string content = Pattern(Size);
  TempFolder folder;
  WriteFileBytes(folder / "f", content);
  struct Request {
    std::int32_t Position; // -1: read on from where the last request ended
    std::size_t Count;
  };
  // Small reads in a row, across what one read ahead holds, a large read that
  // starts where a small one ended, going back, headers read between jumps
  // forward, near and far, and reads up to the end.
  const std::vector<Request> requests = {{0, 24},     {-1, 8},       {-1, 5000},       {130000, 8},     {-1, 150000},
                                         {-1, 7},     {1000, 70000}, {131071, 2},      {140000, 8},     {141000, 8},
                                         {150000, 8}, {290000, 8},   {Size - 3000, 8}, {Size - 10, 10}, {0, Size}};
  // Read sparsely, a file gives the same bytes: it only reads ahead less.
  for (const bool sparse : {false, true}) {
    platform::BinaryFile file = platform::BinaryFile::OpenForReading((folder / "f").string());
    file.ReadSparsely(sparse);
    std::size_t position = 0;
    for (const auto& request : requests) {
      if (request.Position >= 0) {
        file.SetPosition(request.Position);
        position = static_cast<std::size_t>(request.Position);
      }
      EXPECT_EQ(Read(file, request.Count), content.substr(position, request.Count))
          << position << " + " << request.Count << (sparse ? ", sparse" : "");
      position += request.Count;
      EXPECT_EQ(file.Position(), static_cast<std::int64_t>(position));
      EXPECT_EQ(file.Remaining(), Size - position);
    }
    EXPECT_TRUE(file.EndsAt(Size));
    EXPECT_FALSE(file.EndsAt(Size - 1));
    file.Close();
  }
}

TEST(BinaryFile, ReadsBeyondTheEndAndNegativePositionsFail) {
  TempFolder folder;
  WriteFileBytes(folder / "f", Pattern(1000));
  platform::BinaryFile file = platform::BinaryFile::OpenForReading((folder / "f").string());
  struct Case {
    const char* What;
    std::function<void()> Call;
    std::int32_t Code;
  };
  const Case cases[] = {
      {"exactly what remains",
       [&] {
         file.SetPosition(990);
         file.RequireRemaining(10);
       },
       0},
      {"one byte more",
       [&] {
         file.SetPosition(990);
         file.RequireRemaining(11);
       },
       IoResult::ReadBeyondEnd},
      {"a read across the end",
       [&] {
         file.SetPosition(990);
         Read(file, 11);
       },
       IoResult::ReadBeyondEnd},
      {"a large read across the end",
       [&] {
         file.SetPosition(0);
         Read(file, 200000);
       },
       IoResult::ReadBeyondEnd},
      {"a position beyond the end", [&] { file.SetPosition(5000); }, 0},
      {"nothing remains there",
       [&] {
         file.SetPosition(5000);
         file.RequireRemaining(1);
       },
       IoResult::ReadBeyondEnd},
      {"a read there",
       [&] {
         file.SetPosition(5000);
         Read(file, 1);
       },
       IoResult::ReadBeyondEnd},
      {"a negative position", [&] { file.SetPosition(-1); }, 131},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodeOf(c.Call), c.Code) << c.What;
}

TEST(BinaryFile, ReadsSeeWhatThisProcessWritesToTheSameFile) {
  // The file open for reading is created again under its own name, a hard
  // link or a symbolic link, and written: reads and sizes follow the file.
  const std::vector<std::string> names = {"f", "hard", "soft"};
  for (const auto& name : names) {
    TempFolder folder;
    WriteFileBytes(folder / "f", Pattern(200000));
    std::filesystem::create_hard_link(folder / "f", folder / "hard");
    std::filesystem::create_symlink("f", folder / "soft");
    platform::BinaryFile file = platform::BinaryFile::OpenForReading((folder / "f").string());
    EXPECT_EQ(Read(file, 10), Pattern(10)) << name;
    platform::BinaryFile output = platform::BinaryFile::Create((folder / name).string());
    const std::string written = "0123456789ABCDEF";
    output.Write(written);
    output.Close();
    EXPECT_EQ(file.Remaining(), 6u) << name;
    EXPECT_EQ(Read(file, 6), "ABCDEF") << name;
    EXPECT_EQ(CodeOf([&] { Read(file, 1); }), IoResult::ReadBeyondEnd) << name;
    file.SetPosition(2);
    EXPECT_EQ(Read(file, 3), "234") << name;
  }
}

TEST(BinaryFile, BytesReadForWritingStayAsReadWhenTheFileIsCreatedAgain) {
  // Runs small and large (the largest left in the file and written a window
  // at a time), at a page boundary and off
  // it; then a file is created under a new name, or over the one read under
  // its own name, a hard link or a symbolic link, and the bytes are written
  // to it, then to another.
  constexpr std::size_t Size = 9200000;
  const std::string content = Pattern(Size);
  for (const std::size_t count : {std::size_t{1000}, std::size_t{300000}, std::size_t{9000001}}) {
    for (const std::int32_t position : {0, 4097}) {
      for (const std::string name : {"new", "f", "hard", "soft"}) {
        const std::string what = std::to_string(count) + " at " + std::to_string(position) + ", then " + name;
        TempFolder folder;
        WriteFileBytes(folder / "f", content);
        std::filesystem::create_hard_link(folder / "f", folder / "hard");
        std::filesystem::create_symlink("f", folder / "soft");
        platform::BinaryFile file = platform::BinaryFile::OpenForReading((folder / "f").string());
        platform::ByteBuffer buffer(0);
        file.SetPosition(position);
        const platform::FileBytes read = file.ReadBytes(buffer, count);
        const auto start = static_cast<std::size_t>(position);
        const std::string expected = content.substr(start, count);
        EXPECT_EQ(file.Position(), static_cast<std::int64_t>(start + count)) << what;
        EXPECT_EQ(Read(file, 5), content.substr(start + count, 5)) << what;
        EXPECT_EQ(WrittenBytes(read, folder / name), expected) << what;
        EXPECT_EQ(WrittenBytes(read, folder / "again"), expected) << what;
      }
    }
  }
}

TEST(BinaryFile, BytesReadForWritingFailAsAReadWould) {
  // Beyond the end as the file was opened, and beyond its end after it was
  // cut shorter since, inside a run read into the buffer or inside a later
  // window of one left in the file: the read fails, and no bytes are given.
  struct Case {
    const char* What;
    std::size_t Opened, Cut, Count;
  };
  const Case cases[] = {
      {"beyond the end as opened", 200000, 200000, 300000},
      {"cut shorter since, inside a run read into the buffer", 600000, 200000, 300000},
      {"cut shorter since, inside a later window", 10000000, 9500000, 9900000},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    WriteFileBytes(folder / "f", Pattern(c.Opened));
    platform::BinaryFile file = platform::BinaryFile::OpenForReading((folder / "f").string());
    std::filesystem::resize_file(folder / "f", c.Cut);
    platform::ByteBuffer buffer(0);
    file.SetPosition(4096);
    EXPECT_EQ(CodeOf([&] { file.ReadBytes(buffer, c.Count); }), IoResult::ReadBeyondEnd) << c.What;
  }
}

TEST(BinaryFile, BytesReadForWritingGoIntoFilesOfEveryKind) {
  // A run left in the file, written a window at a time into a file of the
  // same file system, of another one (the memory file system, where there is
  // one), and into devices: it arrives whole, or fails as a write of it
  // would.
  TempFolder folder;
  const std::string content = Pattern(9500000);
  WriteFileBytes(folder / "f", content);
  struct Case {
    std::filesystem::path Output;
    bool Regular;
    std::int32_t Code;
  };
  std::vector<Case> cases = {{folder / "out", true, 0}, {"/dev/null", false, 0}, {"/dev/full", false, IoResult::DiskFull}};
  struct stat here {};
  struct stat memory {};
  if (::stat(folder.Path().c_str(), &here) == 0 && ::stat("/dev/shm", &memory) == 0 && here.st_dev != memory.st_dev)
    cases.push_back({"/dev/shm/tools-test-" + std::to_string(::getpid()), true, 0});
  for (const auto& c : cases) {
    platform::BinaryFile file = platform::BinaryFile::OpenForReading((folder / "f").string());
    platform::ByteBuffer buffer(0);
    file.SetPosition(4097);
    const platform::FileBytes read = file.ReadBytes(buffer, 9400000);
    EXPECT_EQ(CodeOf([&] {
                platform::BinaryFile output = platform::BinaryFile::Create(c.Output.string());
                output.Write(read);
                output.Close();
              }),
              c.Code)
        << c.Output;
    if (!c.Regular) continue;
    EXPECT_EQ(ReadFileBytes(c.Output), content.substr(4097, 9400000)) << c.Output;
    std::filesystem::remove(c.Output);
  }
}

TEST(BinaryFile, TellsThatThisProcessMayHaveRewrittenIt) {
  // Only a file created over the one open for reading, under any name, counts;
  // a new file, or one that is another, does not.
  const struct {
    std::string Name;
    bool Rewritten;
  } cases[] = {{"new", false}, {"other", false}, {"f", true}, {"hard", true}, {"soft", true}};
  for (const auto& c : cases) {
    TempFolder folder;
    WriteFileBytes(folder / "f", Pattern(1000));
    WriteFileBytes(folder / "other", Pattern(10));
    std::filesystem::create_hard_link(folder / "f", folder / "hard");
    std::filesystem::create_symlink("f", folder / "soft");
    platform::BinaryFile file = platform::BinaryFile::OpenForReading((folder / "f").string());
    EXPECT_FALSE(file.MayHaveBeenRewritten()) << c.Name;
    platform::BinaryFile::Create((folder / c.Name).string()).Close();
    EXPECT_EQ(file.MayHaveBeenRewritten(), c.Rewritten) << c.Name;
  }
}

TEST(FolderChains, MakesEachMissingFolderOfTheChain) {
  TempFolder folder;
  WriteFileBytes(folder / "taken", "a file, not a folder");
  const std::string root = folder.Path().string() + "/";
  // Without a memory of folders, and with one: the same folders either way.
  for (const bool remembering : {false, true}) {
    std::optional<platform::RememberedFolders> memory;
    if (remembering) memory.emplace();
    for (const std::string relative : {"a/b/c/", "a/b/c/", "a/", "a/d/", "taken/", "taken/e/"})
      platform::CreateFolderChain(root + relative);
    EXPECT_EQ(TreeContents(folder.Path()),
              (Tree{{"a/", ""}, {"a/b/", ""}, {"a/b/c/", ""}, {"a/d/", ""}, {"taken", "a file, not a folder"}}));
    std::filesystem::remove_all(folder / "a");
  }
}

} // namespace
