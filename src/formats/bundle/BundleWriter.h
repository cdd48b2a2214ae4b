#pragma once

#include <span>
#include <string>

#include "formats/EntryToWrite.h"

namespace dft {

// Writes a fresh .bndl bundle of the entries, in their order (see
// ContainerWriter). Raises UsageError for a name the bundle cannot hold
// (empty, with a zero byte or a "\" in a part) and for a bundle of 2 GiB
// or more. Small files are read ahead on options.Threads threads.
void WriteBundle(ContainerOutput& output, std::span<const EntryToWrite> entries, const WriteOptions& options);

// The slot a fresh bundle gives the name in its name table: the name as
// stored ("\" between folders), its zero byte and zero filler up to the
// next multiple of 4, so that a name of 4 bytes takes 8. Raises UsageError
// for a name the bundle cannot hold.
std::string FreshNameSlot(const std::string& name);

} // namespace dft
