// Runs the bundle extractor on any bytes: it answers true or false or raises
// one of the tools' own failures, and writes only below its output folder.
#include "failures/Failures.h"
#include "formats/bundle/ExtractBundleFile.h"
#include "support/FuzzSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzSandbox sandbox("f.bndl", data, size);
  try {
    ExtractBundleFile(sandbox.ContainerPath(), sandbox.OutputDir());
  } catch (const Exception&) {
    // A failure of the tools' own kind is a legitimate end.
  }
  sandbox.RequireOnlyOutputWritten();
  return 0;
}
