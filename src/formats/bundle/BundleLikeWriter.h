#pragma once

#include "formats/EntryToWrite.h"
#include "formats/RepackInput.h"

namespace dft {

// Writes a .bndl bundle like the template (see WriteRepack): the template's
// header, its fields but the name table's size and the entry count kept;
// its name table, each kept entry's slot as the template holds it, filler
// included, a fresh slot for each added entry, then the table's bytes after
// its last slot; its skipped table; its entries in their order, each copied,
// packed anew under its own header or left out; the added entries; then
// whatever the template holds after its last entry. An entry that ends the
// template's walk (cut short, or with no name) stays last, after the added
// entries, so that nothing added is lost behind it. Raises
// EUnreadableContainer naming the template: "changed" when it can no longer
// be read as listed, "not-a-template" for an entry to write after a name
// table or skipped table that it does not hold whole; and UsageError as a
// fresh bundle's writer does. A bundle packs nothing: the options change nothing.
void WriteBundleLike(ContainerOutput& output, const RepackInput& input, const WriteOptions& options);

} // namespace dft
