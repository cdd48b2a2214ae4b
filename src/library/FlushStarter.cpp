/*
 * Calls start_ when asked, on a thread made at the first such Ask, or on the caller's when there
 * is none; asks that arrive during a call merge into one.
 */
#include "library/FlushStarter.h"

#include <system_error>

namespace dft {

void FlushStarter::Ask() {
  if (stopped_) return;
  if (!ownThread_) {
    start_();
    return;
  }
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Serve(); });
    } catch (const std::system_error&) {
      start_();
      return;
    }
  }
  {
    const std::lock_guard hold(lock_);
    pending_ = true;
  }
  asked_.notify_one();
}

void FlushStarter::Stop() {
  stopped_ = true;
  if (!thread_.joinable()) return;
  {
    const std::lock_guard hold(lock_);
    stopping_ = true;
  }
  asked_.notify_one();
  thread_.join();
}

void FlushStarter::Serve() {
  std::unique_lock hold(lock_);
  for (;;) {
    asked_.wait(hold, [this] { return pending_ || stopping_; });
    // Stopping wins over a pending ask, which is dropped.
    if (stopping_) return;
    pending_ = false;
    // Released during start_, so that Ask does not wait for it.
    hold.unlock();
    start_();
    hold.lock();
  }
}

} // namespace dft
