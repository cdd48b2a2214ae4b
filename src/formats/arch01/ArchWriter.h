#pragma once

#include <span>

#include "formats/EntryToWrite.h"

namespace dft {

// Writes a fresh .arch01 archive of the entries (see ContainerWriter): the
// files of one folder side by side in the order they came, the folders in
// the order of their first files. Raises UsageError for a name the archive
// cannot hold (empty, with a zero byte or a "\" in a part) and for an
// archive of 2 GiB or more.
void WriteArch(ContainerOutput& output, std::span<const EntryToWrite> entries, const WriteOptions& options);

} // namespace dft
