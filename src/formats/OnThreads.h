#pragma once

#include <cstddef>
#include <functional>

namespace dft {

// Runs work on up to threads threads at once, the calling one among them,
// and no more of them than there are items to share out; returns once
// every run has returned. work takes its items itself and keeps its own
// failures: none may leave it. A thread the system refuses is done without.
void RunOnThreads(unsigned threads, std::size_t items, const std::function<void()>& work);

} // namespace dft
