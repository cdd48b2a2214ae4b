#pragma once

#include <cstddef>
#include <pybind11/pybind11.h>
#include <span>

namespace dftpy {

namespace py = pybind11;

class SpareBytes;

// A bytes object filled in place before anything else holds it, so that an
// entry's bytes go straight from the library into the object returned,
// without the GIL while they are filled.
class FreshBytes {
public:
  // Sets size bytes aside, in a spare object if spares has one of that
  // size; with the GIL. Raises MemoryError.
  explicit FreshBytes(std::size_t size, SpareBytes* spares = nullptr);
  // Where the bytes go; usable without the GIL.
  std::span<char> Room() const { return room_; }
  // The object, cut to its first filled bytes, and kept among the spares if
  // it was filled whole; with the GIL.
  py::bytes Finish(std::size_t filled);

private:
  SpareBytes* spares_;
  py::object object_;
  std::span<char> room_;
};

} // namespace dftpy
