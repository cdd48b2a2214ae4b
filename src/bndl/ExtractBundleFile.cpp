/*
 * Unpacks a bundle into files below a folder in one pass from front to back. The header is
 * followed by the name table, a table that is skipped, and then the entries, each a small header
 * with its data. Names and entries are matched by order alone, so the name cursor must move on
 * once per entry.
 */
#include "bndl/ExtractBundleFile.h"

#include <cstdint>

#include "layouts/BundleLayout.h"
#include "layouts/StoredNames.h"
#include "platform/ByteBuffer.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Reading.h"

namespace {

using platform::ReadInto;
using platform::ReadRecord;

constexpr std::size_t InitialEntryCapacity = 65536;

// Moves the read position past the skipped table of count 4-byte values.
void SkipValues(platform::BinaryFile& file, std::uint32_t count) {
  const std::int64_t target = file.Position() + 4 * std::int64_t{count};
  // Positions are signed 32-bit: one beyond that range reads as negative.
  file.SetPosition(target > INT32_MAX ? -1 : static_cast<std::int32_t>(target));
}

} // namespace

// False means no such file, a wrong magic or an unacceptable name; files written before such a
// name stay.
bool ExtractBundleFile(const std::string& bundlePath, const std::string& outputDir) {
  if (!platform::FileExists(bundlePath)) return false;
  platform::BinaryFile bundle = platform::BinaryFile::OpenForReading(bundlePath);

  const auto header = ReadRecord<BndlHeader>(bundle);
  if (header.Magic != BndlHeader::ExpectedMagic || header.NameTableSize == 0 || header.EntryCount == 0) {
    bundle.Close();
    // A bundle with the right magic but no names or entries counts as extracted.
    return header.Magic == BndlHeader::ExpectedMagic;
  }

  platform::ByteBuffer entryData(InitialEntryCapacity);
  platform::ByteBuffer nameTableBuffer(0);
  const auto nameTable = ReadInto(bundle, nameTableBuffer, header.NameTableSize);
  std::size_t nameCursor = 0;
  if (header.SkipCount != 0) SkipValues(bundle, header.SkipCount);
  // Entries share folders: each folder chain is made once.
  platform::FolderChains folders;

  for (std::uint32_t entry = 0; entry < header.EntryCount; ++entry) {
    const auto entryHeader = ReadRecord<BndlEntryHeader>(bundle);
    const auto data = ReadInto(bundle, entryData, entryHeader.DataSize);

    const auto name = TakeBundleName(nameTable, nameCursor);
    // Checked before the path is built, so an entry whose name climbs to a parent folder creates
    // nothing.
    if (!name || HasParentFolderPart(name->Name)) {
      bundle.Close();
      return false;
    }
    nameCursor = name->NextCursor;

    // Joined as they stand: no separator is put between folder and name here.
    const std::string outputPath = outputDir + platform::StoredNameAsPath(name->Name);
    folders.Create(std::string(platform::FolderPart(outputPath)));
    platform::BinaryFile output = platform::BinaryFile::Create(outputPath);
    output.Write(data);
    output.Close();
  }
  bundle.Close();
  return true;
}
