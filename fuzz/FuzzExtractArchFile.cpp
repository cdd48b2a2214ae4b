// Runs the .arch01 extractor on any bytes: it answers true or false or raises
// one of the tools' own failures, and writes only below its output folder.
#include "failures/Failures.h"
#include "formats/arch01/ExtractArchFile.h"
#include "support/FuzzSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzSandbox sandbox("f.arch01", data, size);
  try {
    ExtractArchFile(sandbox.ContainerPath(), sandbox.OutputDir());
  } catch (const Exception&) {
    // A failure of the tools' own kind is a legitimate end.
  }
  sandbox.RequireOnlyOutputWritten();
  return 0;
}
