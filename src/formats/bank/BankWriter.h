#pragma once

#include <span>

#include "formats/EntryToWrite.h"

namespace dft {

// Writes a fresh sound bank of the sounds, in their order (see
// ContainerWriter). Raises UsageError for a sound of fewer than 24 bytes, or
// too long for a WAV file, and for a bank of 2 GiB or more.
void WriteBank(ContainerOutput& output, std::span<const EntryToWrite> sounds);

} // namespace dft
