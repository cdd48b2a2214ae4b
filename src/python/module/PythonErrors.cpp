/*
 * Turns the library's C++ errors into Python exceptions of the classes in dft._errors. Errors that
 * leave a bound function go through the registered translator, which knows no entry; RaiseForEntry
 * sets the same exception with the entry and throws at once. Both need the GIL.
 */
#include "module/PythonErrors.h"

#include <exception>

namespace dftpy {

namespace {

// The exception class of dft._errors for the error's kind.
const char* KindName(const dft::Error& error) {
  // The first match wins, so a class derived from another in this list would have to stand before
  // it.
  if (dynamic_cast<const dft::Damaged*>(&error)) return "Damaged";
  if (dynamic_cast<const dft::CannotOpen*>(&error)) return "CannotOpen";
  if (dynamic_cast<const dft::NotThisFormat*>(&error)) return "NotThisFormat";
  if (dynamic_cast<const dft::RefusedName*>(&error)) return "RefusedName";
  if (dynamic_cast<const dft::NotFound*>(&error)) return "NotFound";
  if (dynamic_cast<const dft::WriteFailed*>(&error)) return "WriteFailed";
  if (dynamic_cast<const dft::UsageError*>(&error)) return "UsageError";
  return "Error";
}

// Sets the Python exception for the error, with the entry it concerns, if
// known.
void SetPythonError(const dft::Error& error, const dft::Entry* entry) {
  const py::object kind = py::module_::import("dft._errors").attr(KindName(error));
  py::object raised;
  if (const auto* damaged = dynamic_cast<const dft::Damaged*>(&error)) {
    raised = kind(error.what(), error.Code(), py::bytes(damaged->Data()), entry ? py::cast(*entry) : py::none());
  } else {
    raised = kind(error.what(), error.Code());
  }
  PyErr_SetObject(kind.ptr(), raised.ptr());
}

} // namespace

void RegisterErrorTranslation() {
  py::register_exception_translator([](std::exception_ptr failure) {
    try {
      // Any other exception leaves the lambda again, and pybind11 then offers it to the next
      // translator.
      if (failure) std::rethrow_exception(failure);
    } catch (const dft::Error& error) {
      SetPythonError(error, nullptr);
    }
  });
}

void RaiseForEntry(const dft::Error& error, const dft::Entry& entry) {
  // The Python error must be set first: error_already_set picks up the one pending when it is
  // made.
  SetPythonError(error, &entry);
  throw py::error_already_set();
}

void RaiseUsage(const std::string& message) { throw dft::UsageError("usage", message); }

} // namespace dftpy
