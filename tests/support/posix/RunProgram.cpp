/*
 * Runs a command in a forked child with its outputs on pipes, and collects what it wrote and how
 * it ended. RunCommand makes the pipes, forks, lets the child set its streams and hand over to
 * ReplaceChildWith, then reads to the end before it waits for the child. ReplaceChildWith and
 * ReadBothUntilClosed also serve the other ways of starting a program.
 */
#include "support/RunProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/posix/ChildProcess.h"

namespace testing_support {

namespace {

std::string ReadAll(int handle) {
  std::string text;
  char block[4096];
  ssize_t got;
  while ((got = ::read(handle, block, sizeof block)) != 0) {
    // A signal interrupted the read before anything arrived; the pipe is still open, so read
    // again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    text.append(block, static_cast<std::size_t>(got));
  }
  return text;
}

} // namespace

void ReplaceChildWith(const std::vector<std::string>& commandLine) {
  // Covers descriptors 3 to 255, such as the pipe ends that the caller has already duplicated onto
  // the standard streams.
  for (int handle = 3; handle < 256; ++handle)
    ::close(handle);
  std::vector<char*> argv;
  for (const auto& word : commandLine)
    argv.push_back(const_cast<char*>(word.c_str()));
  // execvp finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

void ReadBothUntilClosed(int first, std::string& firstText, int second, std::string& secondText) {
  pollfd ends[] = {{.fd = first, .events = POLLIN, .revents = 0}, {.fd = second, .events = POLLIN, .revents = 0}};
  std::string* texts[] = {&firstText, &secondText};
  for (int open = 2; open > 0;) {
    if (::poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      char block[4096];
      const ssize_t got = ::read(ends[i].fd, block, sizeof block);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // poll passes over a negative descriptor, so a finished end is not reported again while
        // the other one is still read.
        ends[i].fd = -1;
        --open;
        continue;
      }
      texts[i]->append(block, static_cast<std::size_t>(got));
    }
  }
}

std::string ToolPath(const std::string& program) { return std::string(TOOLS_DIR) + "/" + program; }

ProgramResult RunCommand(const std::vector<std::string>& commandLine, const std::filesystem::path& workingFolder,
                         OutputTo output) {
  int outPipe[2];
  int errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe");
  // Closed before the fork, so the child writes to a pipe that has no reader from its first byte
  // on.
  if (output == OutputTo::ClosedPipe) ::close(outPipe[0]);

  const pid_t child = ::fork();
  if (child == 0) {
    ::chdir(workingFolder.c_str());
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, STDIN_FILENO);
    switch (output) {
    case OutputTo::Capture:
    case OutputTo::ClosedPipe: ::dup2(outPipe[1], STDOUT_FILENO); break;
    // Opening /dev/full succeeds, but each write to it fails as on a full disk.
    case OutputTo::DevFull: ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO); break;
    case OutputTo::Closed: ::close(STDOUT_FILENO); break;
    }
    ::dup2(errPipe[1], STDERR_FILENO);
    ReplaceChildWith(commandLine);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  // The parent's writing ends must be closed by now: a read reports the end only when no process
  // holds one.
  ProgramResult result;
  if (output != OutputTo::ClosedPipe) result.StandardOutput = ReadAll(outPipe[0]);
  result.StandardError = ReadAll(errPipe[0]);
  if (output != OutputTo::ClosedPipe) ::close(outPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A program that exits with 3 gives 3; one ended by SIGKILL, number 9, gives 128 + 9 = 137.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

} // namespace testing_support
