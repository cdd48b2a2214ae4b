#include "formats/EntryToWrite.h"

#include "formats/FormatRow.h"

#include <cstdint>

#include "failures/UnreadableContainer.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"

namespace dft {

namespace {

constexpr std::size_t InitialBufferCapacity = 65536;

} // namespace

std::uint64_t SourceSize(const EntryToWrite& entry) {
  switch (entry.Source) {
  case EntryToWrite::From::Bytes: return entry.Bytes.size();
  case EntryToWrite::From::File: return platform::BinaryFile::OpenForReading(entry.Path).Remaining();
  case EntryToWrite::From::Stretch: return entry.Size;
  }
  return 0;
}

void CopySource(const EntryToWrite& entry, const platform::PieceSink& take) {
  if (entry.Source == EntryToWrite::From::Bytes) {
    take(entry.Bytes);
    return;
  }
  platform::BinaryFile file = platform::BinaryFile::OpenForReading(entry.Path);
  std::uint64_t size = file.Remaining();
  if (entry.Source == EntryToWrite::From::Stretch) {
    file.SetPosition(static_cast<std::int32_t>(entry.Offset));
    size = entry.Size;
  }
  platform::ByteBuffer buffer(InitialBufferCapacity);
  platform::ReadInPieces(file, buffer, size, take);
}

EntryToWrite StretchOf(const std::string& path, const Entry& entry) {
  return {.Name = entry.Path.value_or(""),
          .Source = EntryToWrite::From::Stretch,
          .Path = path,
          .Offset = entry.Offset,
          .Size = entry.SpanSize.value_or(0)};
}

void RequireBelow2GiB(std::uint64_t position) {
  if (position > INT32_MAX) throw EUnreadableContainer("usage", "the container would reach 2 GiB, beyond its format's positions");
}

} // namespace dft
