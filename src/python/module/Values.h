#pragma once

#include <optional>
#include <pybind11/pybind11.h>
#include <vector>

#include "dft/Entry.h"
#include "dft/Problem.h"

namespace dftpy {

namespace py = pybind11;

// A problem as Python sees it: with the entry it concerns.
struct EntryProblem {
  dft::Problem Problem;
  std::optional<dft::Entry> Entry;
};

// The problems, each with the entry they concern.
std::vector<EntryProblem> WithEntry(std::vector<dft::Problem> problems, const dft::Entry& entry);

// Bytes of a name as Python's os.fsdecode gives them: bytes that are not
// UTF-8 as surrogate escapes.
py::str FileSystemText(const std::string& bytes);

// Entry, Problem and ChunkFacts, read-only values.
void BindValues(py::module_& module);

} // namespace dftpy
