/*
 * Packs a folder into a container for Python, either in a named format or like an existing
 * container used as a template. Pack checks the request first, then without the GIL opens the
 * template, gathers the files, plans what becomes of each item and writes the plan out. The steps
 * of that plan are counted for the PackResult that Python gets. The GIL is taken back during the
 * write only for the progress callback.
 */
#include <array>
#include <optional>
#include <pybind11/functional.h>
#include <pybind11/stl.h>

#include "dft/FolderPack.h"
#include "module/ContainerHandle.h"
#include "module/PythonErrors.h"
#include "module/Values.h"

namespace dftpy {

namespace {

// What a pack did, entry by entry, as counts; and the links it left out.
struct PackSummary {
  // Indexed by the number of a plan item's Step: 0 copied, 1 packed, 2 added, 3 dropped, 4 kept.
  // The properties of PackResult rely on that order, and a further step would need a larger array.
  std::array<std::uint64_t, 5> Steps{};
  std::vector<std::string> LeftOut;
};

struct PackRequest {
  // The binding fills this struct by position, so the order of the fields must match the list it
  // passes. Swapping Source and Out, both strings, would still compile. The binding gives every
  // field, so the defaults below do not show through to Python.
  std::string Source, Out;
  std::optional<std::string> Format, Like;
  bool KeepMissing = false;
  std::uint32_t ChunkSize = 65536;
  int Level = 6;
  std::vector<std::string> Store;
  bool Convert = false;
  unsigned Threads = 0;
  bool FollowLinks = false;
};

PackSummary Pack(const PackRequest& request, py::object progress) {
  const std::optional<dft::ContainerFormat> format = FormatOf(request.Format);
  // This check is what allows *format to be read further down when there is no template.
  if (!format && !request.Like) RaiseUsage("a pack needs a format or a container to pack like");
  if (!request.Like && request.KeepMissing) RaiseUsage("keep_missing is for a pack like a template: give like");
  if (!request.Like && request.Convert) RaiseUsage("convert is for a pack like a template: give like");
  if (request.Convert && !dft::CanConvertSounds()) RaiseUsage("this build converts no sounds");
  // Ctrl+C, or what the callback raises, ends the write between two of its
  // pieces; the container is then not written.
  dft::WriteOptions options{
      .ChunkSize = request.ChunkSize, .Level = request.Level, .Threads = request.Threads, .ConvertSounds = request.Convert};
  options.Progress = [&progress](std::uint64_t written) {
    // Called from the write, which runs without the GIL. An exception thrown here has to come out
    // of WritePack, after which released takes the GIL back on the way to Python.
    const py::gil_scoped_acquire held;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (!progress.is_none()) progress(written);
  };
  PackSummary summary;
  {
    const py::gil_scoped_release released;
    std::optional<dft::Container> like;
    if (request.Like) like.emplace(dft::Container::Open(*request.Like, format));
    // A template's own format decides what is written; a format given along with it only goes to
    // Open. Without a template, the format named is used.
    const dft::ContainerFormat packed = like ? like->Format() : *format;
    const std::vector<dft::TreeFile> files = dft::FilesToPack(request.Source, packed, request.FollowLinks,
                                                              [&](const std::string& link) { summary.LeftOut.push_back(link); });
    const std::vector<dft::RepackItem> plan = dft::PlanPack(like ? &*like : nullptr, files, request.KeepMissing, request.Store);
    dft::WritePack(like ? &*like : nullptr, packed, plan, request.Out, options);
    // Counted only after WritePack has returned, so a write that throws gives no summary at all.
    for (const dft::RepackItem& item : plan)
      ++summary.Steps[static_cast<std::size_t>(item.Step)];
  }
  return summary;
}

} // namespace

void BindPack(py::module_& module) {
  py::class_<PackSummary>(module, "PackResult", "What a pack did with each template entry and each file.")
      .def_property_readonly(
          "copied", [](const PackSummary& s) { return s.Steps[0]; }, "Template entries copied as they are stored.")
      .def_property_readonly(
          "packed", [](const PackSummary& s) { return s.Steps[1]; }, "Template entries whose file changed, packed anew.")
      .def_property_readonly(
          "added", [](const PackSummary& s) { return s.Steps[2]; }, "Files the template has no entry for, added.")
      .def_property_readonly(
          "dropped", [](const PackSummary& s) { return s.Steps[3]; }, "Template entries whose file is missing, left out.")
      .def_property_readonly(
          "kept", [](const PackSummary& s) { return s.Steps[4]; }, "Template entries kept as they are stored.")
      .def_property_readonly(
          "left_out",
          [](const PackSummary& s) {
            py::list links;
            // Links are kept as raw bytes while the GIL is away and decoded here. The plain string
            // conversion of pybind11 expects UTF-8 and would raise for a link name that is not.
            for (const std::string& link : s.LeftOut)
              links.append(FileSystemText(link));
            return links;
          },
          "The symbolic links left out, as follow_links was not given.")
      .def("__repr__", [](const PackSummary& s) {
        return "<dft.PackResult copied=" + std::to_string(s.Steps[0]) + " packed=" + std::to_string(s.Steps[1]) +
               " added=" + std::to_string(s.Steps[2]) + " dropped=" + std::to_string(s.Steps[3]) +
               " kept=" + std::to_string(s.Steps[4]) + ">";
      });
  module.def(
      "pack",
      [](const std::string& source, const std::string& out, const std::optional<std::string>& format,
         const std::optional<std::string>& like, bool keepMissing, std::uint32_t chunkSize, int level,
         const std::vector<std::string>& store, bool convert, unsigned threads, bool followLinks, py::object progress) {
        return Pack({source, out, format, like, keepMissing, chunkSize, level, store, convert, threads, followLinks},
                    std::move(progress));
      },
      py::arg("source"), py::arg("out"), py::arg("format"), py::arg("like"), py::arg("keep_missing"), py::arg("chunk_size"),
      py::arg("level"), py::arg("store"), py::arg("convert"), py::arg("threads"), py::arg("follow_links"), py::arg("progress"));
  // The same test Pack makes for convert, so a Python caller can ask before it packs.
  module.def("can_convert_sounds", &dft::CanConvertSounds);
}

} // namespace dftpy
