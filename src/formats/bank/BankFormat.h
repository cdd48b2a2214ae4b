#pragma once

#include "formats/FormatRow.h"

namespace dft {

// The sound bank, as the library's table of formats holds it. A bank has
// no signature and no extension of its own: its layout must hold at least
// one sound, the first one at a position inside the file, and every sound's
// header inside the file, each behind the data of the one before; only the
// last sound's data may run past the end.
extern const FormatRow BankFormat;

} // namespace dft
