/*
 * Threads draw chunk indices from one shared counter, and each result goes into the slot of its
 * own index, so the batch's order holds without a lock.
 */
#include "formats/arch01/ChunkPacking.h"

#include <atomic>
#include <exception>

#include "formats/OnThreads.h"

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
        // Only the first thread to fail gets false from exchange, so failure is written once.
        if (!failed.exchange(true)) failure = std::current_exception();
      }
    }
  };
  RunOnThreads(threads, contents.size(), work);
  if (failure) std::rethrow_exception(failure);
  return packed;
}

} // namespace dft
