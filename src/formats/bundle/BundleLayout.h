#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The records of a .bndl bundle.

struct BundleHeader {
  static constexpr std::size_t Size = 24;
  static constexpr std::uint32_t ExpectedMagic = 0x4C444E42; // "BNDL"

  std::uint32_t Magic;
  std::uint32_t NameTableSize;
  std::uint32_t SkipCount;
  std::uint32_t EntryCount;

  static BundleHeader Decode(std::span<const char, Size> bytes);
};

struct BundleEntryHeader {
  static constexpr std::size_t Size = 8;

  std::uint32_t DataSize;

  static BundleEntryHeader Decode(std::span<const char, Size> bytes);
};

// The name at a cursor of the name table, and where the next name starts.
struct BundleName {
  std::string_view Name;
  std::size_t NextCursor;
};

// Takes the name that starts at cursor: the bytes up to its zero byte. None
// when the cursor or the zero byte lies outside the table.
std::optional<BundleName> TakeBundleName(std::span<const char> nameTable, std::size_t cursor);
