/*
 * Makes a bytes object of a given size, reusing a spare one where it can, and hands it out once
 * its room is filled, cut if it was not filled whole.
 */
#include "module/FreshBytes.h"

#include "module/SpareBytes.h"

namespace dftpy {

FreshBytes::FreshBytes(std::size_t size, SpareBytes* spares) : spares_(spares) {
  if (spares_) object_ = spares_->Take(size);
  if (!object_) {
    PyObject* created = PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size));
    if (created == nullptr) throw py::error_already_set();
    object_ = py::reinterpret_steal<py::object>(created);
  }
  room_ = {PyBytes_AS_STRING(object_.ptr()), size};
}

py::bytes FreshBytes::Finish(std::size_t filled) {
  if (filled != room_.size()) {
    // The resize may move the object, and on failure frees it and leaves null, so object_ must
    // give up its reference first.
    PyObject* resized = object_.release().ptr();
    if (_PyBytes_Resize(&resized, static_cast<Py_ssize_t>(filled)) != 0) throw py::error_already_set();
    object_ = py::reinterpret_steal<py::object>(resized);
  } else if (spares_) {
    spares_->Keep(object_);
  }
  room_ = {};
  return py::reinterpret_steal<py::bytes>(object_.release());
}

} // namespace dftpy
