#include "platform/Process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include "platform/ProcessEnd.h"
#include "platform/posix/SignalEnd.h"

// Start of the running program's image, provided by the linker.
extern "C" const char __executable_start;

namespace platform {

void PrepareProcess() {
  std::signal(SIGPIPE, SIG_IGN);
  // A standard stream that was closed gets a descriptor that refuses writes,
  // so that its number is never handed to a file the tool opens.
  for (int handle : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(handle, F_GETFD) < 0) {
      const int placeholder = ::open("/dev/null", handle == STDIN_FILENO ? O_WRONLY : O_RDONLY);
      if (placeholder >= 0 && placeholder != handle) {
        ::dup2(placeholder, handle);
        ::close(placeholder);
      }
    }
  }
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

std::string ModuleName() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  std::string name = length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string(program_invocation_name);
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::uintptr_t ModuleOffset(const void* address) {
  return reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(&__executable_start);
}

void EndProcess(int exitCode) {
  PrepareEnd();
  std::_Exit(exitCode);
}

void EndAsClosedPipe() {
  PrepareEnd();
  // PrepareProcess ignored the signal so that a closed pipe shows up as a
  // failed write; now it ends the process as by default.
  posix::EndBySignal(SIGPIPE);
}

} // namespace platform
