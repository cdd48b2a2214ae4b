#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Makes .bndl bundles for tests: the header, the name table with each name
// padded to the next multiple of 4, the skipped table and the entries.
struct BundleEntry {
  std::string Name;
  std::string Data;
};

struct BundleContents {
  std::vector<BundleEntry> Entries;
  std::string Magic = "BNDL";
  std::uint32_t SkipCount = 0;
  std::uint32_t Reserved = 0;                 // written into every reserved field
  std::optional<std::uint32_t> EntryCount;    // default: the number of entries
  std::optional<std::uint32_t> NameTableSize; // default: the table as laid out
  std::optional<std::string> NameTable;       // default: the entries' names, laid out
};

// The name table: each name, its zero byte and filler up to a multiple of 4.
std::string BundleNameTable(const std::vector<BundleEntry>& entries);
std::string MakeBundle(const BundleContents& contents);
// A bundle of one entry.
std::string OneEntryBundle(const std::string& name, const std::string& data);
// A name's slot as a fresh bundle lays it out: the name, its zero byte and
// zero filler up to a multiple of 4.
std::string ZeroFilledNameSlot(const std::string& name);
// One entry as a bundle stores it: its header (Reserved00, then DataSize)
// and its data.
std::string BundleEntryBytes(const std::string& data, std::uint32_t reserved = 0);

} // namespace testing_support
