#include "formats/arch01/readahead/WorkerPool.h"

#include <algorithm>
#include <system_error>

#include "platform/Process.h"
#include "platform/Processors.h"

WorkerPool::WorkerPool(unsigned threads) {
  threads_.reserve(threads);
  try {
    for (unsigned i = 0; i < threads; ++i)
      threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // A thread the system refuses is no failure of the run: its share of the
    // work is done by the threads there are, or by the one that hands it in.
  }
}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_)
    thread.join();
  threads_.clear();
}

void WorkerPool::Submit(Task& task, std::size_t work) {
  bool wakes = false;
  {
    const std::lock_guard lock(mutex_);
    waiting_.push_back({&task, work});
    waitingWork_ += work;
    wakes = EnoughWaits();
  }
  if (wakes) wake_.notify_one();
}

bool WorkerPool::Withdraw(Task& task) {
  const std::lock_guard lock(mutex_);
  const auto found = std::find_if(waiting_.begin(), waiting_.end(), [&task](const Waiting& w) { return w.Handed == &task; });
  if (found == waiting_.end()) return false;
  waitingWork_ -= found->Work;
  waiting_.erase(found);
  return true;
}

WorkerPool::Task* WorkerPool::TakeWaiting() {
  const std::lock_guard lock(mutex_);
  return TakeFirst();
}

WorkerPool::Task* WorkerPool::TakeFirst() {
  if (waiting_.empty()) return nullptr;
  const Waiting first = waiting_.front();
  waiting_.pop_front();
  waitingWork_ -= first.Work;
  return first.Handed;
}

void WorkerPool::Work() {
  while (true) {
    Task* task = nullptr;
    {
      std::unique_lock lock(mutex_);
      // Once awake, it runs whatever waits; asleep, it waits for enough.
      task = TakeFirst();
      if (!task) {
        wake_.wait(lock, [this] { return stopping_ || EnoughWaits(); });
        task = TakeFirst();
      }
      if (!task) return;
    }
    task->Run();
  }
}

WorkerPool& InflationWorkers() {
  static WorkerPool workers([] {
    const unsigned threads = std::max(platform::ThreadsFor(platform::ReadProcessorFacts()), 1u);
    // The process ends without destructors of static objects.
    platform::PrepareEndWith([] { InflationWorkers().Stop(); });
    return threads - 1;
  }());
  return workers;
}
