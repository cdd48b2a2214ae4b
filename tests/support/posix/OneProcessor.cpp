/*
 * Narrows the calling thread to a single processor and puts the saved set back on destruction.
 */
#include "support/posix/OneProcessor.h"

#include <cstddef>
#include <stdexcept>

namespace testing_support {

OnOneProcessor::OnOneProcessor() {
  if (::sched_getaffinity(0, sizeof before_, &before_) != 0) throw std::runtime_error("sched_getaffinity");
  cpu_set_t one;
  CPU_ZERO(&one);
  // Stops as soon as one processor is in the set: if 2 and 3 are allowed, only 2 is taken.
  for (std::size_t cpu = 0; cpu < static_cast<std::size_t>(CPU_SETSIZE) && CPU_COUNT(&one) == 0; ++cpu)
    if (CPU_ISSET(cpu, &before_)) CPU_SET(cpu, &one);
  if (::sched_setaffinity(0, sizeof one, &one) != 0) throw std::runtime_error("sched_setaffinity");
}

OnOneProcessor::~OnOneProcessor() { ::sched_setaffinity(0, sizeof before_, &before_); }

unsigned OnOneProcessor::Before() const { return static_cast<unsigned>(CPU_COUNT(&before_)); }

} // namespace testing_support
