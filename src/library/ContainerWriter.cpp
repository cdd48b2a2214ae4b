#include "dft/ContainerWriter.h"

#include <vector>

#include "dft/Container.h"
#include "failures/UnreadableContainer.h"
#include "formats/EntryToWrite.h"
#include "library/FormatTable.h"
#include "library/OutputTree.h"
#include "library/RaisedErrors.h"
#include "platform/Files.h"
#include "platform/OutputFolder.h"
#include "platform/Paths.h"
#include "platform/Processors.h"

namespace dft {

namespace {

// The container's file while it is written, telling its own failures from
// those of the sources read meanwhile.
class ContainerFile final : public ContainerOutput {
public:
  explicit ContainerFile(platform::OutputFile file) : file_(std::move(file)) {}

  void Write(std::span<const char> bytes) override { file_.Write(bytes); }
  void Rewrite(std::uint32_t position, std::span<const char> bytes) override { file_.Rewrite(position, bytes); }
  void Flush() { file_.Flush(); }
  void Commit() { file_.Commit(); }
  bool Failed() const { return file_.Failed(); }

private:
  EntryFile file_;
};

} // namespace

int HighestLevel() { return RowOf(ContainerFormat::Arch01).HighestLevel; }

struct ContainerWriter::State {
  std::string Path;
  const FormatRow* Row = nullptr;
  WriteOptions Options;
  std::vector<EntryToWrite> Entries;

  // Refuses what the format does not take that way.
  void Require(bool sound, std::string_view call) const {
    if (sound != (Row->Format == ContainerFormat::Bank))
      throw UsageError("usage", std::string(call) + ": not for " + std::string(Row->Name) + " containers");
  }
};

ContainerWriter::ContainerWriter(const std::string& path, ContainerFormat format, const WriteOptions& options)
    : state_(std::make_unique<State>()) {
  state_->Path = path;
  state_->Row = &RowOf(format);
  state_->Options = options;
}

ContainerWriter::ContainerWriter(ContainerWriter&&) noexcept = default;
ContainerWriter& ContainerWriter::operator=(ContainerWriter&&) noexcept = default;
ContainerWriter::~ContainerWriter() = default;

void ContainerWriter::Add(const std::string& path, std::string bytes) {
  state_->Require(false, "Add");
  state_->Entries.push_back({.Name = path, .Bytes = std::move(bytes)});
}

void ContainerWriter::AddFile(const std::string& path, const std::string& file, Packing packing) {
  state_->Require(false, "AddFile");
  EntryToWrite entry{.Name = path, .Source = EntryToWrite::From::File, .Path = file};
  if (packing != Packing::AsOptions) entry.Store = packing == Packing::Stored;
  state_->Entries.push_back(std::move(entry));
}

void ContainerWriter::AddSound(const SoundFacts& format, std::string data) {
  state_->Require(true, "AddSound");
  state_->Entries.push_back({.Bytes = std::move(data), .Sound = format});
}

void ContainerWriter::AddSoundFile(const std::string& file) {
  state_->Require(true, "AddSoundFile");
  state_->Entries.push_back({.Source = EntryToWrite::From::WaveFile, .Path = file});
}

void ContainerWriter::AddRaw(const Container& from, const Entry& entry) {
  if (from.Format() != state_->Row->Format)
    throw UsageError("usage", EntryLabel(entry) + ": a raw copy is for a container of the same format");
  if (!entry.SpanSize) throw UsageError("usage", EntryLabel(entry) + ": its stretch of its container is not known");
  AsErrors([&] { state_->Entries.push_back(state_->Row->RawCopy(from.Path(), entry)); });
}

void ContainerWriter::Finish() {
  const std::string& path = state_->Path;
  const std::string folder(platform::FolderPart(path));
  platform::OutputFolder output(folder.empty() ? std::string(platform::CurrentFolder) : folder, platform::LinksBelow::Followed);
  const std::string name = path.substr(folder.size());
  std::optional<ContainerFile> file;
  std::string temporary;
  try {
    // A name beside the container's that nothing has yet.
    for (unsigned attempt = 0; !file; ++attempt) {
      temporary = "." + name + ".dft-" + std::to_string(attempt);
      if (auto created = output.CreateNew(temporary)) file.emplace(std::move(*created));
    }
    WriteOptions options = state_->Options;
    if (options.Threads == 0) options.Threads = platform::ThreadsFor(platform::ReadProcessorFacts());
    state_->Row->Write(*file, state_->Entries, options);
    file->Flush();
    file->Commit();
  } catch (const Exception& failure) {
    if (!file || file->Failed()) throw WriteFailed(FailureCode(failure), "cannot write " + path + ": " + FailureWords(failure));
    RaiseAsError(failure);
  } catch (const std::bad_alloc&) {
    RaiseAsError(EOutOfMemory());
  }
  try {
    platform::RenameOver(output.PathOf(temporary), path);
  } catch (const Exception& failure) {
    platform::DeleteFile(output.PathOf(temporary));
    throw WriteFailed(FailureCode(failure), "cannot write " + path + ": " + FailureWords(failure));
  }
}

} // namespace dft
