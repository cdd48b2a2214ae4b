/*
 * Gives Python the plain values of the library: chunk facts, problems and entries, as read-only
 * properties. WithEntry pairs problems with the entry they were found in, and FileSystemText turns
 * raw path bytes into Python text; the other bindings use both. The values own their data, so they
 * do not depend on the container staying open.
 */
#include "module/Values.h"

#include <pybind11/stl.h>

namespace dftpy {

namespace {

std::string_view SeverityName(dft::Severity severity) {
  switch (severity) {
  case dft::Severity::Damaged: return "damaged";
  case dft::Severity::Refused: return "refused";
  case dft::Severity::Warning: return "warning";
  }
  // Reached only by a value outside the three cases, which is then told as the gravest.
  return "damaged";
}

// A field of the entry's sound, none for another entry.
template <typename Field> py::object SoundField(const dft::Entry& entry, Field field) {
  // The field is a pointer to member, so one template serves every property of a sound: with
  // &dft::SoundFacts::Channels it reads Channels from the entry's sound. Testing Sound first keeps
  // an entry without one from being dereferenced.
  return entry.Sound ? py::cast((*entry.Sound).*field) : py::none();
}

} // namespace

std::vector<EntryProblem> WithEntry(std::vector<dft::Problem> problems, const dft::Entry& entry) {
  std::vector<EntryProblem> found;
  // Each problem is moved, but the entry is copied once per problem: two problems give two copies.
  // In return a problem can outlive the entry and the list it came from. No problems give an empty
  // list.
  for (dft::Problem& problem : problems)
    found.push_back({std::move(problem), entry});
  return found;
}

py::str FileSystemText(const std::string& bytes) {
  return py::reinterpret_steal<py::str>(PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
}

void BindValues(py::module_& module) {
  py::class_<dft::ChunkFacts>(module, "ChunkFacts", "A compressed chunk, as a problem that concerns one names it.")
      .def_readonly("index", &dft::ChunkFacts::Index, "Its place in the entry's run of chunks, from 0.")
      .def_readonly("offset", &dft::ChunkFacts::Offset, "Where its header lies in the archive.")
      .def_readonly("produced", &dft::ChunkFacts::Produced, "Content bytes that came out of it.")
      .def_readonly("declared", &dft::ChunkFacts::Declared, "The content size its header declares.");

  // The lambdas return by value, so the entry or chunk of a problem reaches Python as a copy of
  // its own, which stays valid when the problem is gone.
  py::class_<EntryProblem>(module, "Problem", "What was found wrong with an entry.")
      .def_property_readonly(
          "severity", [](const EntryProblem& p) { return SeverityName(p.Problem.Level); },
          "\"damaged\" (its bytes are not all there), \"refused\" (extraction writes nothing for its name) or \"warning\" "
          "(the bytes are all there, a declared size is wrong).")
      .def_property_readonly(
          "code", [](const EntryProblem& p) { return p.Problem.Code; }, "A stable word for scripts, such as \"cut-short\".")
      .def_property_readonly(
          "message", [](const EntryProblem& p) { return p.Problem.Message; }, "The problem in words, for people.")
      .def_property_readonly(
          "chunk", [](const EntryProblem& p) { return p.Problem.Chunk; }, "The chunk it concerns, or None.")
      .def_property_readonly(
          "not_reached", [](const EntryProblem& p) { return p.Problem.NotReached; },
          "How many entries after this one cannot be reached because of it, or None.")
      .def_property_readonly(
          "entry", [](const EntryProblem& p) { return p.Entry; }, "The entry it concerns.")
      .def("__repr__", [](const EntryProblem& p) {
        return "<dft.Problem " + std::string(SeverityName(p.Problem.Level)) + " " + p.Problem.Code + ": " + p.Problem.Message +
               ">";
      });

  // With pybind11/stl.h an empty optional such as Size becomes None by itself. The path needs
  // lambdas, since the same bytes go out once as decoded text and once untouched.
  py::class_<dft::Entry>(module, "Entry",
                         "One entry of a container, as a value: valid after the container is closed. Sizes are None where the "
                         "container's layout does not tell them.")
      .def_readonly("index", &dft::Entry::Index, "Its place in the container, from 0.")
      .def_property_readonly(
          "kind", [](const dft::Entry& e) { return std::string(dft::KindName(e.Kind)); },
          "\"stored\", \"chunked\", \"skipped\" (a packing method extraction skips), \"entry\" (a bundle's) or \"sound\".")
      .def_readonly("method", &dft::Entry::Method, "An archive entry's packing method.")
      .def_property_readonly(
          "path", [](const dft::Entry& e) -> py::object { return e.Path ? py::object(FileSystemText(*e.Path)) : py::none(); },
          "The path extraction gives it, \"/\" between folders, as os.fsdecode gives bytes that are not UTF-8; None when "
          "its name is not known.")
      .def_property_readonly(
          "path_bytes", [](const dft::Entry& e) -> py::object { return e.Path ? py::object(py::bytes(*e.Path)) : py::none(); },
          "The path's exact bytes, or None.")
      .def_property_readonly(
          "label", [](const dft::Entry& e) { return FileSystemText(dft::EntryLabel(e)); },
          "How messages name it: its path, or \"#\" and its index.")
      .def_readonly("size", &dft::Entry::Size, "The bytes extraction writes for it.")
      .def_readonly("packed_size", &dft::Entry::PackedSize, "The bytes of its data as stored.")
      .def_readonly("span_size", &dft::Entry::SpanSize, "The whole stretch of the container it takes.")
      .def_readonly("chunks", &dft::Entry::Chunks, "A chunked entry's chunks.")
      .def_readonly("offset", &dft::Entry::Offset, "Where its stretch of the container starts.")
      .def_property_readonly(
          "problems", [](const dft::Entry& e) { return WithEntry(e.Problems, e); },
          "What reading the container's tables found wrong with it; Container.test reads its bytes as well.")
      .def_property_readonly(
          "is_damaged",
          [](const dft::Entry& e) {
            // Only the level Damaged counts here. An entry whose one problem is Refused gives
            // False, although Container.read treats anything above a warning as a fault; and
            // damage that shows only when the bytes are read is not seen either.
            return std::any_of(e.Problems.begin(), e.Problems.end(),
                               [](const dft::Problem& p) { return p.Level == dft::Severity::Damaged; });
          },
          "Whether its tables already tell it damaged.")
      .def_property_readonly(
          "format_tag", [](const dft::Entry& e) { return SoundField(e, &dft::SoundFacts::FormatTag); },
          "A sound's wave format tag.")
      .def_property_readonly(
          "channels", [](const dft::Entry& e) { return SoundField(e, &dft::SoundFacts::Channels); }, "A sound's channels.")
      .def_property_readonly(
          "sample_rate", [](const dft::Entry& e) { return SoundField(e, &dft::SoundFacts::SampleRate); },
          "A sound's samples per second.")
      .def_property_readonly(
          "byte_rate", [](const dft::Entry& e) { return SoundField(e, &dft::SoundFacts::ByteRate); },
          "A sound's bytes per second.")
      .def_property_readonly(
          "block_align", [](const dft::Entry& e) { return SoundField(e, &dft::SoundFacts::BlockAlign); },
          "A sound's bytes per frame.")
      .def_property_readonly(
          "bits_per_sample", [](const dft::Entry& e) { return SoundField(e, &dft::SoundFacts::BitsPerSample); },
          "A sound's bits per sample.")
      .def_property_readonly(
          "duration", [](const dft::Entry& e) { return e.Sound ? e.Sound->DurationSeconds() : std::nullopt; },
          "A sound's length in seconds, to the millisecond; None without a byte rate.")
      .def("__repr__", [](const dft::Entry& e) {
        // Python's repr of the label adds the quotes and escapes lone surrogates. Without it, the
        // cast to std::string, which encodes as UTF-8, would fail for a path that is not UTF-8. A
        // stored entry a.txt of 120 bytes gives <dft.Entry 'a.txt' stored 120>; with no known size
        // the number and its space are left out.
        return "<dft.Entry " + py::repr(FileSystemText(dft::EntryLabel(e))).cast<std::string>() + " " +
               std::string(dft::KindName(e.Kind)) + (e.Size ? " " + std::to_string(*e.Size) : std::string()) + ">";
      });
}

} // namespace dftpy
