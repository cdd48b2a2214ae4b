#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dft/Api.h"
#include "dft/ContainerFormat.h"
#include "dft/Entry.h"
#include "dft/EntryReader.h"
#include "dft/Error.h"
#include "dft/Extractor.h"
#include "dft/Problem.h"

namespace dft {

// An .arch01 archive, a .bndl bundle or a sound bank, open for reading: its
// entries as values and their bytes exactly as extraction writes them (a
// sound as a whole WAV file). Every failure is an Error (see Error.h) that
// carries the words dft prints.
//
// Threads: separate Containers, of one file or of several, may be used on
// separate threads at once, always. One Container may be shared by several
// threads that only read it (Entries, Find, ReadInPieces, OpenEntry, Read,
// Test, Extract): each reading goes through a walk of its own, with its own
// handle on the file, so readings never wait on one another, nor see one
// another's position. Moving or destroying it is for one thread alone, once
// the others are done with it. Reading an entry's bytes may inflate chunks
// on the process's other cores; the pieces are handed over on the calling
// thread.
class DFT_API Container {
public:
  // Opens the file at path as a container of the format given, or else of
  // the format its extension, its first bytes or a bank's layout tell.
  // Raises CannotOpen (missing, a folder, unreadable) and NotThisFormat (the
  // format cannot be told, or the beginning contradicts it).
  static Container Open(const std::string& path, std::optional<ContainerFormat> format = std::nullopt);

  Container(Container&&) noexcept;
  Container& operator=(Container&&) noexcept;
  ~Container();

  const std::string& Path() const;
  ContainerFormat Format() const;
  std::uint64_t FileSize() const;

  // Every entry, in the container's order, with the sizes its layout tells
  // (a chunked entry's are found by walking its chunk headers, nothing is
  // inflated) and the problems met on the way. Walked once, at the first
  // call; the values stay valid as long as the Container.
  const std::vector<Entry>& Entries();

  // The entry of that path ("/" between folders, as Entry::Path holds it),
  // the last one where several share it, as extraction leaves its bytes (an
  // entry it skips or refuses leaves those of the one before); or
  // "#INDEX" for the entry at that index. Raises NotFound.
  const Entry& Find(std::string_view name);

  // Hands take exactly the bytes extraction writes for the entry, a piece
  // at a time, and returns every problem met: the entry's own (then nothing
  // is read) and those met reading it. Memory stays bounded whatever the
  // entry's size. An entry of another packing method, which extraction
  // skips, hands over nothing. Raises CannotOpen when the file can no
  // longer be read, and whatever take raises.
  std::vector<Problem> ReadInPieces(const Entry& entry, const PieceSink& take);

  // A reader that pulls the bytes ReadInPieces hands over, in pieces of the
  // caller's size. The Container must outlive it.
  EntryReader OpenEntry(const Entry& entry);

  // The entry's bytes, all at once, for entries that fit in memory. Raises
  // RefusedName for an entry whose name extraction refuses, Damaged (with
  // the bytes extraction writes) for one whose bytes are not all there, and
  // UsageError for one extraction skips. A warning (a declared size that
  // differs from the bytes) raises nothing: the bytes are all there.
  std::string Read(const Entry& entry);

  // What Read raises, for callers that read in pieces: RequireReadable,
  // before the first byte, the UsageError for an entry extraction skips;
  // RaiseProblems, once the last byte was read, RefusedName or Damaged for
  // the problems met. Damaged takes bytes (what extraction wrote of the
  // entry) only when it is raised: otherwise they stay the caller's.
  static void RequireReadable(const Entry& entry);
  static void RaiseProblems(const Entry& entry, const std::vector<Problem>& problems, std::string&& bytes = {});

  // The entry's problems, its own and those met reading its bytes, which
  // are decoded and dropped; empty for an intact entry.
  std::vector<Problem> Test(const Entry& entry);

  // Writes the entries the options take to files below their destination,
  // as dft extract writes them (see Extractor), through a walk of its own;
  // events hears of each entry, its problems and its progress, and may
  // cancel. Raises CannotOpen when the file can no longer be read.
  ExtractResult Extract(const ExtractOptions& options, ExtractEvents& events);
  ExtractResult Extract(const ExtractOptions& options);

  // Closes the handles on the file that the Container keeps open for its
  // next readings, which open it afresh: so that the file may be replaced
  // meanwhile on a system that cannot replace an open file. For a Container
  // that no other thread is reading.
  void CloseIdleHandles();

private:
  struct State;
  explicit Container(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

} // namespace dft
