/*
 * Helper threads and the caller run the same callable, and the helpers are joined last.
 */
#include "formats/OnThreads.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace dft {

void RunOnThreads(unsigned threads, std::size_t items, const std::function<void()>& work) {
  std::vector<std::thread> helpers;
  const std::size_t wanted = std::min<std::size_t>(threads, items);
  // Starts at 1 for the caller: 4 threads and 3 items make 2 helpers.
  for (std::size_t helper = 1; helper < wanted; ++helper) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  // Runs once even when items is 0.
  work();
  for (std::thread& helper : helpers)
    helper.join();
}

} // namespace dft
