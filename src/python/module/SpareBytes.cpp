#include "module/SpareBytes.h"

namespace dftpy {

namespace {

// The bytes change: a hash cached for the old ones no longer holds. The
// field is deprecated for reading, not gone, and nothing else resets it.
void ForgetHash(PyObject* bytes) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  reinterpret_cast<PyBytesObject*>(bytes)->ob_shash = -1;
#pragma GCC diagnostic pop
}

} // namespace

py::object SpareBytes::Take(std::size_t size) {
  for (py::object& kept : kept_) {
    if (kept && Py_REFCNT(kept.ptr()) == 1 && static_cast<std::size_t>(PyBytes_GET_SIZE(kept.ptr())) == size) {
      ForgetHash(kept.ptr());
      return std::move(kept);
    }
  }
  return {};
}

void SpareBytes::Keep(const py::object& bytes) {
  const auto size = static_cast<std::size_t>(PyBytes_GET_SIZE(bytes.ptr()));
  if (size < SmallestKept || size > LargestKept) return;
  for (py::object& kept : kept_) {
    if (!kept) {
      kept = bytes;
      return;
    }
  }
  kept_[next_] = bytes;
  next_ = (next_ + 1) % kept_.size();
}

} // namespace dftpy
