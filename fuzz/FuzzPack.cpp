// Packs any bytes read as entries (names and contents in turn, each ended
// by a zero byte) into a container of each format through the library's
// writer, then reads it back: whatever the bytes, the writer refuses with a
// dft::Error, or writes a container whose entries read back as given.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dft/Container.h"
#include "dft/ContainerWriter.h"
#include "support/FuzzSandbox.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries EntriesOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char>(data[i]);
    }
  }
  Entries entries;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    entries.emplace_back(parts[i], parts[i + 1]);
  return entries;
}

void PackAndRead(const Entries& entries, dft::ContainerFormat format, const std::string& path) {
  try {
    dft::ContainerWriter writer(path, format, {.ChunkSize = 7, .Threads = 2});
    for (const auto& [name, bytes] : entries)
      writer.Add(name, bytes);
    writer.Finish();
  } catch (const dft::UsageError&) {
    return; // a name the format cannot hold
  } catch (const dft::Error& error) {
    FuzzFinding(std::string("packing failed: ") + error.what());
  }
  Entries read;
  try {
    dft::Container container = dft::Container::Open(path, format);
    for (const dft::Entry& entry : container.Entries()) {
      if (!entry.Path || !entry.Problems.empty()) FuzzFinding("a packed entry has a problem");
      read.emplace_back(*entry.Path, container.Read(entry));
    }
  } catch (const dft::Error& error) {
    FuzzFinding(std::string("a packed container cannot be read: ") + error.what());
  }
  // An archive puts the files of one folder side by side: the same entries,
  // in an order of their own.
  Entries given = entries;
  std::sort(given.begin(), given.end());
  std::sort(read.begin(), read.end());
  if (read != given) FuzzFinding("a packed container reads otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzSandbox sandbox("unused", data, 0);
  const Entries entries = EntriesOf(data, size);
  for (const auto format : {dft::ContainerFormat::Arch01, dft::ContainerFormat::Bundle})
    PackAndRead(entries, format, sandbox.OutputDir() + "packed");
  sandbox.RequireOnlyOutputWritten();
  return 0;
}
