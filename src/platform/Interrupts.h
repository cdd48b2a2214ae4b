#pragma once

// Interrupts from outside the process: Ctrl+C, a terminal that hangs up, a
// request to end. A program that writes files takes them at points where it
// can stop cleanly, so that it leaves no half-written file behind.
namespace platform {

// While one lives, an interrupt does not end the process at once: it is
// noted, the program asks for it where it can stop (InterruptRequested), and
// ends as the interrupt would have ended it (EndAsInterrupted). On POSIX
// systems: SIGINT, SIGTERM and SIGHUP, each unless the process was started
// with it ignored (as nohup starts it); on Windows: Ctrl+C and Ctrl+Break.
// At most one lives at a time.
class InterruptWatch {
public:
  InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  ~InterruptWatch();

  // Ends the process as the interrupt noted would have ended it, after the
  // steps given to PrepareEndWith: on POSIX systems by the signal itself, so
  // that a shell sees 128 and its number (130 after SIGINT); on Windows with
  // the status of a console program ended by Ctrl+C. For after an interrupt.
  [[noreturn]] void EndAsInterrupted();
};

// True once an interrupt was noted while an InterruptWatch lived: one load
// from memory, cheap enough to ask before every piece written.
bool InterruptRequested();

} // namespace platform
