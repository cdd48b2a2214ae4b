#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <pybind11/pybind11.h>
#include <string>

#include "dft/Container.h"
#include "module/SpareBytes.h"

namespace dftpy {

namespace py = pybind11;

// A container open for Python: shared by every call under way and every
// stream opened from it, so that closing it while another thread reads
// lets that reading end first.
class ContainerHandle {
public:
  explicit ContainerHandle(dft::Container container) : container_(std::make_shared<dft::Container>(std::move(container))) {}

  // The container; raises ValueError once closed.
  std::shared_ptr<dft::Container> Get() const {
    const std::lock_guard lock(lock_);
    if (!container_) throw py::value_error("I/O operation on a closed container");
    return container_;
  }
  // The bytes objects its streamed reads may fill again; with the GIL.
  std::shared_ptr<SpareBytes> Spares() const { return spares_; }
  // With the GIL.
  void Close() {
    const std::lock_guard lock(lock_);
    container_.reset();
    spares_.reset();
  }

private:
  mutable std::mutex lock_;
  std::shared_ptr<dft::Container> container_;
  std::shared_ptr<SpareBytes> spares_ = std::make_shared<SpareBytes>();
};

// The format of its name ("arch01", "bndl", "bank"); none for none. Raises
// UsageError for any other name.
std::optional<dft::ContainerFormat> FormatOf(const std::optional<std::string>& name);

void BindContainer(py::module_& module);
void BindEntryStream(py::module_& module);
void BindExtract(py::module_& module, py::class_<ContainerHandle>& container);
void BindPack(py::module_& module);

} // namespace dftpy
