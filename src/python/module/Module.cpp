#include <pybind11/pybind11.h>

#include "module/ContainerHandle.h"
#include "module/PythonErrors.h"
#include "module/Values.h"

// dft._dft: the library's containers for the Python package dft, which
// gives them their Python shape. The GIL is let go inside the library's long
// work (walking, reading, inflating, testing, extracting, packing), and only
// there; Python objects are made once it is held again.
PYBIND11_MODULE(_dft, module) {
  dftpy::RegisterErrorTranslation();
  dftpy::BindValues(module);
  dftpy::BindContainer(module);
  dftpy::BindEntryStream(module);
  dftpy::BindPack(module);
}
