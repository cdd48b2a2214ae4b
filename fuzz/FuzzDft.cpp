// Runs dft's list and test in-process on any bytes, read as each of the
// three formats and as whatever format they are detected to have, in text
// and in JSON: every run ends with exit code 0, 1 or 2, no failure or other
// exception escapes the runner, and nothing is written beside the container.
#include <string>
#include <vector>

#include "commands/Output.h"
#include "commands/RunDft.h"
#include "support/FuzzSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzSandbox sandbox("container", data, size);
  dft::DroppedOutput output;
  for (const std::string command : {"list", "test"}) {
    for (const std::vector<std::string> format :
         {std::vector<std::string>{}, {"--format", "arch01"}, {"--format", "bndl"}, {"--format", "bank"}}) {
      for (const bool json : {false, true}) {
        std::vector<std::string> arguments{command};
        if (json) arguments.push_back("--json");
        arguments.insert(arguments.end(), format.begin(), format.end());
        arguments.push_back(sandbox.ContainerPath());
        const int exitCode = dft::RunDft(arguments, output);
        if (exitCode < 0 || exitCode > 2) FuzzFinding("dft " + command + " ended with exit code " + std::to_string(exitCode));
      }
    }
  }
  sandbox.RequireOnlyOutputWritten();
  return 0;
}
