#include "platform/Interrupts.h"

#include <atomic>
#include <csignal>
#include <iterator>

#include "platform/ProcessEnd.h"
#include "platform/posix/SignalEnd.h"

namespace platform {

namespace {

constexpr int Watched[] = {SIGINT, SIGTERM, SIGHUP};

// The first signal noted, 0 for none. The handler may touch nothing else:
// it runs between any two instructions of any thread, and only calls that
// are safe there, such as a store to a lock-free atomic, are allowed.
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free);

// What each watched signal did before; whether the watch took it over.
struct sigaction before[std::size(Watched)];
bool taken[std::size(Watched)] = {};

extern "C" void Note(int signal) {
  int none = 0;
  noted.compare_exchange_strong(none, signal);
}

void GiveBack() {
  for (std::size_t i = 0; i < std::size(Watched); ++i) {
    if (taken[i]) ::sigaction(Watched[i], &before[i], nullptr);
    taken[i] = false;
  }
}

} // namespace

InterruptWatch::InterruptWatch() {
  struct sigaction noting {};
  noting.sa_handler = Note;
  ::sigemptyset(&noting.sa_mask);
  for (const int signal : Watched)
    ::sigaddset(&noting.sa_mask, signal);
  // Calls cut short by the signal go on: the program asks for it in its own
  // time.
  noting.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(Watched); ++i) {
    if (::sigaction(Watched[i], nullptr, &before[i]) != 0 || before[i].sa_handler == SIG_IGN) continue;
    taken[i] = ::sigaction(Watched[i], &noting, nullptr) == 0;
  }
}

InterruptWatch::~InterruptWatch() { GiveBack(); }

void InterruptWatch::EndAsInterrupted() {
  const int signal = noted.load();
  PrepareEnd();
  GiveBack();
  posix::EndBySignal(signal);
}

bool InterruptRequested() { return noted.load(std::memory_order_relaxed) != 0; }

} // namespace platform
