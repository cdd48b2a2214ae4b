// Drives the library's public API on any bytes, read as each of the three
// formats and as whatever format they are detected to have: every entry is
// found by its index, then read in pieces, tested and read whole, each in a
// pass of its own over the container; then every intact entry is copied raw
// into a new container, which must read the same. Whatever the bytes, every
// failure is a dft::Error, the passes agree, and nothing is written beside
// the container but in the output folder.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dft/Container.h"
#include "dft/ContainerWriter.h"
#include "support/FuzzSandbox.h"

namespace {

// A short fingerprint of bytes, so that a pass keeps no entry's bytes.
struct Fingerprint {
  std::uint64_t Size = 0;
  std::uint64_t Hash = 14695981039346656037u;

  void Add(std::span<const char> bytes) {
    Size += bytes.size();
    for (const char byte : bytes)
      Hash = (Hash ^ static_cast<unsigned char>(byte)) * 1099511628211u;
  }
  bool operator==(const Fingerprint&) const = default;
};

struct EntryRead {
  Fingerprint Bytes;
  std::size_t Problems = 0;
};

// Copies every entry read whole, with its stretch of the container known,
// into a container of the same format, whose entries must read as the
// originals did (in an order of their own: an archive's copy puts the files
// of one folder side by side).
void CopyRaw(const std::string& path, std::optional<dft::ContainerFormat> format, const std::vector<EntryRead>& reads,
             const std::string& copyPath) {
  const auto order = [](const Fingerprint& a, const Fingerprint& b) {
    return std::pair(a.Size, a.Hash) < std::pair(b.Size, b.Hash);
  };
  std::vector<Fingerprint> copied;
  dft::ContainerFormat written{};
  try {
    dft::Container container = dft::Container::Open(path, format);
    written = container.Format();
    dft::ContainerWriter writer(copyPath, container.Format());
    for (const dft::Entry& entry : container.Entries()) {
      if (!entry.Problems.empty() || !entry.SpanSize || entry.Kind == dft::EntryKind::Skipped || entry.Index >= reads.size() ||
          reads[entry.Index].Problems != 0)
        continue;
      writer.AddRaw(container, entry);
      copied.push_back(reads[entry.Index].Bytes);
    }
    writer.Finish();
  } catch (const dft::Error&) {
    return; // a name a fresh container cannot hold, one of 2 GiB
  }
  std::vector<Fingerprint> read;
  try {
    // Named without an extension, an archive is told by its format alone.
    dft::Container copy = dft::Container::Open(copyPath, written);
    for (const dft::Entry& entry : copy.Entries()) {
      Fingerprint bytes;
      if (!copy.ReadInPieces(entry, [&](std::span<const char> piece) { bytes.Add(piece); }).empty())
        FuzzFinding("a raw copy has a problem");
      read.push_back(bytes);
    }
  } catch (const dft::Error&) {
    FuzzFinding("a raw copy cannot be read");
  }
  std::sort(copied.begin(), copied.end(), order);
  std::sort(read.begin(), read.end(), order);
  if (copied != read) FuzzFinding("a raw copy reads otherwise");
}

void ReadEverything(const std::string& path, std::optional<dft::ContainerFormat> format, const std::string& copyPath) {
  std::vector<EntryRead> reads;
  try {
    dft::Container container = dft::Container::Open(path, format);
    for (const dft::Entry& entry : container.Entries()) {
      if (&container.Find("#" + std::to_string(entry.Index)) != &entry) FuzzFinding("#INDEX names another entry");
      EntryRead read;
      read.Problems = container.ReadInPieces(entry, [&](std::span<const char> piece) { read.Bytes.Add(piece); }).size();
      reads.push_back(read);
    }
  } catch (const dft::Error&) {
    return;
  }
  try {
    dft::Container container = dft::Container::Open(path, format);
    for (const dft::Entry& entry : container.Entries())
      if (entry.Index >= reads.size() || container.Test(entry).size() != reads[entry.Index].Problems)
        FuzzFinding("a test met other problems than a read in pieces");
  } catch (const dft::Error&) {
  }
  try {
    dft::Container container = dft::Container::Open(path, format);
    for (const dft::Entry& entry : container.Entries()) {
      Fingerprint whole;
      try {
        whole.Add(container.Read(entry));
      } catch (const dft::Damaged& damaged) {
        whole.Add(damaged.Data());
      } catch (const dft::RefusedName&) {
        continue;
      } catch (const dft::UsageError&) {
        continue;
      }
      if (entry.Index >= reads.size() || !(whole == reads[entry.Index].Bytes))
        FuzzFinding("a whole read differs from the pieces");
    }
  } catch (const dft::Error&) {
  }
  CopyRaw(path, format, reads, copyPath);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzSandbox sandbox("container", data, size);
  for (const auto format : {std::optional<dft::ContainerFormat>{}, std::optional{dft::ContainerFormat::Arch01},
                            std::optional{dft::ContainerFormat::Bundle}, std::optional{dft::ContainerFormat::Bank}})
    ReadEverything(sandbox.ContainerPath(), format, sandbox.OutputDir() + "copy");
  sandbox.RequireOnlyOutputWritten();
  return 0;
}
