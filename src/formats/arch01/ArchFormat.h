#pragma once

#include "formats/FormatRow.h"

namespace dft {

// The .arch01 archive, as the library's table of formats holds it.
extern const FormatRow ArchFormat;

} // namespace dft
