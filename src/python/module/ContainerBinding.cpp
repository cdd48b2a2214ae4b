/*
 * Lets Python open a container, list and find its entries, read one into bytes, and test one or
 * all. Calls that work on entries first take their own shared pointer from the handle, then let
 * the GIL go for the library's work and make Python objects only once it is held again. A close
 * from another thread in between therefore takes nothing away from them. A read whose problems go
 * beyond warnings raises with the entry attached.
 */
#include <algorithm>
#include <cstring>
#include <optional>
#include <pybind11/stl.h>
#include <span>

#include "dft/ContainerFormat.h"
#include "module/ContainerHandle.h"
#include "module/FreshBytes.h"
#include "module/PythonErrors.h"
#include "module/Values.h"

namespace dftpy {

std::optional<dft::ContainerFormat> FormatOf(const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  // An unknown name never comes back as nullopt, which stands for no name given; it raises
  // instead.
  if (const auto format = dft::FormatNamed(*name)) return format;
  RaiseUsage("no format is called " + *name + ": arch01, bndl or bank");
}

namespace {

std::unique_ptr<ContainerHandle> OpenContainer(const std::string& path, const std::optional<std::string>& formatName) {
  const std::optional<dft::ContainerFormat> format = FormatOf(formatName);
  const py::gil_scoped_release released;
  return std::make_unique<ContainerHandle>(dft::Container::Open(path, format));
}

py::list EntriesOf(const ContainerHandle& handle) {
  const auto container = handle.Get();
  // A pointer lets the vector be used after the block without copying it; it stays valid because
  // container is held until the list is built.
  const std::vector<dft::Entry>* entries = nullptr;
  {
    const py::gil_scoped_release released;
    entries = &container->Entries();
  }
  py::list list(entries->size());
  for (std::size_t i = 0; i < entries->size(); ++i)
    list[i] = py::cast((*entries)[i]);
  return list;
}

dft::Entry Find(const ContainerHandle& handle, const std::string& name) {
  const auto container = handle.Get();
  const py::gil_scoped_release released;
  return container->Find(name);
}

// Entries up to this size are read straight into the bytes object returned,
// set aside at the size the entry declares; a larger declared size is
// taken on trust by no allocation.
constexpr std::uint64_t LargestSetAside = std::uint64_t{64} << 20;

py::bytes Read(const ContainerHandle& handle, const dft::Entry& entry) {
  const auto container = handle.Get();
  dft::Container::RequireReadable(entry);
  // An entry with no size, or one that declares 100 MiB, gets room 0: its first non-empty piece
  // then goes to more, which grows only with bytes that really came.
  const std::size_t declared = entry.Size && *entry.Size <= LargestSetAside ? static_cast<std::size_t>(*entry.Size) : 0;
  FreshBytes fresh(declared);
  const std::span<char> room = fresh.Room();
  std::size_t filled = 0;
  std::string more; // every byte, once the entry holds more than it declared
  std::vector<dft::Problem> problems;
  {
    const py::gil_scoped_release released;
    problems = container->ReadInPieces(entry, [&](std::span<const char> piece) {
      // Once more holds anything, every later piece goes there, which keeps the order. With 10
      // bytes declared and pieces of 6 and 6, the first fits; the second would reach 12, so more
      // takes the 6 from the room and then the new 6.
      if (more.empty() && filled + piece.size() <= room.size()) {
        std::memcpy(room.data() + filled, piece.data(), piece.size());
        filled += piece.size();
        return;
      }
      if (more.empty()) more.assign(room.data(), filled);
      more.append(piece.data(), piece.size());
    });
  }
  // An entry shorter than it declared is cut to filled; when more was used, the room is dropped
  // unfinished.
  py::bytes bytes = more.empty() ? fresh.Finish(filled) : py::bytes(more);
  // A damaged entry's bytes go with the error: copied only then.
  const bool faulty = std::any_of(problems.begin(), problems.end(),
                                  [](const dft::Problem& problem) { return problem.Level != dft::Severity::Warning; });
  if (faulty) {
    try {
      dft::Container::RaiseProblems(entry, problems, std::string(bytes));
    } catch (const dft::Error& failure) {
      RaiseForEntry(failure, entry);
    }
  }
  return bytes;
}

std::vector<EntryProblem> Test(const ContainerHandle& handle, const dft::Entry& entry) {
  const auto container = handle.Get();
  std::vector<dft::Problem> problems;
  {
    const py::gil_scoped_release released;
    problems = container->Test(entry);
  }
  return WithEntry(std::move(problems), entry);
}

std::vector<EntryProblem> TestAll(const ContainerHandle& handle) {
  const auto container = handle.Get();
  std::vector<EntryProblem> found;
  {
    const py::gil_scoped_release released;
    // Entries are copied into their problems as plain C++ values, so the whole loop can run
    // without the GIL.
    for (const dft::Entry& entry : container->Entries())
      for (EntryProblem& problem : WithEntry(container->Test(entry), entry))
        found.push_back(std::move(problem));
  }
  return found;
}

} // namespace

void BindContainer(py::module_& module) {
  py::class_<ContainerHandle> container(module, "_Container");
  container.def_static("open", &OpenContainer, py::arg("path"), py::arg("format") = py::none())
      .def_property_readonly("path", [](const ContainerHandle& h) { return FileSystemText(h.Get()->Path()); })
      .def_property_readonly("format", [](const ContainerHandle& h) { return std::string(dft::FormatName(h.Get()->Format())); })
      .def_property_readonly("file_size", [](const ContainerHandle& h) { return h.Get()->FileSize(); })
      .def("close", &ContainerHandle::Close)
      .def("entries", &EntriesOf)
      .def("find", &Find, py::arg("name"))
      .def("read", &Read, py::arg("entry"))
      .def("test", &Test, py::arg("entry"))
      .def("test_all", &TestAll);
  BindExtract(module, container);
}

} // namespace dftpy
