#include "formats/arch01/ArchDataWriter.h"

#include <algorithm>

#include "formats/LittleEndian.h"
#include "formats/arch01/ChunkPacking.h"

namespace dft {

std::uint64_t Padded(std::uint64_t size) { return (size + 3) & ~std::uint64_t{3}; }

DataWriter::DataWriter(ContainerOutput& output, std::uint64_t position, const WriteOptions& options)
    : output_(output), position_(position), options_(options),
      batchLimit_(std::max<std::size_t>(1, std::size_t{options.Threads} * 4)) {}

void DataWriter::Write(TableFile& file) {
  const EntryToWrite& entry = *file.Entry;
  le::PutU32(file.Record, 0, file.NameOffset);
  if (!entry.Record && !entry.Store.value_or(options_.Store)) {
    le::PutU32(file.Record, 28, ArchFileEntry::Chunked);
    QueueChunks(file);
    return;
  }
  // Stored bytes go out as they are read, after the chunks before them.
  Flush();
  if (entry.Record) {
    // Its fields as they are, but for its name's and its data's places.
    file.Record = *entry.Record;
    le::PutU32(file.Record, 0, file.NameOffset);
  }
  BeginData(file);
  SourceBytes source(entry);
  if (!entry.Record) {
    RequireBelow2GiB(source.Size(), &entry);
    le::PutU32(file.Record, 20, static_cast<std::uint32_t>(source.Size()));
    le::PutU32(file.Record, 28, ArchFileEntry::Stored);
  }
  source.CopyTo([&](std::span<const char> piece) { Put(piece); });
  PadToFour();
}

void DataWriter::WriteAsIs(const EntryToWrite& stretch) {
  Flush();
  writing_ = nullptr;
  RequireBelow2GiB(position_ + stretch.Size, &stretch);
  output_.CopyStretch(stretch);
  position_ += stretch.Size;
}

void DataWriter::Flush() {
  if (batch_.empty()) return;
  std::vector<std::string> contents;
  contents.reserve(batch_.size());
  for (QueuedChunk& chunk : batch_)
    contents.push_back(std::move(chunk.Content));
  const std::vector<PackedChunk> packed = PackChunks(contents, options_.Level, options_.Threads);
  for (std::size_t index = 0; index < batch_.size(); ++index) {
    TableFile& file = *batch_[index].File;
    writing_ = file.Entry;
    if (!file.DataBegun) BeginData(file);
    const std::uint64_t begin = position_;
    std::array<char, ChunkHeader::Size> header{};
    le::PutU32(header, 0, static_cast<std::uint32_t>(packed[index].Bytes.size()));
    le::PutU32(header, 4, static_cast<std::uint32_t>(contents[index].size()));
    Put(header);
    Put(packed[index].Bytes);
    // A chunk's padding counts from its own start, wherever that lies.
    static constexpr char Zeros[4]{};
    Put(std::span(Zeros, static_cast<std::size_t>(Padded(packed[index].Bytes.size()) - packed[index].Bytes.size())));
    file.RunSize += position_ - begin;
    le::PutU32(file.Record, 12, static_cast<std::uint32_t>(file.RunSize));
  }
  batch_.clear();
}

void DataWriter::BeginData(TableFile& file) {
  writing_ = file.Entry;
  RequireBelow2GiB(position_, writing_);
  le::PutU32(file.Record, 4, static_cast<std::uint32_t>(position_));
  file.DataBegun = true;
}

// The entry's bytes in chunks of its chunk size; an empty entry is one
// empty chunk: a run holds one chunk at least.
void DataWriter::QueueChunks(TableFile& file) {
  const std::uint32_t chunkSize = file.Entry->ChunkSize.value_or(options_.ChunkSize);
  std::string chunk;
  bool any = false;
  const auto queue = [&] {
    batch_.push_back({.File = &file, .Content = std::move(chunk)});
    chunk.clear();
    any = true;
    if (batch_.size() >= batchLimit_) Flush();
  };
  SourceBytes source(*file.Entry);
  std::uint64_t unread = source.Size();
  source.CopyTo([&](std::span<const char> piece) {
    while (!piece.empty()) {
      // No more than the entry holds: a template may declare any chunk size.
      if (chunk.empty()) chunk.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize, unread)));
      const std::size_t taken = std::min<std::size_t>(piece.size(), chunkSize - chunk.size());
      chunk.append(piece.data(), taken);
      piece = piece.subspan(taken);
      unread -= taken;
      if (chunk.size() == chunkSize) queue();
    }
  });
  if (!chunk.empty() || !any) queue();
}

void DataWriter::Put(std::span<const char> bytes) {
  output_.Write(bytes);
  position_ += bytes.size();
  RequireBelow2GiB(position_, writing_);
}

void DataWriter::PadToFour() {
  // After the chunks still queued, which may be a run's last.
  Flush();
  static constexpr char Zeros[4]{};
  Put(std::span(Zeros, static_cast<std::size_t>(Padded(position_) - position_)));
}

} // namespace dft
