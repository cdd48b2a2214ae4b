#include <optional>
#include <pybind11/stl.h>
#include <span>

#include "module/ContainerHandle.h"
#include "module/FreshBytes.h"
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

  // The entry's next bytes: size of them, fewer only at the end; none at
  // the end. At the end, raises what Container.read raises for a damaged or
  // refused entry, once. The bytes go straight into the bytes object
  // returned.
  py::bytes Read(std::size_t size) {
    if (!reader_) throw py::value_error("I/O operation on a closed entry");
    FreshBytes fresh(size);
    std::size_t count = 0;
    {
      const py::gil_scoped_release released;
      while (count < size) {
        const std::size_t more = reader_->Read(fresh.Room().subspan(count));
        if (more == 0) break;
        count += more;
      }
    }
    py::bytes bytes = fresh.Finish(count);
    if (count == 0 && size > 0 && !ended_) {
      ended_ = true;
      try {
        dft::Container::RaiseProblems(entry_, reader_->Problems());
      } catch (const dft::Error& failure) {
        RaiseForEntry(failure, entry_);
      }
    }
    return bytes;
  }

  // The entry's problems, once the stream gave 0.
  std::vector<EntryProblem> Problems() const {
    if (!reader_) return {};
    return WithEntry(reader_->Problems(), entry_);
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
      .def("read", &EntryStream::Read, py::arg("size"))
      .def("problems", &EntryStream::Problems)
      .def("close", &EntryStream::Close)
      .def_property_readonly("entry", &EntryStream::Entry);
}

} // namespace dftpy
