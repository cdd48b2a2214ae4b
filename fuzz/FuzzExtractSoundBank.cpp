// Runs the sound bank extractor on any bytes: it answers true or false or
// raises one of the tools' own failures, and writes only numbered WAV files
// named after the bank.
#include "failures/Failures.h"
#include "formats/bank/ExtractBank.h"
#include "support/FuzzSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzSandbox sandbox("bank", data, size);
  try {
    ExtractBank(sandbox.ContainerPath());
  } catch (const Exception&) {
    // A failure of the tools' own kind is a legitimate end.
  }
  sandbox.RequireOnlyNumberedFilesBeside();
  return 0;
}
