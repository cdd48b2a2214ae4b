#pragma once

#include <array>
#include <cstddef>
#include <pybind11/pybind11.h>

namespace dftpy {

namespace py = pybind11;

// The bytes objects that streamed reads of one container handed out, kept
// so that one its reader has let go of (nothing else holds it, so nothing
// can see it change) is filled again in place. Reading an entry in pieces
// then goes on in the same memory, where each piece in an object of its
// own would make the allocator hand back memory to the system and fault in
// fresh pages for the next. Only objects of the sizes streamed reads ask
// for are kept: two of at most LargestKept bytes, held until the container
// and its streams are gone. With the GIL.
class SpareBytes {
public:
  static constexpr std::size_t SmallestKept = std::size_t{64} << 10;
  static constexpr std::size_t LargestKept = std::size_t{4} << 20;

  // A kept object of exactly size bytes that nothing else holds, taken
  // out, its cached hash forgotten; none if there is none.
  py::object Take(std::size_t size);
  // Keeps an object just handed out, whole: in a free place, or else in
  // place of the kept ones in turn.
  void Keep(const py::object& bytes);

private:
  // Two: a loop holds the last piece while it reads the next.
  std::array<py::object, 2> kept_;
  std::size_t next_ = 0;
};

} // namespace dftpy
