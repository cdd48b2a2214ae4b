#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "dft/ContainerFormat.h"
#include "dft/Entry.h"
#include "dft/Walk.h"
#include "platform/Files.h"
#include "platform/Reading.h"

namespace dft {

// What each format gives the library: a walk over a container's entries in
// its own order, an adapter over that format's reader, behind dft::Walk. Each entry comes as a value;
// its bytes are pulled through the walk. Nothing is printed; failed file
// operations raise.

class ContainerWalk {
public:
  virtual ~ContainerWalk() = default;

  // The next entry, with the facts its layout gives and the problems the walk
  // itself met; none after the last one.
  virtual std::optional<Entry> Next() = 0;

  // Completes the sizes of the entry last met that need a look at its data
  // (the chunk headers of a chunked entry), without decoding anything; adds
  // the problems found to the entry's. For an entry without problems.
  virtual void Measure(Entry& entry) { (void)entry; }

  // Reads the entry last met and hands take exactly the bytes extraction
  // writes for it, in order; note hears of each problem on the way. For an
  // entry without problems.
  virtual void ReadContent(const platform::PieceSink& take, const ProblemSink& note) = 0;

  // The format the container is read as.
  virtual ContainerFormat Format() const = 0;

  // The container's size in bytes, and how far into it the reading has
  // come: for showing progress.
  virtual std::uint64_t Size() const = 0;
  virtual std::uint64_t Position() = 0;

  // The container, open: to tell it from a file about to be written.
  virtual const platform::BinaryFile& File() const = 0;
};

// Opens the container at path as a container of the format. Raises
// EInOutError when it cannot be read, EUnreadableContainer when its first bytes
// already contradict the format.
// name: the container as the user gave it, after which a bank's sounds are
// named.
std::unique_ptr<ContainerWalk> OpenWalk(const std::string& path, ContainerFormat format, const std::string& name);

// Opens the file at path for a walk, as the format given or else as the
// format DetectFormat tells. Raises EUnreadableContainer when it is no
// existing file (a folder is said to be one) or its format cannot be told,
// and what OpenWalk raises.
std::unique_ptr<ContainerWalk> OpenDetected(const std::string& path, std::optional<ContainerFormat> format,
                                            const std::string& name);

} // namespace dft
