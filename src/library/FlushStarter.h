#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace dft {

// Starts the sync of a file being written on a thread of its own, each time
// it is asked: handing the written pages to the disk costs the system's time
// in the caller, which the writer then spends writing instead. Asked again
// while a start is under way, it starts once more when that one is done.
// Without a thread of its own (ownThread false, or none the system gives),
// each start runs in the caller.
class FlushStarter {
public:
  FlushStarter(std::function<void()> start, bool ownThread) : start_(std::move(start)), ownThread_(ownThread) {}
  FlushStarter(const FlushStarter&) = delete;
  FlushStarter& operator=(const FlushStarter&) = delete;
  ~FlushStarter() { Stop(); }

  void Ask();
  // Waits for a start under way; none follows. Before the file is flushed
  // at last or closed.
  void Stop();

private:
  void Serve();

  std::function<void()> start_;
  const bool ownThread_;
  std::mutex lock_;
  std::condition_variable asked_;
  bool pending_ = false;
  bool stopping_ = false;
  bool stopped_ = false;
  std::thread thread_; // made at the first ask
};

} // namespace dft
