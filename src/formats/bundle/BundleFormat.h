#pragma once

#include "formats/FormatRow.h"

namespace dft {

// The .bndl bundle, as the library's table of formats holds it.
extern const FormatRow BundleFormat;

} // namespace dft
