#include "support/RunProgram.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/posix/ChildProcess.h"

namespace testing_support {

namespace {

// Reads what is there; false once the other end is gone. A terminal's master
// side says so with EIO once no one holds the other side.
bool ReadSome(int handle, std::string& text) {
  char block[4096];
  const ssize_t got = ::read(handle, block, sizeof block);
  if (got < 0 && errno == EINTR) return true;
  if (got <= 0) return false;
  text.append(block, static_cast<std::size_t>(got));
  return true;
}

} // namespace

std::optional<ProgramResult> RunCommandWithTerminal(const std::vector<std::string>& commandLine,
                                                    const std::filesystem::path& workingFolder, unsigned short columns) {
  // Raw: no line feed becomes a carriage return and line feed on the way.
  termios settings{};
  ::cfmakeraw(&settings);
  winsize size{.ws_row = 24, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
  int master = -1, terminal = -1;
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
  ProgramResult result;
  pollfd ends[] = {{.fd = outPipe[0], .events = POLLIN, .revents = 0}, {.fd = master, .events = POLLIN, .revents = 0}};
  std::string* texts[] = {&result.StandardOutput, &result.StandardError};
  int open = 2;
  while (open > 0) {
    if (::poll(ends, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || ends[i].revents == 0) continue;
      if (!ReadSome(ends[i].fd, *texts[i])) {
        ends[i].fd = -1;
        --open;
      }
    }
  }
  ::close(outPipe[0]);
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

} // namespace testing_support
