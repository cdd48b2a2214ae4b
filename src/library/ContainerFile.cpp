#include "library/ContainerFile.h"

#include <optional>
#include <vector>

#include "dft/Error.h"
#include "failures/UnreadableContainer.h"
#include "library/FlushStarter.h"
#include "library/OutputTree.h"
#include "library/RaisedErrors.h"
#include "platform/Files.h"
#include "platform/OutputFolder.h"
#include "platform/Paths.h"
#include "platform/Processors.h"

namespace dft {

namespace {

// Writes smaller than this are gathered and written together: a bundle of
// small files is mostly small writes, each a system call of its own.
constexpr std::size_t GatheredWrites = std::size_t{1} << 20;
// Writes at least this large go to the file as they come, rather than
// copied once more to be gathered.
constexpr std::size_t LargeWrite = std::size_t{64} << 10;
// The container is synced before it is put in place. Its bytes are sent
// to storage each time this many more were written, so that the sync at the
// end waits only for the last of them: 1 GiB written took 0.80 s to sync
// at the end, most of which the writing now hides.
constexpr std::uint64_t FlushStartedEvery = std::uint64_t{2} << 20;

// The container's file while it is written, telling its own failures from
// those of the sources read meanwhile.
class TemporaryContainer final : public ContainerOutput {
public:
  TemporaryContainer(platform::OutputFile file, const std::function<void(std::uint64_t)>& progress)
      : file_(std::move(file)), progress_(progress),
        // One thread keeps all the work on the thread that writes.
        flushes_([this] { file_.StartFlush(); }, platform::ThreadsFor(platform::ReadProcessorFacts()) > 1) {
    gathered_.reserve(GatheredWrites);
  }

  void Write(std::span<const char> bytes) override {
    if (bytes.size() >= LargeWrite || gathered_.size() + bytes.size() > GatheredWrites) WriteGathered();
    if (bytes.size() >= LargeWrite) {
      file_.Write(bytes);
      Written(bytes.size());
      return;
    }
    gathered_.insert(gathered_.end(), bytes.begin(), bytes.end());
  }
  void Rewrite(std::uint32_t position, std::span<const char> bytes) override {
    WriteGathered();
    file_.Rewrite(position, bytes);
  }
  // Copied as the platform copies a file's bytes into another.
  void CopyStretch(const EntryToWrite& stretch) override {
    WriteGathered();
    platform::BinaryFile source = NamingTheFile(stretch.Path, [&] { return platform::BinaryFile::OpenForReading(stretch.Path); });
    std::uint64_t copied = 0;
    try {
      // Each piece counts as written once it is, so that the sync of what
      // was copied starts while the rest is copied.
      copied = file_.CopyRangeFrom(source, stretch.Offset, stretch.Size, [this](std::uint64_t count) { Written(count); });
    } catch (const EUnreadableContainer& failure) {
      throw EUnreadableContainer(failure.Code(), stretch.Path + ": " + failure.Message());
    }
    if (copied != stretch.Size)
      throw EUnreadableContainer("changed", stretch.Path + ": it ends before the bytes to copy, changed while it was read");
  }
  void Flush() {
    WriteGathered();
    flushes_.Stop();
    file_.Flush();
  }
  void Commit() { file_.Commit(); }
  bool Failed() const { return file_.Failed(); }

private:
  void WriteGathered() {
    if (gathered_.empty()) return;
    file_.Write(gathered_);
    Written(gathered_.size());
    gathered_.clear();
  }
  void Written(std::uint64_t count) {
    written_ += count;
    if (progress_) progress_(written_);
    unflushed_ += count;
    if (unflushed_ < FlushStartedEvery) return;
    flushes_.Ask();
    unflushed_ = 0;
  }

  EntryFile file_;
  std::vector<char> gathered_;
  const std::function<void(std::uint64_t)>& progress_;
  std::uint64_t written_ = 0;
  std::uint64_t unflushed_ = 0; // written since the last flush was started
  // Last, so that it stops before the file is closed.
  FlushStarter flushes_;
};

} // namespace

void WriteContainerFile(const std::string& path, const std::function<void(ContainerOutput&)>& write,
                        const std::function<void()>& beforeRename, const std::function<void(std::uint64_t)>& progress) {
  const std::string folder(platform::FolderPart(path));
  platform::OutputFolder output(folder.empty() ? std::string(platform::CurrentFolder) : folder, platform::LinksBelow::Followed);
  const std::string name = path.substr(folder.size());
  std::optional<TemporaryContainer> file;
  std::string temporary;
  try {
    // A name beside the container's that nothing has yet.
    for (unsigned attempt = 0; !file; ++attempt) {
      temporary = "." + name + ".dft-" + std::to_string(attempt);
      if (auto created = output.CreateNew(temporary)) file.emplace(std::move(*created), progress);
    }
    write(*file);
    file->Flush();
    file->Commit();
  } catch (const Exception& failure) {
    if (!file || file->Failed()) throw WriteFailed(FailureCode(failure), "cannot write " + path + ": " + FailureWords(failure));
    RaiseAsError(failure);
  } catch (const std::bad_alloc&) {
    RaiseAsError(EOutOfMemory());
  }
  if (beforeRename) beforeRename();
  try {
    platform::RenameOver(output.PathOf(temporary), path);
  } catch (const Exception& failure) {
    platform::DeleteFile(output.PathOf(temporary));
    throw WriteFailed(FailureCode(failure), "cannot write " + path + ": " + FailureWords(failure));
  }
}

} // namespace dft
