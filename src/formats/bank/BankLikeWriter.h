#pragma once

#include "dft/ContainerWriter.h"
#include "formats/EntryToWrite.h"
#include "formats/RepackInput.h"

namespace dft {

// Writes a bank like the template (see WriteRepack): the template's header
// with its EntryCount set anew, every byte before its first sound and after
// its last kept as it is, a copied sound's bytes as they are, a repacked
// sound's data from its WAVE file behind the template sound's header with
// only DataLength set anew, and the added sounds at the end, ahead of a last
// sound the template's walk ended at while that one is copied. input's
// Fates go with its Entries, index for index.
//
// Raises UsageError for a WAVE file whose format is not its template
// sound's, and what the fresh writer raises for a sound; EUnreadableContainer
// naming the template when its layout cannot be kept: sounds that begin
// inside its header or beyond its end, unless nothing changes, or a sound
// to repack whose header is cut short.
void WriteBankLike(ContainerOutput& output, const RepackInput& input, const WriteOptions& options);

} // namespace dft
