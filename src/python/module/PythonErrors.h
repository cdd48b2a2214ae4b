#pragma once

#include <pybind11/pybind11.h>

#include "dft/Entry.h"
#include "dft/Error.h"

namespace dftpy {

namespace py = pybind11;

// The library's errors become the exceptions of dft._errors, of the same
// kind, with its code and its words.
void RegisterErrorTranslation();

// Raises the error in Python, with the entry it concerns (Damaged.entry).
[[noreturn]] void RaiseForEntry(const dft::Error& error, const dft::Entry& entry);

// Raises dft.UsageError in Python with the words given.
[[noreturn]] void RaiseUsage(const std::string& message);

} // namespace dftpy
