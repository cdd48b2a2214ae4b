#include "formats/FilesReadAhead.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include "formats/OnThreads.h"

namespace dft {

namespace {

// A file larger than this is left to the writer, which streams it.
constexpr std::uint64_t LargestHeld = std::uint64_t{1} << 20;
// A batch ends once its files hold this much, or at this many files: what
// is held at once stays within a few MiB, whatever the files.
constexpr std::uint64_t BatchBytes = std::uint64_t{4} << 20;
constexpr std::size_t BatchFiles = 512;

} // namespace

FilesReadAhead::FilesReadAhead(std::span<const EntryToWrite> entries, unsigned threads)
    : entries_(entries), threads_(std::max(threads, 1U)) {}

std::optional<std::string> FilesReadAhead::Take(std::size_t index) {
  // One thread reads as fast as the writer alone: nothing to gain.
  if (threads_ == 1) return std::nullopt;
  if (!batch_.Holds(index)) {
    if (next_.valid()) batch_ = next_.get();
    if (!batch_.Holds(index)) batch_ = ReadBatch(index);
    const std::size_t end = batch_.Start + batch_.Files.size();
    try {
      if (end < entries_.size()) next_ = std::async(std::launch::async, [this, end] { return ReadBatch(end); });
    } catch (const std::system_error&) {
      // Without a thread for it, the next batch is read when it is needed.
    }
  }
  ReadFile& file = batch_.Files[index - batch_.Start];
  if (file.Failure) std::rethrow_exception(file.Failure);
  return std::move(file.Bytes);
}

FilesReadAhead::Batch FilesReadAhead::ReadBatch(std::size_t first) const {
  const std::size_t most = std::min(BatchFiles, entries_.size() - first);
  std::vector<ReadFile> files(most);
  std::atomic<std::size_t> next = 0;
  std::atomic<std::uint64_t> held = 0;
  RunOnThreads(threads_, most, [&] {
    while (held < BatchBytes) {
      const std::size_t index = next++;
      if (index >= most) return;
      const EntryToWrite& entry = entries_[first + index];
      if (entry.Source != EntryToWrite::From::File) continue;
      try {
        platform::WholeFile whole = NamingTheFile(entry.Path, [&] { return platform::ReadWholeFile(entry.Path, LargestHeld); });
        if (!whole.Bytes) continue;
        if (whole.Bytes->size() != whole.SizeAtOpen) RaiseSizeChanged(entry.Path);
        held += whole.SizeAtOpen;
        files[index].Bytes = std::move(whole.Bytes);
      } catch (...) {
        files[index].Failure = std::current_exception();
      }
    }
  });
  // Every index claimed was read; the batch ends at the first one not claimed.
  files.resize(std::min(next.load(), most));
  return {.Start = first, .Files = std::move(files)};
}

} // namespace dft
