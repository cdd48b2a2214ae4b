#include "formats/arch01/ArchFormat.h"

#include "formats/arch01/ArchLayout.h"
#include "formats/arch01/ArchLikeWriter.h"
#include "formats/arch01/ArchWalk.h"
#include "formats/arch01/ArchWriter.h"
#include "formats/arch01/ChunkPacking.h"
#include "platform/Files.h"

namespace dft {

namespace {

// The entry's stretch, and its record as the archive's file table holds it.
EntryToWrite ArchRawCopy(const std::string& path, const Entry& entry) {
  EntryToWrite copy = StretchOf(path, entry);
  platform::BinaryFile archive = platform::BinaryFile::OpenForReading(path);
  std::array<char, ArchHeader::Size> header{};
  archive.Read(header);
  // An entry was read from it, so its pool size is not negative.
  const auto poolSize = static_cast<std::uint64_t>(ArchHeader::Decode(header).StringPoolSize);
  const std::uint64_t record = ArchHeader::Size + poolSize + entry.Index * ArchFileEntry::Size;
  archive.SetPosition(static_cast<std::int32_t>(record));
  copy.Record.emplace();
  archive.Read(*copy.Record);
  return copy;
}

} // namespace

// An archive has no signature: its extension tells it.
const FormatRow ArchFormat{.Format = ContainerFormat::Arch01,
                           .Name = "arch01",
                           .Extension = ".arch01",
                           .Open = [](const std::string& path, const std::string&) -> std::unique_ptr<ContainerWalk> {
                             return std::make_unique<ArchWalk>(path);
                           },
                           .Write = WriteArch,
                           .RawCopy = ArchRawCopy,
                           .WriteLike = WriteArchLike,
                           .HighestLevel = HighestPackingLevel};

} // namespace dft
