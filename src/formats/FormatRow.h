#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dft/ContainerFormat.h"
#include "formats/ContainerWalk.h"
#include "formats/EntryToWrite.h"
#include "formats/RepackInput.h"

namespace dft {

// All that the library knows of a format, given by the format's folder: its
// names, how a file is told to be of it, and the walk over its entries.
struct FormatRow {
  ContainerFormat Format;
  std::string_view Name;      // as --format takes it
  std::string_view Extension; // in lower case, with its dot; empty when its files have none
  // Whether a file whose extension tells nothing is of the format: size,
  // its size; first, its first bytes (up to 4). None for a format told by
  // its extension alone. Raises EInOutError when the file cannot be read.
  bool (*Claims)(const std::string& path, std::uint64_t size, std::span<const char> first) = nullptr;
  // The walk over the container at path, named name as the user gave it
  // (see OpenWalk).
  std::unique_ptr<ContainerWalk> (*Open)(const std::string& path, const std::string& name) = nullptr;
  // Writes a fresh container of the entries (see ContainerWriter).
  void (*Write)(ContainerOutput& output, std::span<const EntryToWrite> entries, const WriteOptions& options) = nullptr;
  // The entry of the container at path, to be copied as it is stored there:
  // its stretch of the container, and what else of it the format keeps.
  // For an entry whose SpanSize is known. Raises EInOutError when the
  // container cannot be read.
  EntryToWrite (*RawCopy)(const std::string& path, const Entry& entry) = nullptr;
  // Writes a container like the template (see WriteRepack): raises
  // EUnreadableContainer naming the template when its layout cannot be
  // kept, and what Write raises.
  void (*WriteLike)(ContainerOutput& output, const RepackInput& input, const WriteOptions& options) = nullptr;
  // The highest WriteOptions::Level its writer takes; 0 for a format that
  // compresses nothing.
  int HighestLevel = 0;
};

// The stretch of the container at path that the entry takes, as a raw copy.
EntryToWrite StretchOf(const std::string& path, const Entry& entry);

} // namespace dft
