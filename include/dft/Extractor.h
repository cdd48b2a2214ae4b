#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dft/Api.h"
#include "dft/Entry.h"
#include "dft/Error.h"
#include "dft/Problem.h"
#include "dft/Selection.h"
#include "dft/Walk.h"

namespace dft {

// What became of one entry that extraction took: each lands in exactly one
// count.
enum class EntryFate {
  Extracted, // its file written whole (warnings aside)
  Skipped,   // left as it is: an existing file kept, or a packing method extraction skips
  Refused,   // not written because of its name, or of what its path meets
  Damaged,   // its data damaged or cut short: written as far as extraction writes it, or not at all
  Failed,    // its file could not be created or written
};

// The fates of one container's entries.
class ExtractCounts {
public:
  void Count(EntryFate fate) { ++counts_[static_cast<std::size_t>(fate)]; }
  std::uint64_t Of(EntryFate fate) const { return counts_[static_cast<std::size_t>(fate)]; }
  // Whether any entry was refused, damaged or failed.
  bool Faulty() const { return Of(EntryFate::Refused) + Of(EntryFate::Damaged) + Of(EntryFate::Failed) > 0; }

private:
  std::array<std::uint64_t, 5> counts_{};
};

// What to do with a file already at an entry's path.
enum class ExistingFiles {
  Replaced, // replaced once the entry's file is complete
  Kept,     // kept, and the entry skipped
};

struct ExtractOptions {
  // The folder the entries go below, made as needed; "" for the current
  // folder.
  std::string Destination;
  // The entries taken (see Selection).
  std::vector<std::string> Include, Exclude;
  bool IgnoreCase = false;
  ExistingFiles Existing = ExistingFiles::Replaced;
  // A damaged entry leaves the bytes before its fault in its file, as the
  // three tools leave them; false drops its file.
  bool KeepDamaged = true;
  // Symbolic links below the destination are followed, as the three tools
  // follow them; by default a file whose path goes through one is refused,
  // and a link at a file's own name is replaced, its target untouched.
  bool FollowLinks = false;
};

// What a caller hears while a container is extracted, each when it happens,
// on the extracting thread. Every member does nothing unless overridden.
class DFT_API ExtractEvents {
public:
  virtual ~ExtractEvents();
  // An entry was met, taken or not.
  virtual void Met(const Entry& entry);
  // A problem of the entry: its own, met reading it, or met on its path.
  virtual void Problem(const Entry& entry, const dft::Problem& problem);
  // The entry's file at path could not be created (writing is false) or
  // written; failure says why.
  virtual void FileFailed(const Entry& entry, bool writing, const std::string& path, const WriteFailed& failure);
  // bytes more of the entry were written.
  virtual void Written(const Entry& entry, std::size_t bytes);
  // The entry is done with; its fate is counted.
  virtual void Done(const Entry& entry, EntryFate fate);
  // Asked between two pieces of writing and before each file: true stops
  // the extraction there, its file under way dropped, the files before it
  // kept.
  virtual bool Cancelled();
  // The extraction stopped at the entry, which is not written.
  virtual void Stopped(const Entry& entry);
};

// How a container's extraction ended.
enum class ExtractEnd {
  Walked,      // every entry met
  WriteFailed, // a file that could not be written ends it
  Cancelled,   // ExtractEvents::Cancelled said so
};

struct ExtractResult {
  ExtractCounts Counts;
  ExtractEnd End = ExtractEnd::Walked;
};

// Writes the entries of containers to files below one destination, with the
// paths and the bytes the three tools give them. Nothing is written outside
// the destination, no file is left half written, the container being read
// is never written over, and a file replaced is replaced only once its
// successor is complete.
//
// Threads: one Extractor is used by one thread at a time.
class DFT_API Extractor {
public:
  explicit Extractor(const ExtractOptions& options);
  Extractor(Extractor&&) noexcept;
  Extractor& operator=(Extractor&&) noexcept;
  ~Extractor();

  // Extracts every entry of the walk from where it stands that the
  // selection takes, into the destination or into the folder below it (a
  // relative path ending in the folder separator). Raises what the walk
  // raises when the container cannot be read; an entry's problems and a
  // file that cannot be made are told to events and counted.
  ExtractResult Extract(Walk& walk, ExtractEvents& events, const std::string& below = {});

  // The selection, with the includes that matched no entry so far.
  const Selection& Chosen() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace dft
