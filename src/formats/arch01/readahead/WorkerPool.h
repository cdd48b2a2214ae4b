#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Threads that run tasks in the order they were handed in, for a thread that
// hands them in and wants their results in its own order. A task that no
// thread has started yet can be withdrawn, so that the one who handed it in
// runs it or drops it; and the one who would wait for a result can take the
// task that has waited longest and run it itself meanwhile.
//
// Each task comes with its work, in any unit. A sleeping thread is woken
// only once the tasks waiting add up to WakeWork, or WakeTasks of them wait:
// waking it, and its going back to sleep, cost two calls to the system, more
// than a small task, so that small tasks are run in batches, or by the one
// who handed them in, which must withdraw or take every task it wants run.
// A batch of WakeTasks tiny tasks still pays for the two calls: the one who
// handed them in, busy with what only it does, would otherwise run them all.
// A thread that is awake runs the waiting tasks until none is left.
class WorkerPool {
public:
  static constexpr std::size_t WakeWork = std::size_t{256} << 10;
  static constexpr std::size_t WakeTasks = 8;

  class Task {
  public:
    // Runs on one of the pool's threads; must not let an exception out.
    virtual void Run() noexcept = 0;
    // Runs on the thread that handed it in, which took it with TakeWaiting.
    virtual void RunOnSubmitter() noexcept = 0;

  protected:
    ~Task() = default;
  };

  // Starts the threads, as many as the system gives of those asked for: a
  // thread it refuses is done without, and with none every task waits to be
  // withdrawn.
  explicit WorkerPool(unsigned threads);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Waits for the tasks that run; every task must have been withdrawn or
  // started.
  ~WorkerPool();
  // As the destructor: the threads end once their tasks are done, and are
  // waited for. Afterwards no thread runs a task.
  void Stop();

  unsigned Threads() const { return static_cast<unsigned>(threads_.size()); }

  // The task waits for the next free thread, behind every task handed in
  // before it.
  void Submit(Task& task, std::size_t work);
  // True when the task was still waiting: no thread will run it. False when
  // a thread has started it (or it was never handed in).
  bool Withdraw(Task& task);
  // The task that has waited longest, taken off the queue for the caller to
  // run with RunOnSubmitter; none when no task waits.
  Task* TakeWaiting();

private:
  void Work();
  // The task that has waited longest, off the queue; under the lock.
  Task* TakeFirst();
  // Whether enough waits to wake a thread; under the lock.
  bool EnoughWaits() const { return waitingWork_ >= WakeWork || waiting_.size() >= WakeTasks; }

  std::mutex mutex_;
  std::condition_variable wake_;
  struct Waiting {
    Task* Handed;
    std::size_t Work;
  };
  std::deque<Waiting> waiting_;
  std::size_t waitingWork_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// The process's pool for inflating chunks, started at its first use with one
// thread fewer than platform::ThreadsFor(platform::ReadProcessorFacts()):
// the thread that writes inflates too, in the time it would wait for the
// pool's. With 1 it is the only thread, and everything runs on it. Its
// threads are stopped before the process ends (platform::PrepareEndWith).
WorkerPool& InflationWorkers();
