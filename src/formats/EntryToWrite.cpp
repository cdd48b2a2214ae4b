#include "formats/EntryToWrite.h"

#include <cstdint>

#include "failures/UnreadableContainer.h"
#include "formats/FormatRow.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"

namespace dft {

namespace {

constexpr std::size_t InitialBufferCapacity = 65536;

// Runs work on a file to pack; a failure to read it names the file.
template <typename Work> auto NamingTheFile(const std::string& path, Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const EInOutError& failure) {
    throw EUnreadableContainer(FailureCode(failure), path + ": " + FailureWords(failure));
  }
}

} // namespace

std::uint64_t SourceSize(const EntryToWrite& entry) {
  switch (entry.Source) {
  case EntryToWrite::From::Bytes: return entry.Bytes.size();
  case EntryToWrite::From::File:
    return NamingTheFile(entry.Path, [&] { return platform::BinaryFile::OpenForReading(entry.Path).Remaining(); });
  case EntryToWrite::From::Stretch:
  case EntryToWrite::From::WaveFile: return entry.Size;
  }
  return 0;
}

void CopySource(const EntryToWrite& entry, const platform::PieceSink& take, std::optional<std::uint64_t> told) {
  if (entry.Source == EntryToWrite::From::Bytes) {
    take(entry.Bytes);
    return;
  }
  NamingTheFile(entry.Path, [&] {
    platform::BinaryFile file = platform::BinaryFile::OpenForReading(entry.Path);
    std::uint64_t size = file.Remaining();
    const auto changed = [&] { throw EUnreadableContainer("changed", entry.Path + ": its size changed while it was read"); };
    if (entry.Source == EntryToWrite::From::File && told && *told != size) changed();
    if (entry.Source != EntryToWrite::From::File) {
      file.SetPosition(static_cast<std::int32_t>(entry.Offset));
      size = entry.Size;
    }
    platform::ByteBuffer buffer(InitialBufferCapacity);
    platform::ReadInPieces(file, buffer, size, take);
    // A file written meanwhile would give bytes of no one moment.
    if (entry.Source == EntryToWrite::From::File && platform::BinaryFile::OpenForReading(entry.Path).Remaining() != size)
      changed();
  });
}

EntryToWrite StretchOf(const std::string& path, const Entry& entry) {
  return {.Name = entry.Path.value_or(""),
          .Source = EntryToWrite::From::Stretch,
          .Path = path,
          .Offset = entry.Offset,
          .Size = entry.SpanSize.value_or(0)};
}

void RequireNameHeld(const std::string& name, std::string_view format) {
  const auto refuse = [&](std::string_view why) {
    throw EUnreadableContainer("usage", name + ": " + std::string(format) + " cannot hold this name: " + std::string(why));
  };
  if (name.find('\0') != std::string::npos) refuse("it holds a zero byte");
  if (name.find('\\') != std::string::npos) refuse("it holds a \\, which the format reads as a separator");
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part(name.data() + start, end - start);
    if (part.empty()) refuse(name.empty() ? "it is empty" : "a part of it is empty");
    if (part == "..") refuse("it has a .. part");
    if (end == name.size()) break;
    start = end + 1;
  }
}

void RequireBelow2GiB(std::uint64_t position) {
  if (position > INT32_MAX) throw EUnreadableContainer("usage", "the container would reach 2 GiB, beyond its format's positions");
}

} // namespace dft
