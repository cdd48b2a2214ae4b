#pragma once

#include "formats/RepackInput.h"

namespace dft {

// Writes an .arch01 archive like its template (see WriteRepack). The
// header, each record and the string pool keep their bytes but for the
// counts, sizes and places that change; the folder of an added file gains
// it after its own files (a new folder and its files go after the others).
// The data keeps its order and whatever lies between: an entry dropped or
// packed anew leaves its stretch, unless a copied entry shares it, and an
// entry packed anew takes that place where no copied entry's data runs
// through it, else goes after the rest with the added files. Raises
// EUnreadableContainer naming the template when its folders claim more
// records than its table holds.
void WriteArchLike(ContainerOutput& output, const RepackInput& input, const WriteOptions& options);

} // namespace dft
