#pragma once

#include <span>

#include "formats/FormatRow.h"

namespace dft {

// Every format the library reads, one row each, in the order detection
// asks them.
std::span<const FormatRow* const> FormatTable();

// The row of the format.
const FormatRow& RowOf(ContainerFormat format);

} // namespace dft
