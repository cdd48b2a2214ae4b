/*
 * Writes a container under a temporary name in its own folder and renames it over path only once
 * it is complete, so a failure while writing leaves what stood at path as it was. The caller's
 * write callback sends its bytes, rewrites and copied stretches through one output object. That
 * object remembers whether the output itself failed, which decides how an exception is reported.
 */
#include "library/ContainerFile.h"

#include <optional>

#include "dft/Error.h"
#include "failures/UnreadableContainer.h"
#include "library/OutputTree.h"
#include "library/RaisedErrors.h"
#include "platform/Files.h"
#include "platform/OutputFolder.h"
#include "platform/Paths.h"

namespace dft {

namespace {

// The container's file while it is written, telling its own failures from
// those of the sources read meanwhile.
class TemporaryContainer final : public ContainerOutput {
public:
  explicit TemporaryContainer(platform::OutputFile file) : file_(std::move(file)) {}

  void Write(std::span<const char> bytes) override { file_.Write(bytes); }
  void Rewrite(std::uint32_t position, std::span<const char> bytes) override { file_.Rewrite(position, bytes); }
  // The system copies the stretch where it can: no byte of it passes
  // through this process.
  void CopyStretch(const EntryToWrite& stretch) override {
    platform::BinaryFile source = NamingTheFile(stretch.Path, [&] { return platform::BinaryFile::OpenForReading(stretch.Path); });
    std::uint64_t copied = 0;
    try {
      copied = file_.CopyRangeFrom(source, stretch.Offset, stretch.Size);
    } catch (const EUnreadableContainer& failure) {
      // Names the source, since the message would otherwise not tell which of several files could
      // not be read.
      throw EUnreadableContainer(failure.Code(), stretch.Path + ": " + failure.Message());
    }
    // A short copy raises no failure by itself: with 600 of 1000 bytes copied, the container would
    // hold a truncated entry.
    if (copied != stretch.Size)
      throw EUnreadableContainer("changed", stretch.Path + ": it ends before the bytes to copy, changed while it was read");
  }
  void Flush() { file_.Flush(); }
  void Commit() { file_.Commit(); }
  bool Failed() const { return file_.Failed(); }

private:
  EntryFile file_;
};

} // namespace

void WriteContainerFile(const std::string& path, const std::function<void(ContainerOutput&)>& write,
                        const std::function<void()>& beforeRename) {
  const std::string folder(platform::FolderPart(path));
  platform::OutputFolder output(folder.empty() ? std::string(platform::CurrentFolder) : folder, platform::LinksBelow::Followed);
  const std::string name = path.substr(folder.size());
  std::optional<TemporaryContainer> file;
  std::string temporary;
  try {
    // A name beside the container's that nothing has yet.
    for (unsigned attempt = 0; !file; ++attempt) {
      temporary = "." + name + ".dft-" + std::to_string(attempt);
      // An empty result means the name is taken, so the next number is tried: for "a/b",
      // ".b.dft-0", then ".b.dft-1".
      if (auto created = output.CreateNew(temporary)) file.emplace(std::move(*created));
    }
    write(*file);
    file->Flush();
    file->Commit();
  } catch (const Exception& failure) {
    // Without a file, creating it failed; otherwise Failed() separates output failures from those
    // of a source or the callback.
    if (!file || file->Failed()) throw WriteFailed(FailureCode(failure), "cannot write " + path + ": " + FailureWords(failure));
    RaiseAsError(failure);
  } catch (const std::bad_alloc&) {
    RaiseAsError(EOutOfMemory());
  }
  // Runs outside both try blocks, so its exceptions reach the caller unconverted, with path not
  // yet replaced.
  if (beforeRename) beforeRename();
  try {
    platform::RenameOver(output.PathOf(temporary), path);
  } catch (const Exception& failure) {
    platform::DeleteFile(output.PathOf(temporary));
    throw WriteFailed(FailureCode(failure), "cannot write " + path + ": " + FailureWords(failure));
  }
}

} // namespace dft
