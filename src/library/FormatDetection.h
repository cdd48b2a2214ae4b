#pragma once

#include <optional>
#include <string>

#include "dft/ContainerFormat.h"

namespace dft {

// How the library tells which format a file is, when no one says.

// The format of the file at path: its extension (".arch01", ".bndl", any
// letter case), then its first bytes ("BNDL" begins a bundle), then a sound
// bank's layout that agrees with the file's size. A bank has no signature:
// its layout must hold at least one sound, the first one at a position inside
// the file, and every sound's header inside the file, each behind the data of
// the one before; only the last sound's data may run past the end. None when
// nothing tells. Raises EInOutError when the file cannot be read.
std::optional<ContainerFormat> DetectFormat(const std::string& path);

// What a user is told of a file whose format DetectFormat cannot tell: what
// it found (an empty file, too few bytes for a bank, no signature nor a
// bank's layout), and that --format decides. Raises EInOutError when the
// file cannot be read.
std::string UndetectedFormatWords(const std::string& path);

} // namespace dft
