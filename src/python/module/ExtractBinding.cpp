/*
 * Runs an extraction for Python and tells how it ended. Extract lets the GIL go for the whole run,
 * and PythonEvents takes it back briefly when the library calls in and Python must be asked. A
 * Python exception met there is stored, not thrown through the library; the next Cancelled call
 * answers true, and RaiseFailure throws it once the GIL is held again. Otherwise the counts, the
 * end and the unmatched patterns go back as a summary.
 */
#include <pybind11/stl.h>
#include <unordered_map>

#include "dft/Selection.h"
#include "module/ContainerHandle.h"

namespace dftpy {

namespace {

// How an extraction ended, as Python sees it.
struct ExtractSummary {
  dft::ExtractCounts Counts;
  std::string End;
  std::vector<std::string> Unmatched;
};

// What an extraction tells Python: the bytes of each entry written so far,
// to the progress callback; between two pieces, whether Python wants it
// stopped (Ctrl+C, or an exception raised by the callback), which is then
// raised once the extraction ended.
class PythonEvents final : public dft::ExtractEvents {
public:
  // Made and dropped while the GIL is held.
  explicit PythonEvents(py::object progress) : progress_(std::move(progress)) {}

  void Written(const dft::Entry& entry, std::size_t bytes) override {
    // A running total for the entry, from 0 at its first piece: pieces of 100 and 50 bytes report
    // 100, then 150. It is kept up even without a callback, and Done drops it.
    std::uint64_t& written = written_[entry.Index];
    written += bytes;
    if (progress_.is_none() || failure_) return;
    // Made before the try, so the GIL is still held while the caught exception is moved and
    // destroyed.
    const py::gil_scoped_acquire held;
    try {
      progress_(entry, written);
    } catch (py::error_already_set& raised) {
      failure_.emplace(std::move(raised));
    }
  }
  void Done(const dft::Entry& entry, dft::EntryFate) override { written_.erase(entry.Index); }
  bool Cancelled() override {
    if (failure_) return true;
    const py::gil_scoped_acquire held;
    // Python's signal handlers run here, and a nonzero result means one of them raised. The empty
    // emplace takes over that pending Python error, so it needs the GIL and must directly follow
    // the check.
    if (PyErr_CheckSignals() != 0) failure_.emplace();
    return failure_.has_value();
  }
  // Raises what stopped the extraction, if anything did.
  void RaiseFailure() {
    if (failure_) {
      py::error_already_set failure = std::move(*failure_);
      failure_.reset();
      throw failure;
    }
  }

private:
  py::object progress_;
  std::unordered_map<std::uint64_t, std::uint64_t> written_;
  // Holds the first failure: Written and Cancelled both leave it alone once it is set.
  std::optional<py::error_already_set> failure_;
};

std::string EndName(dft::ExtractEnd end) {
  switch (end) {
  case dft::ExtractEnd::Walked: return "walked";
  case dft::ExtractEnd::WriteFailed: return "write-failed";
  case dft::ExtractEnd::Cancelled: return "cancelled";
  }
  return "walked";
}

ExtractSummary Extract(const ContainerHandle& handle, const std::string& destination, const std::vector<std::string>& include,
                       const std::vector<std::string>& exclude, bool overwrite, bool ignoreCase, bool keepDamaged,
                       bool followLinks, py::object progress) {
  const auto container = handle.Get();
  const dft::ExtractOptions options{.Destination = destination,
                                    .Include = include,
                                    .Exclude = exclude,
                                    .IgnoreCase = ignoreCase,
                                    .Existing = overwrite ? dft::ExistingFiles::Replaced : dft::ExistingFiles::Kept,
                                    .KeepDamaged = keepDamaged,
                                    .FollowLinks = followLinks};
  // Made before the GIL goes and destroyed after it is back, as it owns a Python object.
  PythonEvents events(std::move(progress));
  ExtractSummary summary;
  {
    const py::gil_scoped_release released;
    const dft::ExtractResult result = container->Extract(options, events);
    summary.Counts = result.Counts;
    summary.End = EndName(result.End);
    // The includes that took no entry, as dft extract names them.
    dft::Selection selection(include, exclude, ignoreCase);
    // What Takes answers is dropped: the walk is there for what selection notes about its
    // includes, which UnmatchedIncludes then gives. It covers every entry with a path, so a
    // cancelled extraction does not list a pattern merely because its entries were not reached.
    for (const dft::Entry& entry : container->Entries())
      if (entry.Path) selection.Takes(*entry.Path);
    summary.Unmatched = selection.UnmatchedIncludes();
  }
  events.RaiseFailure();
  return summary;
}

} // namespace

void BindExtract(py::module_& module, py::class_<ContainerHandle>& container) {
  py::class_<ExtractSummary>(module, "ExtractResult", "How an extraction ended: what became of the entries it took.")
      .def_property_readonly(
          "extracted", [](const ExtractSummary& s) { return s.Counts.Of(dft::EntryFate::Extracted); }, "Entries written whole.")
      .def_property_readonly(
          "skipped", [](const ExtractSummary& s) { return s.Counts.Of(dft::EntryFate::Skipped); },
          "Entries left as they are: an existing file kept, or a packing method extraction skips.")
      .def_property_readonly(
          "refused", [](const ExtractSummary& s) { return s.Counts.Of(dft::EntryFate::Refused); },
          "Entries not written because of their name or what their path meets.")
      .def_property_readonly(
          "damaged", [](const ExtractSummary& s) { return s.Counts.Of(dft::EntryFate::Damaged); },
          "Entries whose data is damaged or cut short.")
      .def_property_readonly(
          "failed", [](const ExtractSummary& s) { return s.Counts.Of(dft::EntryFate::Failed); },
          "Entries whose file could not be created or written.")
      .def_readonly("end", &ExtractSummary::End, "\"walked\", \"write-failed\" or \"cancelled\".")
      .def_readonly("unmatched", &ExtractSummary::Unmatched, "The include patterns that took no entry.")
      .def("__repr__", [](const ExtractSummary& s) {
        return "<dft.ExtractResult extracted=" + std::to_string(s.Counts.Of(dft::EntryFate::Extracted)) +
               " damaged=" + std::to_string(s.Counts.Of(dft::EntryFate::Damaged)) + " end=" + s.End + ">";
      });
  // The names must keep the order of Extract's parameters after the handle. None has a default, so
  // the Python caller gives all eight.
  container.def("extract", &Extract, py::arg("destination"), py::arg("include"), py::arg("exclude"), py::arg("overwrite"),
                py::arg("ignore_case"), py::arg("keep_damaged"), py::arg("follow_links"), py::arg("progress"));
}

} // namespace dftpy
