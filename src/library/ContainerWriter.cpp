/*
 * Gathers the entries of a container to be written and writes them in one go. Construction checks
 * the options and picks the format's row; each adding call then appends to the shared state after
 * checking that the format takes such an entry. Files are noted by path alone, so their bytes are
 * not read while adding. Finish passes the whole list to the row's Write through
 * WriteContainerFile.
 */
#include "dft/ContainerWriter.h"

#include <vector>

#include "dft/Container.h"
#include "formats/EntryToWrite.h"
#include "library/ContainerFile.h"
#include "library/FormatTable.h"
#include "library/RaisedErrors.h"
#include "platform/Processors.h"

namespace dft {

int HighestLevel() { return RowOf(ContainerFormat::Arch01).HighestLevel; }

void RequireWriteOptions(const WriteOptions& options) {
  // Checked against the highest level of Arch01 whatever the format, as the options name none.
  if (options.Level < 0 || options.Level > HighestLevel())
    throw UsageError("usage",
                     "level " + std::to_string(options.Level) + ": the levels are 0 to " + std::to_string(HighestLevel()));
  if (options.ChunkSize == 0 || options.ChunkSize > LargestChunkSize)
    throw UsageError("usage", "chunk size " + std::to_string(options.ChunkSize) + ": chunks are of 1 to " +
                                  std::to_string(LargestChunkSize) + " bytes");
}

struct ContainerWriter::State {
  std::string Path;
  const FormatRow* Row = nullptr;
  WriteOptions Options;
  std::vector<EntryToWrite> Entries;

  // Refuses what the format does not take that way.
  void Require(bool sound, std::string_view call) const {
    // The two sides must agree: a Bank takes sounds alone, the other formats anything else. Add on
    // a Bank gives false != true and is refused.
    if (sound != (Row->Format == ContainerFormat::Bank))
      throw UsageError("usage", std::string(call) + ": not for " + std::string(Row->Name) + " containers");
  }
};

ContainerWriter::ContainerWriter(const std::string& path, ContainerFormat format, const WriteOptions& options)
    : state_(std::make_unique<State>()) {
  // Throwing here leaves no writer behind, so Finish can rely on the ranges.
  RequireWriteOptions(options);
  state_->Path = path;
  state_->Row = &RowOf(format);
  state_->Options = options;
}

// Defaulted here, where State is complete, as its unique_ptr needs. A writer moved from has no
// state and must not be called until assigned to.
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
  // Store is set only for an explicit choice; AsOptions leaves it as EntryToWrite starts it.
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
  // RawCopy gets the path and the entry, not the Container itself; its failures leave as Errors.
  AsErrors([&] { state_->Entries.push_back(state_->Row->RawCopy(from.Path(), entry)); });
}

void ContainerWriter::Finish() {
  WriteOptions options = state_->Options;
  // Filled in on a copy, so the state keeps the 0 that asks for the processor's own count.
  if (options.Threads == 0) options.Threads = platform::ThreadsFor(platform::ReadProcessorFacts());
  WriteContainerFile(
      state_->Path, [&](ContainerOutput& output) { state_->Row->Write(output, state_->Entries, options); }, {}, options.Progress);
}

} // namespace dft
