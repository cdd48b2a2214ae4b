#include <algorithm>
#include <exception>
#include <optional>
#include <pybind11/stl.h>
#include <span>

#include "module/ContainerHandle.h"
#include "module/FreshBytes.h"
#include "module/PythonErrors.h"
#include "module/Values.h"

namespace dftpy {

namespace {

// A writable buffer of Python's, held for as long as it is filled, so that
// its owner cannot move or free it meanwhile (a bytearray cannot resize).
class HeldBuffer {
public:
  explicit HeldBuffer(const py::handle& target) {
    if (PyObject_GetBuffer(target.ptr(), &view_, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS) != 0) throw py::error_already_set();
  }
  HeldBuffer(const HeldBuffer&) = delete;
  HeldBuffer& operator=(const HeldBuffer&) = delete;
  ~HeldBuffer() { PyBuffer_Release(&view_); }

  std::span<char> Room() const { return {static_cast<char*>(view_.buf), static_cast<std::size_t>(view_.len)}; }

private:
  Py_buffer view_{};
};

// An entry's bytes pulled by a Python file object, in its buffers' sizes.
class EntryStream {
public:
  // Raises UsageError for an entry extraction skips.
  EntryStream(const ContainerHandle& handle, const dft::Entry& entry)
      : container_(handle.Get()), spares_(handle.Spares()), entry_(entry) {
    dft::Container::RequireReadable(entry);
    reader_.emplace(container_->OpenEntry(entry));
  }

  // The entry's next bytes: size of them, fewer only at the end; none at
  // the end, where a damaged or refused entry raises what Container.read
  // raises (without the bytes, handed out already), at every read from
  // then on. The bytes go straight into the bytes object returned, set
  // aside no larger than what the entry can still give.
  py::bytes Read(std::size_t size) {
    RequireOpen();
    if (size == 0 || AtEnd()) return {};
    FreshBytes fresh(RoomFor(size), spares_.get());
    std::size_t count = Fill(fresh.Room());
    if (count == 0) RaiseAtEnd();
    if (count == fresh.Room().size() && count < size && !ended_ && !pending_) {
      // More bytes than the entry declares: the rest of the read in an
      // object of its full size.
      FreshBytes larger(size, spares_.get());
      std::copy_n(fresh.Room().data(), count, larger.Room().data());
      count += Fill(larger.Room().subspan(count));
      return larger.Finish(count);
    }
    return fresh.Finish(count);
  }

  // Fills the writable buffer as Read would, straight from the library:
  // the count of bytes it holds now.
  std::size_t ReadInto(const py::handle& target) {
    RequireOpen();
    const HeldBuffer buffer(target);
    if (buffer.Room().empty() || AtEnd()) return 0;
    const std::size_t count = Fill(buffer.Room());
    if (count == 0) RaiseAtEnd();
    return count;
  }

  // The entry's problems, once the stream gave 0.
  std::vector<EntryProblem> Problems() const {
    if (!reader_) return {};
    return WithEntry(reader_->Problems(), entry_);
  }

  void Close() {
    if (closed_) return;
    closed_ = true;
    const py::gil_scoped_release released;
    reader_->Close();
  }

  const dft::Entry& Entry() const { return entry_; }

private:
  void RequireOpen() const {
    if (closed_) throw py::value_error("I/O operation on a closed entry");
  }

  // Whether the entry's end was reached; then raises what its problems
  // raise, if anything.
  bool AtEnd() const {
    if (ended_) RaiseAtEnd();
    return ended_;
  }

  // What a read of size sets aside: while the entry is within its declared
  // size, what that leaves and one byte more, so that a read of the rest
  // also learns it was the end (a small entry takes one read, not a read
  // and one more of a full piece); past it, size.
  std::size_t RoomFor(std::size_t size) const {
    if (!entry_.Size || delivered_ > *entry_.Size) return size;
    return static_cast<std::size_t>(std::min<std::uint64_t>(size, *entry_.Size - delivered_ + 1));
  }

  // Fills room from the reader without the GIL until it is full or the
  // entry ends. A failure to read the container after some bytes came is
  // raised by the read after them, so that those bytes are handed out.
  std::size_t Fill(std::span<char> room) {
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
    std::size_t count = 0;
    {
      const py::gil_scoped_release released;
      try {
        while (count < room.size()) {
          const std::size_t more = reader_->Read(room.subspan(count));
          if (more == 0) {
            ended_ = true;
            break;
          }
          count += more;
        }
      } catch (const dft::Error&) {
        if (count == 0) throw;
        pending_ = std::current_exception();
      }
    }
    delivered_ += count;
    return count;
  }

  // Raises what the entry's problems raise, if anything.
  void RaiseAtEnd() const {
    try {
      dft::Container::RaiseProblems(entry_, reader_->Problems());
    } catch (const dft::Error& failure) {
      RaiseForEntry(failure, entry_);
    }
  }

  std::shared_ptr<dft::Container> container_; // outlives the reader
  std::shared_ptr<SpareBytes> spares_;
  dft::Entry entry_;
  std::optional<dft::EntryReader> reader_;
  std::uint64_t delivered_ = 0;
  bool ended_ = false;
  bool closed_ = false;
  std::exception_ptr pending_;
};

} // namespace

void BindEntryStream(py::module_& module) {
  py::class_<EntryStream>(module, "_EntryStream")
      .def(py::init<const ContainerHandle&, const dft::Entry&>(), py::arg("container"), py::arg("entry"))
      .def("read", &EntryStream::Read, py::arg("size"))
      .def("readinto", &EntryStream::ReadInto, py::arg("buffer"))
      .def("problems", &EntryStream::Problems)
      .def("close", &EntryStream::Close)
      .def_property_readonly("entry", &EntryStream::Entry);
}

} // namespace dftpy
