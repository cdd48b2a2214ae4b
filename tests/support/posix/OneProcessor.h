#pragma once

#include <sched.h>

namespace testing_support {

// Keeps the calling thread, and the programs it starts, on the first
// processor it may run on while it lives; the processors before come back
// when it goes.
class OnOneProcessor {
public:
  OnOneProcessor();
  OnOneProcessor(const OnOneProcessor&) = delete;
  OnOneProcessor& operator=(const OnOneProcessor&) = delete;
  ~OnOneProcessor();

  // How many processors the calling thread could run on before.
  unsigned Before() const;

private:
  cpu_set_t before_{};
};

} // namespace testing_support
