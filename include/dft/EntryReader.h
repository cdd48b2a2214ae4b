#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "dft/Api.h"
#include "dft/Problem.h"

namespace dft {

// Takes an entry's bytes, a piece at a time, in order.
using PieceSink = std::function<void(std::span<const char>)>;

// An entry's bytes pulled in pieces of the caller's size, exactly as
// extraction writes them: from Container::OpenEntry. Memory stays bounded
// whatever the entry's size: the bytes are decoded on a thread of the
// reader's own, a piece ahead of the caller at most, and the reader waits
// for the caller in between.
//
// Threads: a reader is used by one thread at a time. Its Container may be
// used meanwhile, on this thread or others, but must not be destroyed before
// the reader is closed (or read to its end).
class DFT_API EntryReader {
public:
  EntryReader(EntryReader&&) noexcept;
  EntryReader& operator=(EntryReader&&) noexcept;
  // Stops the decoding where it stands, if it has not ended.
  ~EntryReader();

  // Fills buffer with the entry's next bytes, as many as are left up to its
  // size; 0 once every byte was read (or for an empty buffer). A failure to
  // read the container (CannotOpen) is raised once the bytes before it were
  // read. An entry's own problems (damaged, refused, a size that differs)
  // raise nothing: Problems() holds them.
  std::size_t Read(std::span<char> buffer);

  // The entry's problems, as Container::ReadInPieces returns them, once
  // Read gave 0; none before.
  std::vector<Problem> Problems() const;

  // Stops the decoding, if it has not ended; Read then gives 0.
  void Close();

private:
  friend class Container;
  // Decodes the entry, handing its pieces to take and returning its
  // problems; runs on the reader's thread, from the first Read on. To stop
  // it, take raises.
  using Decoding = std::function<std::vector<Problem>(const PieceSink& take)>;
  explicit EntryReader(Decoding decode);

  struct State;
  std::unique_ptr<State> state_;
};

} // namespace dft
