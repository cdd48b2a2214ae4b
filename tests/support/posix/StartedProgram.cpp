/*
 * Starts a program and returns while it runs, keeping its process number and the reading ends of
 * its output pipes. Wait reads both to the end, closes them and collects the exit status, so it
 * may be called only once. The destructor calls it when the test has not.
 */
#include "support/posix/StartedProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/posix/ChildProcess.h"

namespace testing_support {

StartedProgram::StartedProgram(const std::vector<std::string>& commandLine, const std::filesystem::path& workingFolder) {
  int outPipe[2];
  int errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe");
  child_ = ::fork();
  if (child_ == 0) {
    ::chdir(workingFolder.c_str());
    ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    ReplaceChildWith(commandLine);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  output_ = outPipe[0];
  error_ = errPipe[0];
}

StartedProgram::~StartedProgram() {
  if (!waited_) {
    ::kill(child_, SIGKILL);
    Wait();
  }
}

void StartedProgram::Signal(int signal) const { ::kill(child_, signal); }

StartedProgram::Ending StartedProgram::Wait() {
  Ending ending;
  ReadBothUntilClosed(output_, ending.Result.StandardOutput, error_, ending.Result.StandardError);
  ::close(output_);
  ::close(error_);
  int status = 0;
  ::waitpid(child_, &status, 0);
  // Keeps the destructor from killing a process number that the system may have given to another
  // process since.
  waited_ = true;
  // For a program ended by SIGTERM, number 15, Signal is 15 and ExitCode 143.
  if (WIFSIGNALED(status)) ending.Signal = WTERMSIG(status);
  ending.Result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ending;
}

} // namespace testing_support
