#pragma once

#include <span>

#include "formats/EntryToWrite.h"

namespace dft {

// Writes a fresh .bndl bundle of the entries, in their order (see
// ContainerWriter). Raises UsageError for a name the bundle cannot hold
// (empty, with a zero byte or a "\" in a part) and for a bundle of 2 GiB
// or more.
void WriteBundle(ContainerOutput& output, std::span<const EntryToWrite> entries);

} // namespace dft
