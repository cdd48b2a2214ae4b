#include "commands/RunDft.h"

#include <algorithm>
#include <new>

#include "commands/CatCommand.h"
#include "commands/CommandLine.h"
#include "commands/ExtractCommand.h"
#include "commands/FoundContainers.h"
#include "commands/ListCommand.h"
#include "commands/PackCommand.h"
#include "commands/ServeCommand.h"
#include "commands/TestCommand.h"
#include "failures/Failures.h"
#include "failures/UnreadableContainer.h"
#include "platform/Process.h"

namespace dft {

namespace {

Outcome RunCommand(const Command& command, Output& output) {
  switch (command.What) {
  case Command::Name::List: return RunList(command, output);
  case Command::Name::Test: return RunTest(command, output);
  case Command::Name::Cat: return RunCat(command, output);
  case Command::Name::Extract: return RunExtract(command, output);
  case Command::Name::Pack: return RunPack(command, output);
  case Command::Name::Serve: return RunServe(command, output);
  }
  return Outcome::Unreadable;
}

// With --recursive, the folders given stand for the containers below them.
Outcome RunOnContainersFound(Command command, Output& output) {
  Outcome outcome = Outcome::Clean;
  if (command.Recursive) command.Containers = FoundContainers(command, output, outcome);
  return Worse(outcome, RunCommand(command, output));
}

} // namespace

int RunDft(const std::vector<std::string>& arguments, Output& output) {
  std::string message;
  try {
    const ParsedCommandLine parsed = ParseCommandLine(arguments, output);
    Outcome outcome = parsed.Run ? RunOnContainersFound(*parsed.Run, output) : Outcome::Clean;
    output.Finish();
    return parsed.Run ? static_cast<int>(outcome) : parsed.ExitCode;
  } catch (const Exception& failure) {
    // Whoever read standard output wants nothing more, as head after its
    // lines: no word of it, as from a program that SIGPIPE ends.
    if (output.ReaderGone()) return ReaderGoneExitCode;
    message = FailureWords(failure);
  } catch (const std::bad_alloc&) {
    message = FailureWords(EOutOfMemory());
  }
  output.ErrorLine("dft: " + std::string(output.WriteFailed() ? "standard output: " : "") + message);
  return static_cast<int>(Outcome::Unreadable);
}

void RunDftProgram(int argc, char** argv) {
  platform::PrepareProcess();
  StandardStreams output;
  // argv as the system's start-up code made it, on every system.
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  const int exitCode = RunDft(arguments, output);
  if (exitCode == ReaderGoneExitCode) platform::EndAsClosedPipe();
  platform::EndProcess(exitCode);
}

} // namespace dft
