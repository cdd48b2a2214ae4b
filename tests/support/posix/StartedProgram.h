#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/RunProgram.h"

namespace testing_support {

// A program started as RunCommand starts it (no standard input, both
// outputs captured), left running while the test does what it needs meanwhile,
// such as sending it a signal. What it writes must fit a pipe's buffer until
// Wait reads it.
class StartedProgram {
public:
  StartedProgram(const std::vector<std::string>& commandLine, const std::filesystem::path& workingFolder);
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  // Kills a program still running, and waits for it.
  ~StartedProgram();

  void Signal(int signal) const;

  // How the program ended: what it wrote, its exit code as a shell sees it
  // (128 and the signal's number for one ended by a signal), and the signal
  // that ended it, if one did.
  struct Ending {
    ProgramResult Result;
    int Signal = 0;
  };
  Ending Wait();

private:
  pid_t child_;
  int output_;
  int error_;
  bool waited_ = false;
};

} // namespace testing_support
