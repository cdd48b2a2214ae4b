#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The records of an .arch01 archive. Fields marked signed in the format are
// std::int32_t; the others are unsigned.

struct ArchHeader {
  static constexpr std::size_t Size = 48;

  std::int32_t StringPoolSize;
  std::uint32_t FolderCount;
  std::uint32_t FileCount;

  static ArchHeader Decode(std::span<const char, Size> bytes);
};

struct ArchFolderEntry {
  static constexpr std::size_t Size = 16;

  std::uint32_t NameOffset;
  std::uint32_t FileCount;

  static ArchFolderEntry Decode(std::span<const char, Size> bytes);
};

struct ArchFileEntry {
  static constexpr std::size_t Size = 32;
  static constexpr std::uint32_t Stored = 0;
  static constexpr std::uint32_t Chunked = 9;

  std::uint32_t NameOffset;
  std::int32_t DataOffset;
  std::uint32_t ChunkRunSize;
  std::int32_t StoredSize;
  std::uint32_t PackMethod;

  static ArchFileEntry Decode(std::span<const char, Size> bytes);
};

struct ChunkHeader {
  static constexpr std::size_t Size = 8;

  std::int32_t PackedSize;
  std::int32_t UnpackedSize;

  static ChunkHeader Decode(std::span<const char, Size> bytes);

  // A chunk whose two sizes are equal holds its content as it is.
  bool IsRaw() const { return PackedSize == UnpackedSize; }
  // PackedSize rounded up to the next multiple of 4, for a PackedSize that is
  // not negative.
  std::uint32_t PaddedSize() const { return (static_cast<std::uint32_t>(PackedSize) + 3u) & ~3u; }
};

// The record at index of a table of fixed-size records.
template <typename Record> Record RecordAt(std::span<const char> table, std::size_t index) {
  return Record::Decode(table.subspan(index * Record::Size).template first<Record::Size>());
}

// The zero-terminated name at offset of the string pool; none when the offset
// or the terminating zero byte lies outside the pool.
std::optional<std::string_view> PoolName(std::span<const char> pool, std::uint32_t offset);
