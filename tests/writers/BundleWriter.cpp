#include "writers/BundleWriter.h"

#include "writers/ByteWriter.h"

namespace testing_support {

std::string BundleNameTable(const std::vector<BundleEntry>& entries) {
  std::string table;
  for (const auto& entry : entries) {
    table += entry.Name;
    table += '\0';
    table.append(3 - entry.Name.size() % 4, 'f'); // filler is never read
  }
  return table;
}

std::string MakeBundle(const BundleSpec& spec) {
  const std::string nameTable = spec.NameTable.value_or(BundleNameTable(spec.Entries));
  ByteWriter bundle;
  bundle.Bytes(spec.Magic)                                                      // Magic
      .U32(spec.Reserved)                                                       // Reserved04
      .U32(spec.NameTableSize.value_or(static_cast<std::uint32_t>(nameTable.size()))) // NameTableSize
      .U32(spec.Reserved)                                                       // Reserved12
      .U32(spec.SkipCount)                                                      // SkipCount
      .U32(spec.EntryCount.value_or(static_cast<std::uint32_t>(spec.Entries.size()))); // EntryCount
  bundle.Bytes(nameTable);
  for (std::uint32_t i = 0; i < spec.SkipCount; ++i) bundle.U32(0xDEADBEEF); // skipped values
  for (const auto& entry : spec.Entries) {
    bundle.U32(spec.Reserved)                                   // Reserved00
        .U32(static_cast<std::uint32_t>(entry.Data.size()))    // DataSize
        .Bytes(entry.Data);
  }
  return bundle.Result();
}

} // namespace testing_support
