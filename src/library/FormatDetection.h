#pragma once

#include <optional>
#include <string>

#include "dft/ContainerFormat.h"

namespace dft {

// How the library tells which format a file is, when no one says.

// The format of the file at path: its extension (".arch01", ".bndl", any
// letter case), then what each format in the table's order claims of its
// first bytes and its layout ("BNDL" begins a bundle; a bank's layout agrees
// with the file's size: see BankFormat). None when nothing tells. Raises
// EInOutError when the file cannot be read.
std::optional<ContainerFormat> DetectFormat(const std::string& path);

// What a user is told of a file whose format DetectFormat cannot tell: what
// it found (an empty file, too few bytes for a bank, no signature nor a
// bank's layout), and that --format decides. Raises EInOutError when the
// file cannot be read.
std::string UndetectedFormatWords(const std::string& path);

} // namespace dft
