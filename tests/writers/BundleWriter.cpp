/*
 * Serialises test bundles through ByteWriter in the order header, name table, skipped values,
 * entries; a set override replaces a derived header field or the table without changing the
 * entries written.
 */
#include "writers/BundleWriter.h"

#include "writers/ByteWriter.h"

namespace testing_support {

std::string BundleNameTable(const std::vector<BundleEntry>& entries) {
  std::string table;
  for (const auto& entry : entries) {
    table += entry.Name;
    table += '\0';
    // The zero byte and the filler together take 1 to 4 bytes: a name of 5 gets 1 + 2 and fills 8,
    // a name of 3 gets 1 + 0 and fills 4.
    table.append(3 - entry.Name.size() % 4, 'f'); // filler is never read
  }
  return table;
}

std::string MakeBundle(const BundleContents& contents) {
  // The size field below is taken from this string, so a table given by the caller is measured as
  // it is, unpadded, unless NameTableSize is set too.
  const std::string nameTable = contents.NameTable.value_or(BundleNameTable(contents.Entries));
  ByteWriter bundle;
  bundle
      .Bytes(contents.Magic)                                                                   // Magic
      .U32(contents.Reserved)                                                                  // Reserved04
      .U32(contents.NameTableSize.value_or(static_cast<std::uint32_t>(nameTable.size())))      // NameTableSize
      .U32(contents.Reserved)                                                                  // Reserved12
      .U32(contents.SkipCount)                                                                 // SkipCount
      .U32(contents.EntryCount.value_or(static_cast<std::uint32_t>(contents.Entries.size()))); // EntryCount
  bundle.Bytes(nameTable);
  for (std::uint32_t i = 0; i < contents.SkipCount; ++i)
    bundle.U32(0xDEADBEEF); // skipped values
  for (const auto& entry : contents.Entries) {
    bundle
        .U32(contents.Reserved)                             // Reserved00
        .U32(static_cast<std::uint32_t>(entry.Data.size())) // DataSize
        .Bytes(entry.Data);
  }
  return bundle.Result();
}

std::string OneEntryBundle(const std::string& name, const std::string& data) { return MakeBundle({.Entries = {{name, data}}}); }

// The count includes the terminator, so a name of 4 gets four zeros and a slot of 8.
std::string ZeroFilledNameSlot(const std::string& name) { return name + std::string(4 - name.size() % 4, '\0'); }

std::string BundleEntryBytes(const std::string& data, std::uint32_t reserved) {
  ByteWriter entry;
  entry
      .U32(reserved)                                // Reserved00
      .U32(static_cast<std::uint32_t>(data.size())) // DataSize
      .Bytes(data);
  return entry.Result();
}

} // namespace testing_support
