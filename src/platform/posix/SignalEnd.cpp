#include "platform/posix/SignalEnd.h"

#include <csignal>
#include <cstdlib>

namespace platform::posix {

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only{};
  ::sigemptyset(&only);
  ::sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
  // Reached only if the signal did not end the process.
  std::_Exit(128 + signal);
}

} // namespace platform::posix
