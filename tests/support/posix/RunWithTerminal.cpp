/*
 * Runs a command with its standard error on a pseudo-terminal of the given width and its standard
 * output on a pipe, so that tests see what it writes to a terminal. The parent reads both at once
 * until they close, then waits for the child.
 */
#include "support/RunProgram.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/posix/ChildProcess.h"

namespace testing_support {

std::optional<ProgramResult> RunCommandWithTerminal(const std::vector<std::string>& commandLine,
                                                    const std::filesystem::path& workingFolder, unsigned short columns) {
  // Raw: no line feed becomes a carriage return and line feed on the way.
  termios settings{};
  ::cfmakeraw(&settings);
  winsize size{.ws_row = 24, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
  int master = -1, terminal = -1;
  // Without a pseudo-terminal the caller gets an empty result instead of an exception, and no
  // child is started.
  if (::openpty(&master, &terminal, nullptr, &settings, &size) != 0) return std::nullopt;
  int outPipe[2];
  if (::pipe(outPipe) != 0) throw std::runtime_error("pipe");

  const pid_t child = ::fork();
  if (child == 0) {
    ::chdir(workingFolder.c_str());
    ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(terminal, STDERR_FILENO);
    ReplaceChildWith(commandLine);
  }
  ::close(terminal);
  ::close(outPipe[1]);
  // The parent's copy of the terminal side has to be closed first, or the master side would never
  // report its end.
  ProgramResult result;
  ReadBothUntilClosed(outPipe[0], result.StandardOutput, master, result.StandardError);
  ::close(outPipe[0]);
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

} // namespace testing_support
