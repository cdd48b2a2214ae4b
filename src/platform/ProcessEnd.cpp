/*
 * Collects end steps in one process-wide list guarded by a mutex, then empties the list and runs
 * them in reverse order of registration.
 */
#include "platform/ProcessEnd.h"

#include <mutex>
#include <vector>

#include "platform/Process.h"

namespace platform {

namespace {

struct Preparations {
  std::mutex Mutex;
  std::vector<void (*)()> Steps;
};

Preparations& TheEndPreparations() {
  static Preparations preparations;
  return preparations;
}

} // namespace

void PrepareEndWith(void (*step)()) {
  Preparations& preparations = TheEndPreparations();
  const std::lock_guard lock(preparations.Mutex);
  preparations.Steps.push_back(step);
}

void PrepareEnd() {
  Preparations& preparations = TheEndPreparations();
  std::vector<void (*)()> steps;
  {
    const std::lock_guard lock(preparations.Mutex);
    // Taken out under the lock but run without it, so a step may itself call PrepareEndWith
    // without deadlock; what it adds waits for another PrepareEnd.
    steps.swap(preparations.Steps);
  }
  // The latest first, as destructors run.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step)
    (*step)();
}

} // namespace platform
