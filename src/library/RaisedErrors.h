#pragma once

#include <new>
#include <utility>

#include "dft/Error.h"
#include "failures/Failures.h"

namespace dft {

// The library's face: inside, failures are the Exception tree the programs
// report; a caller of the public API sees them as dft::Error and its kinds.

// Raises the Error of the kind and with the words that dft reports the
// failure with.
[[noreturn]] void RaiseAsError(const Exception& failure);

// Runs work and returns what it returns; a failure of the Exception tree, or
// memory that cannot be had, leaves as an Error.
template <typename Work> auto AsErrors(Work&& work) -> decltype(work()) {
  try {
    return std::forward<Work>(work)();
  } catch (const Exception& failure) {
    RaiseAsError(failure);
  } catch (const std::bad_alloc&) {
    RaiseAsError(EOutOfMemory());
  }
}

} // namespace dft
