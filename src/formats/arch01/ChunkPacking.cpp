#include "formats/arch01/ChunkPacking.h"

#include <atomic>
#include <exception>
#include <thread>

namespace dft {

std::vector<PackedChunk> PackChunks(const std::vector<std::string>& contents, int level, unsigned threads) {
  std::vector<PackedChunk> packed(contents.size());
  std::atomic<std::size_t> next = 0;
  std::exception_ptr failure;
  std::atomic<bool> failed = false;
  const auto work = [&] {
    for (std::size_t index = next++; index < contents.size() && !failed; index = next++) {
      try {
        packed[index] = PackChunk(contents[index], level);
      } catch (...) {
        if (!failed.exchange(true)) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = std::min<std::size_t>(threads, contents.size());
  for (std::size_t helper = 1; helper < wanted; ++helper) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break; // a thread the system refuses is done without
    }
  }
  work();
  for (std::thread& helper : helpers)
    helper.join();
  if (failure) std::rethrow_exception(failure);
  return packed;
}

} // namespace dft
