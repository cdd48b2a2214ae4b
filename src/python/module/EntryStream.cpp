#include <optional>
#include <pybind11/stl.h>
#include <span>

#include "module/ContainerHandle.h"
#include "module/PythonErrors.h"
#include "module/Values.h"

namespace dftpy {

namespace {

// An entry's bytes pulled by a Python file object, in its buffers' sizes.
class EntryStream {
public:
  // Raises UsageError for an entry extraction skips.
  EntryStream(const ContainerHandle& handle, const dft::Entry& entry) : container_(handle.Get()), entry_(entry) {
    dft::Container::RequireReadable(entry);
    reader_.emplace(container_->OpenEntry(entry));
  }

  // Fills the buffer with the entry's next bytes; 0 at the end. At the end,
  // raises what Container.read raises for a damaged or refused entry, once.
  std::size_t ReadInto(const py::buffer& buffer) {
    if (!reader_) throw py::value_error("I/O operation on a closed entry");
    const py::buffer_info view = buffer.request(true);
    const std::span<char> bytes(static_cast<char*>(view.ptr), static_cast<std::size_t>(view.size * view.itemsize));
    std::size_t count = 0;
    {
      const py::gil_scoped_release released;
      count = reader_->Read(bytes);
    }
    if (count == 0 && !bytes.empty() && !ended_) {
      ended_ = true;
      try {
        dft::Container::RaiseProblems(entry_, reader_->Problems());
      } catch (const dft::Error& failure) {
        RaiseForEntry(failure, entry_);
      }
    }
    return count;
  }

  // The entry's problems, once the stream gave 0.
  std::vector<EntryProblem> Problems() const {
    std::vector<EntryProblem> problems;
    if (!reader_) return problems;
    for (dft::Problem& problem : reader_->Problems())
      problems.push_back({std::move(problem), entry_});
    return problems;
  }

  void Close() {
    if (!reader_) return;
    const py::gil_scoped_release released;
    reader_->Close();
  }

  const dft::Entry& Entry() const { return entry_; }

private:
  std::shared_ptr<dft::Container> container_; // outlives the reader
  dft::Entry entry_;
  std::optional<dft::EntryReader> reader_;
  bool ended_ = false;
};

} // namespace

void BindEntryStream(py::module_& module) {
  py::class_<EntryStream>(module, "_EntryStream")
      .def(py::init<const ContainerHandle&, const dft::Entry&>(), py::arg("container"), py::arg("entry"))
      .def("readinto", &EntryStream::ReadInto, py::arg("buffer"))
      .def("problems", &EntryStream::Problems)
      .def("close", &EntryStream::Close)
      .def_property_readonly("entry", &EntryStream::Entry);
}

} // namespace dftpy
